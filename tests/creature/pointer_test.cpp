// The user's hand on him, on the simulated desktop: presses through his
// panel, drags, releases with and without speed, and the toss that follows.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "creature/ground_text.h"
#include "ground_world.h"
#include "platform/accessibility.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct PointerWorld : GroundWorld {
  PointerWorld() {
    timers.onChange = [this] {
      if (pet) pet->timersChanged();
    };
  }
  PetController& start() {
    begin();
    frames(2);
    return *pet;
  }
  // A press where the window system would deliver it: on his panel, inside
  // the region where the panel takes the mouse.
  void pressOnHim() {
    const Point at{pet->x, pet->y + pet->unit() / 2};
    auto* panel = dynamic_cast<sim::SimPanel*>(pet->panel.get());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    const Rect f = panel->frame();
    const Point local{at.x - f.minX(), at.y - f.minY()};
    bool inRegion = false;
    for (const Rect& r : panel->inputRegion) inRegion = inRegion || r.contains(local);
    ASSERT_TRUE(inRegion) << "the press would pass through him";
    ASSERT_TRUE(panel->content().acceptsMouse(local, false));
    panel->content().mouseDown(at);
  }
  // Pointer events between frames, `after` seconds apart.
  void press(Point at) { pet->mouseDown(at); }
  void dragTo(Point to, double after) {
    desk.clock.advance(after);
    pet->mouseDragged(to);
  }
  void release(Point at, double after) {
    desk.clock.advance(after);
    pet->mouseUp(at);
  }
  // Takes hold of him 20 points above his feet and carries him until his
  // feet are at `feet`, a quarter second later.
  void holdAt(Point feet) {
    press(Point{pet->x, pet->y + 20});
    dragTo(Point{feet.x, feet.y + 20}, 0.25);
  }
  // Lets go `after` s later with his feet at `feet`.
  void letGo(Point feet, double after) { release(Point{feet.x, feet.y + 20}, after); }
  // Frames until he is idle on his feet again; false when he is not after `limit`.
  bool settle(int limit = 60 * 30) {
    for (int i = 0; i < limit; ++i) {
      frames(1);
      if (pet->state == State::idle && !pet->drag.tossing) return true;
    }
    return false;
  }
  void addTimer(double inSeconds, const std::string& label) {
    FriendTimer t;
    t.id = Uuid::random(idSource);
    t.label = label;
    t.duration = std::max(1.0, inSeconds);
    t.fireDate = desk.clock.wallNow() + inSeconds;
    t.rattle = true;
    timers.add(t);
  }
  double tossRecord() const { return desk.defaults->doubleValue("tossRecord"); }

  sim::SimRandom idSource{99};
};

TEST(Pointer, APressOnHimStopsARingingAlarmAndPutsTheShakenWindowBack) {
  PointerWorld w;
  const Rect home(300, 200, 600, 300);
  const auto id = w.ws().addWindow(home);
  w.desk.defaults->set(kAllowMovingWindowsKey, true);
  w.start();
  w.census();
  w.standOn(*w.visible(Kind::window, id), 600);
  w.addTimer(1, "Tea");
  w.frames(90);
  ASSERT_TRUE(w.p().alarmRinging());
  ASSERT_TRUE(w.p().shaker.holding);
  w.p().alarmLanding(id);  // a rattle: the window starts to shake
  w.frames(1);
  ASSERT_NE(*w.ws().window(id)->frame, home);

  w.pressOnHim();
  EXPECT_EQ(w.desk.log.count("alarm for Tea stopped (clicked) after 1 hits"), 1u);
  EXPECT_FALSE(w.p().alarmRinging());
  EXPECT_FALSE(w.p().shaker.holding);
  EXPECT_EQ(*w.ws().window(id)->frame, home);
  EXPECT_EQ(w.p().state, State::dragged);

  // Let go where he was taken, he is back on his window; pressed again,
  // the alarm is stopped once only.
  w.release(Point{w.p().x, w.p().y + 22}, 0.2);
  w.frames(60);
  ASSERT_TRUE(w.p().ground.standing);
  EXPECT_EQ(w.p().ground.standing->windowID, id);
  EXPECT_EQ(w.p().y, 500);
  w.pressOnHim();
  EXPECT_EQ(w.desk.log.count("stopped (clicked)"), 1u);
}

