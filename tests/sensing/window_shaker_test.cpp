// The window shaker: it moves another application's window only with the
// user's consent, shakes it a frame at a time, and puts it back.

#include "sensing/window_shaker.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "sensing/window_tracker.h"

namespace mossbit {
namespace {

struct ShakerFixture : ::testing::Test {
  sim::SimDesktop desk;
  sim::SimWindowServer& ws = desk.extras->windowServer;
  sim::SimAccessibility& ax = desk.extras->accessibility;
  WindowShaker shaker{desk.facilities()};

  TrackedWindow tracked(std::uint32_t id) {
    const auto* w = ws.window(id);
    return TrackedWindow{id, *w->pid, *w->owner, std::nullopt, *w->frame};
  }
  Rect frameOf(std::uint32_t id) { return *ws.window(id)->frame; }
  // A window at (100, 200, 400, 300) grabbed with consent and one frame into a shake.
  std::uint32_t windowMidShake() {
    ax.setTrusted(true);
    const auto id = ws.addWindow(Rect(100, 200, 400, 300), 42);
    EXPECT_TRUE(shaker.grab(tracked(id)));
    shaker.shake(8);
    shaker.step();
    return id;
  }
};

TEST_F(ShakerFixture, NothingMovesWithoutConsent) {
  const auto id = ws.addWindow(Rect(100, 200, 400, 300), 42);
  EXPECT_FALSE(shaker.grab(tracked(id)));
  shaker.shake(10);
  for (int i = 0; i < 8; ++i) shaker.step();
  shaker.release();
  EXPECT_EQ(frameOf(id), Rect(100, 200, 400, 300));
  EXPECT_EQ(ax.moves, 0);
}

TEST_F(ShakerFixture, MatchesWithinThreePointsAndTakesTheFirstListed) {
  ax.setTrusted(true);
  const auto back = ws.addWindow(Rect(100, 200, 400, 300), 42);
  const auto front = ws.addWindow(Rect(100, 200, 400, 300), 42);  // same frame, listed first
  ws.addWindow(Rect(100, 200, 400, 300), 7);                       // another process
  TrackedWindow t = tracked(back);
  ASSERT_TRUE(shaker.grab(t));
  EXPECT_EQ(shaker.element, front);
  EXPECT_EQ(shaker.home, (Point{100, 900 - 500}));

  const std::pair<double, bool> offsets[] = {{2.9, true}, {-2.9, true}, {3.0, false}, {-3.0, false}};
  for (const auto& [dx, matches] : offsets) {
    for (const bool inY : {false, true}) {
      TrackedWindow moved = t;
      moved.frame = inY ? t.frame.offsetBy(0, dx) : t.frame.offsetBy(dx, 0);
      EXPECT_EQ(shaker.grab(moved), matches) << dx << (inY ? " in y" : " in x");
    }
  }
  TrackedWindow wider = t;
  wider.frame.size.width += 3;
  EXPECT_FALSE(shaker.grab(wider));
  EXPECT_FALSE(shaker.holding);
}

TEST_F(ShakerFixture, ShakesOneOffsetPerFrameAndComesToRest) {
  ax.setTrusted(true);
  const auto id = ws.addWindow(Rect(100, 200, 400, 300), 42);
  shaker.shake(5);  // before any grab: nothing
  EXPECT_TRUE(shaker.offsets.empty());
  ASSERT_TRUE(shaker.grab(tracked(id)));
  shaker.step();  // empty queue: nothing
  EXPECT_EQ(ax.moves, 0);

  shaker.shake(1.5);  // a = 2
  const Point expected[] = {{2, 0}, {-1.6, 0.7}, {1.1, -0.5}, {-0.6, 0.3}, {0.24, 0}, {0, 0}};
  for (const Point& o : expected) {
    shaker.step();
    // Top-left offsets: +y is down, so the frame's bottom-left y goes the other way.
    EXPECT_NEAR(frameOf(id).minX(), 100 + o.x, 1e-9);
    EXPECT_NEAR(frameOf(id).minY(), 200 - o.y, 1e-9);
  }
  shaker.step();
  EXPECT_EQ(ax.moves, 6);
  EXPECT_TRUE(shaker.holding);
}

// Between hits the window may read a little off where the last shake left it
// (a reading that lags our moves, or one a pixel off): taken as its home,
// each hit would walk it away. Such readings are ours: it shakes about where
// it rested when grabbed and ends there.
TEST_F(ShakerFixture, ReadingsBehindOurMovesOrAPixelOffNeverWalkTheWindow) {
  struct Case {
    const char* what;
    double nudge;  // before each later shake (top-left, y down)
    bool lag;      // our moves show three frames late
  };
  const Case cases[] = {{"a pixel off", 1, false}, {"our moves lag", 0, true}};
  ax.setTrusted(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto id = ws.addWindow(Rect(100, 200, 400, 300), 42);
    ASSERT_TRUE(shaker.grab(tracked(id)));
    ax.movesLag = c.lag;
    for (int i = 0; i < 90; ++i) {
      if (i > 0 && c.nudge != 0) ws.moveWindow(id, frameOf(id).offsetBy(c.nudge, -c.nudge));
      shaker.shake(8);
      for (int k = 0; k < 6; ++k) {
        shaker.step();
        if (k % 3 == 2) ax.settle();
      }
    }
    ax.movesLag = false;
    ax.settle();
    shaker.step();
    EXPECT_EQ(frameOf(id), Rect(100, 200, 400, 300));
    EXPECT_FALSE(shaker.takeMovedByOthers());
    shaker.release();
    EXPECT_EQ(frameOf(id), Rect(100, 200, 400, 300));
    ws.removeWindow(id);
  }
}

// Moved by someone else (the user's drag, another program), near or far,
// while it shakes or at rest: it stays where it was put, on release too. A
// move the window server never told of is judged by its distance: nearer
// than 40 points to home it goes back on release, farther it stays. Without
// the consent only our own moves are undone.
TEST_F(ShakerFixture, AMoveBySomeoneElseStandsAndOnlyAnUnseenNearOneGoesBack) {
  struct Case {
    bool atRest;  // the shake's pattern had ended
    double dragged;
    bool seen;  // the window server told of the move
    bool consent;
    bool putBack;
  };
  const Case cases[] = {
      {false, 20, true, true, false},  {false, 150, true, true, false}, {true, 20, true, true, false},
      {true, 39, false, true, true},   {true, 41, false, true, false},  {false, 39, false, true, true},
      {false, 20, true, false, false}, {true, 39, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.atRest ? "at rest " : "mid-shake ") << c.dragged
                                      << (c.seen ? "" : " unseen") << (c.consent ? "" : " without consent"));
    const auto id = windowMidShake();
    if (c.atRest) {
      for (int i = 0; i < 6; ++i) shaker.step();
      ASSERT_EQ(frameOf(id), Rect(100, 200, 400, 300));
    }
    const Rect put(100 + c.dragged, 200, 400, 300);
    if (c.seen)
      ws.moveWindow(id, put);
    else
      ws.window(id)->frame = put;
    shaker.step();  // no step undoes a move seen
    if (c.seen) {
      EXPECT_EQ(frameOf(id), put);
    }
    ax.setTrusted(c.consent);
    shaker.release();
    EXPECT_EQ(frameOf(id).minX(), c.putBack ? 100 : 100 + c.dragged);
    EXPECT_FALSE(shaker.holding);
    EXPECT_TRUE(shaker.offsets.empty());

    // Taking it home left nothing behind: a later shake ends there too.
    if (c.putBack) {
      ASSERT_TRUE(shaker.grab(tracked(id)));
      shaker.shake(8);
      for (int i = 0; i < 6; ++i) shaker.step();
      shaker.release();
      EXPECT_EQ(frameOf(id), Rect(100, 200, 400, 300));
    }
    ws.removeWindow(id);
  }
}

// A move by someone else drops the shake under way, and no shake starts
// until the window has rested a second, so that a drag is never fought;
// then the shakes go about where it was put and end there. Each time
// someone starts moving it is told once.
TEST_F(ShakerFixture, AfterSomeoneElsesMoveItIsLetBeUntilItRestsThenShakenWhereItIs) {
  const auto id = windowMidShake();
  shaker.step();
  // A drag: three moves a frame apart.
  for (int i = 1; i <= 3; ++i) {
    ws.moveWindow(id, Rect(100 + 50 * i, 200, 400, 300));
    shaker.step();
    EXPECT_EQ(frameOf(id), Rect(100 + 50 * i, 200, 400, 300)) << "move " << i;
    desk.clock.advance(1.0 / 60);
  }
  EXPECT_TRUE(shaker.takeMovedByOthers());
  EXPECT_FALSE(shaker.takeMovedByOthers());
  EXPECT_TRUE(shaker.offsets.empty());
  EXPECT_EQ(shaker.home, (Point{250, 400}));

  desk.clock.advance(0.9);
  shaker.shake(8);  // it has not rested a second yet
  shaker.step();
  EXPECT_EQ(frameOf(id), Rect(250, 200, 400, 300));

  desk.clock.advance(0.1);
  shaker.shake(8);
  shaker.step();
  EXPECT_EQ(frameOf(id), Rect(258, 200, 400, 300));
  for (int i = 0; i < 5; ++i) shaker.step();
  EXPECT_EQ(frameOf(id), Rect(250, 200, 400, 300));
  EXPECT_FALSE(shaker.takeMovedByOthers());
  shaker.release();
  EXPECT_EQ(frameOf(id), Rect(250, 200, 400, 300));
}

// A move of ours on its way when someone else's comes goes over theirs
// (the window manager takes them in turn): the next step sees both and puts
// the window back where they put it.
TEST_F(ShakerFixture, TheirMoveThatOneOfOursWentOverIsRestored) {
  const auto id = windowMidShake();
  ax.movesLag = true;
  shaker.step();  // ours, on its way
  ws.moveWindow(id, Rect(250, 200, 400, 300));
  ax.settle();  // ours lands after theirs
  ASSERT_NE(frameOf(id), Rect(250, 200, 400, 300));
  ax.movesLag = false;
  shaker.step();
  EXPECT_EQ(frameOf(id), Rect(250, 200, 400, 300));
  EXPECT_TRUE(shaker.takeMovedByOthers());
  for (int i = 0; i < 6; ++i) shaker.step();
  shaker.release();
  EXPECT_EQ(frameOf(id), Rect(250, 200, 400, 300));
}

// A window maximised (either way) or full screen is held in place by the
// window manager: it is not held, and one maximised while held never moves.
TEST_F(ShakerFixture, AMaximisedOrFullScreenWindowIsNeverMoved) {
  ax.setTrusted(true);
  for (const bool fullScreen : {false, true}) {
    SCOPED_TRACE(fullScreen ? "full screen" : "maximised");
    const auto id = ws.addWindow(Rect(100, 200, 400, 300), 42);
    (fullScreen ? ws.window(id)->fullScreen : ws.window(id)->maximised) = true;
    EXPECT_FALSE(shaker.grab(tracked(id)));
    EXPECT_EQ(shaker.refused, WindowShaker::Refusal::heldInPlace);

    (fullScreen ? ws.window(id)->fullScreen : ws.window(id)->maximised) = false;
    ASSERT_TRUE(shaker.grab(tracked(id)));
    EXPECT_EQ(shaker.refused, WindowShaker::Refusal::none);
    (fullScreen ? ws.window(id)->fullScreen : ws.window(id)->maximised) = true;
    shaker.shake(8);
    for (int i = 0; i < 6; ++i) shaker.step();
    shaker.release();
    EXPECT_EQ(frameOf(id), Rect(100, 200, 400, 300));
    ws.removeWindow(id);
  }
  EXPECT_EQ(ax.moves, 0);
  ax.setTrusted(false);
  const auto id = ws.addWindow(Rect(100, 200, 400, 300), 42);
  EXPECT_FALSE(shaker.grab(tracked(id)));
  EXPECT_EQ(shaker.refused, WindowShaker::Refusal::noConsent);
}

// Let go right after a shake's move, before the window manager's answer
// shows where the window went: the reading still says home, and the window
// is put home all the same.
TEST_F(ShakerFixture, ReleaseBeforeTheLastMoveShowsStillPutsItHome) {
  ax.setTrusted(true);
  const auto id = ws.addWindow(Rect(100, 200, 400, 300), 42);
  ASSERT_TRUE(shaker.grab(tracked(id)));
  ax.movesLag = true;
  shaker.shake(8);
  shaker.step();
  ASSERT_EQ(frameOf(id), Rect(100, 200, 400, 300)) << "the move has not shown yet";
  shaker.release();
  ax.settle();
  EXPECT_EQ(frameOf(id), Rect(100, 200, 400, 300));
}

TEST_F(ShakerFixture, AWindowThatVanishesMidShakeIsLetGo) {
  const auto id = windowMidShake();
  ws.removeWindow(id);
  shaker.step();
  shaker.release();
  EXPECT_FALSE(shaker.holding);
}

// Taking the consent back while a window shakes must not leave it astray.
TEST_F(ShakerFixture, ConsentWithdrawnMidShakeStillPutsTheWindowBack) {
  const auto id = windowMidShake();
  shaker.step();
  ASSERT_NE(frameOf(id), Rect(100, 200, 400, 300));

  ax.setTrusted(false);  // the user turns moving windows off mid-shake
  shaker.step();         // refused
  shaker.release();
  EXPECT_EQ(frameOf(id), Rect(100, 200, 400, 300));
  EXPECT_EQ(ax.putBacks, 1);
  EXPECT_FALSE(shaker.holding);
}

}  // namespace
}  // namespace mossbit
