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
// (a reading that lags our move, or one a pixel off): taken as its home, each
// hit would walk it away. It shakes about where it rested when the shaking
// began and ends there, unless the user moved it 40 points or more: then it
// rests there.
TEST_F(ShakerFixture, ShakesAboutWhereItRestedWhenGrabbed) {
  struct Case {
    double dx, dy;  // off where the last shake left it, before each later shake (top-left, y down)
    int shakes;
    Rect end;
  };
  const Case cases[] = {
      {1, 1, 90, Rect(100, 200, 400, 300)},
      {39, 0, 2, Rect(100, 200, 400, 300)},
      {0, 41, 2, Rect(100, 159, 400, 300)},
  };
  ax.setTrusted(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy << " before each of " << c.shakes << " shakes");
    const auto id = ws.addWindow(Rect(100, 200, 400, 300), 42);
    ASSERT_TRUE(shaker.grab(tracked(id)));
    for (int i = 0; i < c.shakes; ++i) {
      if (i > 0) ws.moveWindow(id, frameOf(id).offsetBy(c.dx, -c.dy));
      shaker.shake(8);
      for (int k = 0; k < 6; ++k) shaker.step();
    }
    EXPECT_EQ(frameOf(id), c.end);
    shaker.release();
    EXPECT_EQ(frameOf(id), c.end);
    ws.removeWindow(id);
  }
}

// The user moves the window while it shakes or after the shake came to
// rest: nearer than 40 points to home it goes back on release, farther it
// stays. Without the consent only our own moves are undone.
TEST_F(ShakerFixture, ReleasePutsBackOnlyWhatTheUserLeftNearby) {
  struct Case {
    bool atRest;  // the shake's pattern had ended
    double dragged;
    bool consent;
    bool putBack;
  };
  const Case cases[] = {
      {false, 39, true, true}, {false, 41, true, false}, {true, 39, true, true},
      {true, 41, true, false}, {true, 39, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.atRest ? "at rest " : "mid-shake ") << c.dragged
                                      << (c.consent ? "" : " without consent"));
    const auto id = windowMidShake();
    if (c.atRest) {
      for (int i = 0; i < 6; ++i) shaker.step();
      ASSERT_EQ(frameOf(id), Rect(100, 200, 400, 300));
    }
    ws.moveWindow(id, Rect(100 + c.dragged, 200, 400, 300));  // the user drags it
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