TEST(Pointer, HeldHeFollowsThePointerInFrontOfEveryWindowAndFramesLeaveHimBe) {
  PointerWorld w;
  const auto id = w.ws().addWindow(Rect(100, 0, 600, 400));  // covers the ground he stands on
  w.start();
  w.census();
  w.standOn(*w.visible(Kind::window, id), 400);
  w.p().setGoal(*w.visible(Kind::ground), 1200);
  ASSERT_TRUE(w.p().goals.goal);

  w.press(Point{405, 420});
  EXPECT_EQ(w.p().state, State::dragged);
  EXPECT_EQ(w.p().depth, Depth::front());
  EXPECT_FALSE(w.p().goals.goal);
  EXPECT_FALSE(w.p().ground.standing);

  w.dragTo(Point{905, 620}, 0.05);
  EXPECT_EQ(w.p().x, 900);
  EXPECT_EQ(w.p().y, 600);
  // The panel moved with him before any frame ran.
  const Rect f = w.p().panel->frame();
  EXPECT_EQ(f.midX(), 900);
  EXPECT_EQ(f.minY(), std::round(600 - w.p().petView->pad));

  w.frames(30);
  EXPECT_EQ(w.p().state, State::dragged);
  EXPECT_EQ(w.p().x, 900);
  EXPECT_EQ(w.p().y, 600);
}

TEST(Pointer, TheReleaseMeasuresTheLastMomentsOfTheDrag) {
  struct Case {
    const char* name;
    double dx, dy, after;  // the last move, released `after` s after the one before
    double vx, vy;
    bool tossed;
  };
  // Times and distances are binary fractions, so the speeds are exact.
  const Case cases[] = {
      {"a flick past the limits", 187.5, 125, 0.0625, 2600, 1800, true},
      {"exactly the toss speed", 21.875, 0, 0.0625, 350, 0, false},
      {"too soon after the last move", 30, 30, 0.015, 0, 0, false},
      {"a drag of no length: a click", 0, 0, 0, 0, 0, false},
      {"to the left and down", -50, -125, 0.0625, -800, -1500, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PointerWorld w;
    w.start();
    w.holdAt(Point{500, 300});
    w.letGo(Point{500 + c.dx, 300 + c.dy}, c.after);
    EXPECT_EQ(w.p().x, 500 + c.dx);
    EXPECT_EQ(w.p().y, 300 + c.dy);
    EXPECT_EQ(w.p().state, State::airborne);
    EXPECT_EQ(w.p().flight.fallCause, FallCause::thrown);
    EXPECT_EQ(w.p().vx, c.vx);
    EXPECT_EQ(w.p().vy, c.vy);
    EXPECT_EQ(w.p().drag.tossing, c.tossed);
    EXPECT_EQ(w.p().flight.chuteAllowed, !c.tossed);  // no parachute in a toss
    EXPECT_EQ(w.desk.log.count("tossed vx="), c.tossed ? 1u : 0u);
  }
}

TEST(Pointer, OnlyTheLastTenthOfASecondCounts) {
  PointerWorld w;
  w.start();
  w.holdAt(Point{500, 300});
  for (int i = 1; i <= 10; ++i) w.dragTo(Point{500.0 + 40 * i, 320}, 0.1);  // 400 points/s
  w.dragTo(Point{900, 320}, 0.1);  // then held still
  w.letGo(Point{900, 300}, 0.0625);
  EXPECT_EQ(w.p().vx, 0);
  EXPECT_FALSE(w.p().drag.tossing);
  EXPECT_LE(w.p().drag.dragSamples.size(), 2u);
}

TEST(Pointer, LetGoWithoutSpeedHeDropsStraightDown) {
  PointerWorld w;
  w.start();
  w.holdAt(Point{700, 200});
  w.dragTo(Point{700, 220}, 0.3);
  w.letGo(Point{700, 200}, 0.3);
  const double x = w.p().x;
  EXPECT_EQ(x, 700);
  EXPECT_EQ(w.p().vx, 0);
  EXPECT_EQ(w.p().vy, 0);
  ASSERT_TRUE(w.settle());
  EXPECT_EQ(w.p().x, x);
  EXPECT_EQ(w.p().y, 0);
  EXPECT_EQ(w.desk.log.count("dropped on the floor, free to roam"), 1u);
  EXPECT_EQ(w.desk.log.count("toss:"), 0u);
}

TEST(Pointer, LetGoAgainstALedgeHeIsSetOnItUnlessMovingFast) {
  struct Case {
    double feetBelowTop, dy;  // dy over 1/16 s: vy = 16 dy
    bool onLedge;
  };
  const Case cases[] = {
      {9, -12.5, true},     // |vy| 200
      {9, -56.25, false},   // |vy| 900: too fast, he falls
      {13.1, 0, true},      // his feet up to 0.3 units below the top
      {13.3, 0, false},
      {-35.1, 0, true},     // and up to 0.8 units above it
      {-35.3, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feetBelowTop);
    SCOPED_TRACE(c.dy);
    PointerWorld w;
    const auto id = w.ws().addWindow(Rect(300, 100, 600, 300));  // top at 400
    w.start();
    const double y = 400 - c.feetBelowTop;
    w.holdAt(Point{600, y - c.dy});
    w.letGo(Point{600, y}, 0.0625);
    EXPECT_EQ(w.desk.log.count("dropped onto a ledge"), c.onLedge ? 1u : 0u);
    if (c.onLedge) {
      EXPECT_EQ(w.p().state, State::idle);
      ASSERT_TRUE(w.p().ground.standing);
      EXPECT_EQ(w.p().ground.standing->windowID, id);
      EXPECT_EQ(w.p().y, 400);
      EXPECT_EQ(w.p().keepOff.homeWindowID, id);  // dropped on a window, he stays
    } else {
      EXPECT_EQ(w.p().state, State::airborne);
    }
  }
}

TEST(Pointer, ATossFliesRollsGetsUpDizzyAndIsScored) {
  PointerWorld w;
  w.start();
  w.holdAt(Point{300, 500});
  w.letGo(Point{375, 510}, 0.0625);  // 1200 points/s to the right
  ASSERT_TRUE(w.p().drag.tossing);
  EXPECT_EQ(w.desk.log.count("tossed vx=1200 vy=160"), 1u);
  EXPECT_FALSE(w.p().flight.chuteAllowed);

  bool sawScream = false, sawTumble = false, sawDizzy = false;
  for (int i = 0; i < 60 * 30 && (w.p().state != State::idle || w.p().drag.tossing); ++i) {
    w.frames(1);
    sawScream = sawScream || (w.p().look.bubbleText && w.p().look.bubbleText->ends_with("AH!"));
    sawTumble = sawTumble || w.p().state == State::tumbling;
    sawDizzy = sawDizzy || w.p().look.dizzyLeft > 1.3;
  }
  EXPECT_TRUE(sawScream);
  EXPECT_TRUE(sawTumble);
  EXPECT_TRUE(sawDizzy);
  EXPECT_EQ(w.desk.log.count("tumble at "), 1u);
  EXPECT_FALSE(w.desk.log.contains("parachute"));
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_EQ(w.p().look.roll, 0);
  EXPECT_EQ(w.p().y, 0);
  EXPECT_EQ(w.p().depth, Depth::behindAll());

  const auto scored = w.desk.log.matching("toss: ");
  ASSERT_EQ(scored.size(), 1u);
  const double d = w.tossRecord();
  EXPECT_GT(d, 300);  // well over a first throw's worth
  EXPECT_EQ(d, std::round(d));
  const std::string shown = text::whole(d) + " px";
  EXPECT_EQ(scored[0].rfind("toss: " + shown + " (best " + text::whole(d) + ")", 0), 0u);
  EXPECT_EQ(w.p().look.bubbleText, shown);  // no "New best! " for the first record
}

// He comes down from a toss at `vx` on `p`, at x.
void tumbleOn(PointerWorld& w, const geo::Platform& p, double x, double vx) {
  w.p().x = x;
  w.p().drag.tossing = true;
  w.p().drag.tossDistance = 0;
  w.p().vx = vx;
  w.p().startTumble(p);
}

TEST(Pointer, RollingIntoTheScreenSideHeComesBackInOnTheOtherSide) {
  PointerWorld w;
  w.start();
  const auto ground = *w.visible(Kind::ground);
  ASSERT_TRUE(ground.rightBlocked);
  tumbleOn(w, ground, 1400, 900);
  EXPECT_EQ(w.p().state, State::tumbling);
  EXPECT_EQ(w.p().drag.tumbleVx, 900 * 0.85);
  EXPECT_EQ(w.desk.log.count("tumble at 900 px/s"), 1u);
  while (!w.desk.log.contains("rolled off") && w.p().state == State::tumbling) w.frames(1);
  EXPECT_EQ(w.desk.log.count("rolled off the right, back in on the other side"), 1u);
  EXPECT_LT(w.p().x, 20);
  EXPECT_GT(w.p().drag.tumbleVx, 0);
  const double x = w.p().x;
  w.frames(5);
  EXPECT_GT(w.p().x, x);  // still rolling on
  EXPECT_EQ(w.p().state, State::tumbling);
  EXPECT_TRUE(w.settle());
  EXPECT_EQ(w.desk.log.count("toss: "), 1u);
}

TEST(Pointer, RollingOffAWindowsOpenEndTheTossFliesOnAndIsScoredBelow) {
  PointerWorld w;
  const auto id = w.ws().addWindow(Rect(300, 100, 600, 300));
  w.start();
  w.census();
  const auto top = *w.visible(Kind::window, id);
  ASSERT_FALSE(top.rightBlocked);
  tumbleOn(w, top, 850, 500);
  while (w.p().state == State::tumbling) w.frames(1);
  EXPECT_EQ(w.p().state, State::airborne);
  EXPECT_EQ(w.p().flight.fallCause, FallCause::thrown);
  EXPECT_FALSE(w.p().flight.chuteAllowed);
  EXPECT_TRUE(w.p().drag.tossing);
  ASSERT_TRUE(w.p().flight.ignoredPlatform);
  EXPECT_EQ(w.p().flight.ignoredPlatform->windowID, id);
  EXPECT_EQ(w.desk.log.count("toss: "), 0u);
  EXPECT_TRUE(w.settle());
  EXPECT_EQ(w.p().y, 0);
  EXPECT_EQ(w.desk.log.count("toss: "), 1u);
  EXPECT_FALSE(w.desk.log.contains("parachute"));
}

// A low throw past a side of the screens comes back in on the other side
// where he can still come down, and the throw is scored there. Let go at
// many points, so that some of the throws wrap just above the ground.
TEST(Pointer, ALowTossThatWrapsAtAScreenSideComesDownAndIsScored) {
  for (const bool right : {true, false}) {
    for (double before = 60; before <= 128; before += 2) {
      SCOPED_TRACE(::testing::Message() << (right ? "right " : "left ") << before);
      PointerWorld w;
      w.start();
      const double from = right ? 1440 - before : before, step = right ? 36.7 : -36.7;
      w.holdAt(Point{from, 40});
      w.letGo(Point{from + step, 40}, 0.1);  // 367 points/s sideways, level
      ASSERT_TRUE(w.p().drag.tossing);
      ASSERT_EQ(w.desk.log.count(right ? "tossed vx=367 vy=0" : "tossed vx=-367 vy=0"), 1u);
      EXPECT_TRUE(w.settle());
      EXPECT_EQ(w.desk.log.count(right ? "off the right edge, back in on the left" : "off the left edge, back in on the right"), 1u);
      EXPECT_EQ(w.desk.log.count("toss: "), 1u);
      EXPECT_EQ(w.p().y, 0);
      EXPECT_TRUE(right ? w.p().x < 300 : w.p().x > 1140) << w.p().x << ": he came down where he came back in";
    }
  }
}

TEST(Pointer, ATumbleCutShortByTheAlarmEndsTheTossUnscored) {
  PointerWorld w;
  w.start();
  tumbleOn(w, *w.visible(Kind::ground), 300, 900);
  w.addTimer(0.1, "Tea");
  w.frames(30);
  ASSERT_TRUE(w.p().alarmRinging());
  ASSERT_NE(w.p().state, State::tumbling);
  EXPECT_FALSE(w.p().drag.tossing);
  // The alarm's hops are no toss: no scream, and no score when they land.
  bool screamed = false;
  for (int i = 0; i < 180; ++i) {
    w.frames(1);
    screamed = screamed || (w.p().look.bubbleText && w.p().look.bubbleText->ends_with("AH!"));
  }
  EXPECT_FALSE(screamed);
  EXPECT_EQ(w.desk.log.count("toss: "), 0u);
  EXPECT_EQ(w.tossRecord(), 0);
}

TEST(Pointer, AtABlockedEndHeBouncesBackAndNeverLeavesTheLedge) {
  struct Case {
    double minX, maxX;
    double x, vx;
    double xAfter;
  };
  const Case cases[] = {
      {100, 400, 380, 600, 400 - 17.82},  // stops 0.405 units short of the end
      {100, 400, 120, -600, 100 + 17.82},
      {100, 120, 110, 600, 110},          // no room between the stops: the middle
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vx);
    SCOPED_TRACE(c.maxX);
    PointerWorld w;
    w.start();
    const geo::Platform ledge{Kind::window, 77, 300, c.minX, c.maxX, true, true, c.minX};
    w.p().x = c.x;
    w.p().drag.tumbleVx = c.vx;
    w.p().drag.tumblePhase = TumblePhase::rolling;
    w.p().look.squash = 0;
    w.p().updateTumbling(ledge, 0.05);
    EXPECT_NEAR(w.p().x, c.xAfter, 1e-9);
    EXPECT_LT(w.p().drag.tumbleVx * c.vx, 0);  // turned back
    EXPECT_GT(std::abs(w.p().drag.tumbleVx), 0.45 * 600 - 30);
    EXPECT_EQ(w.p().look.squash, 0.4);
  }
}

TEST(Pointer, TheScoreBeatsTheRecordOnlyPastFiftyPoints) {
  struct Case {
    std::optional<double> record;
    double distance;
    const char* bubble;
    double seconds;
    double recordAfter;
    const char* logged;
  };
  const Case cases[] = {
      {std::nullopt, 50.4, "50 px", 3, 0, "toss: 50 px (best 50)"},  // never a record
      {std::nullopt, 51, "51 px", 4, 51, "toss: 51 px (best 51)"},
      {51.0, 60.5, "New best! 61 px", 4, 61, "toss: 61 px (best 61)"},
      {61.0, 55, "55 px", 3, 61, "toss: 55 px (best 61)"},
      {-5.0, 80, "80 px", 4, 80, "toss: 80 px (best 80)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    PointerWorld w;
    if (c.record) w.desk.defaults->set("tossRecord", *c.record);
    w.start();
    w.p().drag.tossing = true;
    w.p().drag.tossDistance = c.distance;
    w.p().toss();
    EXPECT_FALSE(w.p().drag.tossing);
    EXPECT_EQ(w.p().look.bubbleText, c.bubble);
    EXPECT_EQ(w.p().look.bubbleTimeLeft, c.seconds);
    EXPECT_EQ(w.tossRecord(), c.recordAfter);
    EXPECT_EQ(w.desk.log.count(c.logged), 1u);
    w.p().toss();  // scored once
    EXPECT_EQ(w.desk.log.count("toss: "), 1u);
  }
}

TEST(Pointer, PositionsThatAreNoNumberNeverReachHim) {
  const double bad[] = {kNaN, kInf, -kInf};
  for (double b : bad) {
    SCOPED_TRACE(b);
    PointerWorld w;
    w.start();
    const double x = w.p().x;
    const State before = w.p().state;
    w.press(Point{b, 100});
    EXPECT_EQ(w.p().state, before);
    EXPECT_EQ(w.p().x, x);

    w.holdAt(Point{500, 300});
    w.dragTo(Point{600, b}, 0.05);
    w.dragTo(Point{b, b}, 0.05);
    EXPECT_EQ(w.p().x, 500);
    EXPECT_EQ(w.p().y, 300);
    w.release(Point{b, 300}, 0.05);  // let go where the drag last was
    EXPECT_EQ(w.p().x, 500);
    EXPECT_EQ(w.p().y, 300);
    EXPECT_TRUE(std::isfinite(w.p().vx) && std::isfinite(w.p().vy));
    EXPECT_EQ(w.p().state, State::airborne);
    EXPECT_TRUE(w.settle());
    EXPECT_TRUE(w.onScreens());
    EXPECT_GE(w.desk.log.count("pointer position is not a number"), 1u);
  }
}

}  // namespace
}  // namespace mossbit::testing
