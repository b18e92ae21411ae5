// Standing and walking on the simulated desktop: window tops, platform ends,
// the Dock, and what happens when the ground goes away.

#include <gtest/gtest.h>

#include "ground_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
constexpr double kU = 44;  // the medium size's unit

// He walks a plain walk along `pl`, starting at x facing `dir`.
void startWalk(GroundWorld& w, const geo::Platform& pl, double x, double dir) {
  w.standOn(pl, x);
  w.p().state = State::walking;
  w.p().facing = dir;
  w.p().ground.walkTimeLeft = 1000;
  w.p().pace = 1;
}

TEST(Walking, AlongAWindowTopHeStopsAtItsOpenEndsToeOverhang) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(300, 200, 400, 300));
  w.begin();
  const auto top = w.visible(Kind::window, id);
  ASSERT_TRUE(top);
  startWalk(w, *top, 500, 1);
  const double before = w.p().x;
  w.frames(1);
  EXPECT_NEAR(w.p().x - before, 75.0 / 60, 1e-6);  // medium, normal speed, no wind
  EXPECT_EQ(w.p().y, 500);
  // The open end lets him overhang by 0.225 unit; the step that would pass
  // it leaves him where he was and the edge decides (here: a peek).
  for (int i = 0; i < 300 && w.p().state == State::walking; ++i) w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("edge of window [300..700] blocked=false goal=false"));
  EXPECT_EQ(w.p().state, State::peeking);
  EXPECT_LE(w.p().x, 700 + 0.225 * kU);
  EXPECT_GT(w.p().x, 700 + 0.225 * kU - 75.0 / 60);
  EXPECT_EQ(w.p().y, 500);
}

TEST(Walking, WallStopOnlyOnWidePlatforms) {
  struct Case {
    double width;
    double stop;  // how far short of the blocked end he stops
  };
  // Wider than 1.35 units: 0.405 unit short; otherwise right at the end.
  const Case cases[] = {{1440, 0.405 * kU}, {59.5, 0.405 * kU}, {59.3, 0}, {50, 0}};
  for (const auto& c : cases) {
    GroundWorld w;
    w.begin();
    const geo::Platform pl{Kind::ground, 0, 0, 1440 - c.width, 1440, true, true, 0};
    startWalk(w, pl, 1440 - c.width / 2, 1);
    // Up to the first step that stops him (the edge then turns him back).
    bool stopped = false;
    for (int i = 0; i < 40 * 60 && !stopped; ++i) stopped = !w.p().walkStep(pl, GroundWorld::kFrame);
    ASSERT_TRUE(stopped) << c.width;
    EXPECT_EQ(w.p().facing, -1) << c.width;
    EXPECT_LE(w.p().x, 1440 - c.stop) << c.width;
    EXPECT_GT(w.p().x, 1440 - c.stop - 75.0 / 60) << c.width;
  }
}

TEST(Walking, WindScalesHisStep) {
  struct Case {
    double wind, facing, factor;
  };
  const Case cases[] = {{1, 1, 1.35}, {1, -1, 0.65}, {-0.5, 1, 0.825}, {-3, 1, 0.5}};
  for (const auto& c : cases) {
    GroundWorld w;
    w.begin();
    const geo::Platform pl{Kind::ground, 0, 0, 0, 1440, true, true, 0};
    startWalk(w, pl, 700, c.facing);
    w.p().body.windNow = c.wind;
    ASSERT_TRUE(w.p().walkStep(pl, 0.05));
    EXPECT_NEAR(std::abs(w.p().x - 700), 75 * 0.05 * c.factor, 1e-9) << c.wind;
  }
}

TEST(Standing, AnIdleCreatureStepsBackFromAnOpenEndThenRests) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(300, 200, 400, 300));
  w.begin();
  w.standOn(*w.visible(Kind::window, id), 700);
  w.p().ground.nextDecisionIn = 100;
  w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("steps back from the edge"));
  EXPECT_EQ(w.p().state, State::walking);
  EXPECT_DOUBLE_EQ(w.p().pace, 0.7);
  // Watched until he stops: once rested he may choose to walk off again.
  for (int i = 0; i < 60 && w.p().state == State::walking; ++i) w.frames(1);
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_DOUBLE_EQ(w.p().x, 700 - 0.45 * kU);
  EXPECT_TRUE(w.desk.log.contains("idle for 0.5s"));
}

TEST(Standing, NoEdgeCareOnAPlatformNarrowerThanTwoMargins) {
  GroundWorld w;
  w.begin();
  const geo::Platform pl{Kind::window, 9, 300, 100, 130, false, false, 100};
  w.standOn(pl, 100);
  w.p().ground.nextDecisionIn = 100;
  w.p().updateIdle(pl, GroundWorld::kFrame);
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_FALSE(w.p().ground.escapeTargetX);
}

TEST(Standing, LeftAloneHeLooksAroundAmongHisPastimesAndStaysOnScreen) {
  GroundWorld w;
  w.begin();
  w.frames(60 * 60);
  EXPECT_GE(w.desk.log.count("look around"), 1u);
  EXPECT_TRUE(w.onScreens());
}

TEST(Standing, WhenHisWindowClosesHeBearsAGrudgeAndFalls) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(300, 200, 400, 300));
  w.begin();
  w.standOn(*w.visible(Kind::window, id), 500);
  w.ws().removeWindow(id);
  w.frames(1);
  EXPECT_TRUE(w.p().ground.grudge);
  // He falls from where he stood with no sideways speed, the grudge kept
  // until he lands, and the landing on the ground below settles it.
  EXPECT_TRUE(w.desk.log.contains("fall cause=lost"));
  EXPECT_EQ(w.p().state, State::airborne);
  EXPECT_EQ(w.p().flight.fallCause, FallCause::lost);
  EXPECT_EQ(w.p().vx, 0);
  EXPECT_LE(w.p().y, 500);
  for (int i = 0; i < 180 && w.p().state == State::airborne; ++i) {
    EXPECT_TRUE(w.p().ground.grudge);
    w.frames(1);
  }
  ASSERT_NE(w.p().state, State::airborne) << "landed within three seconds";
  const auto ground = w.visible(Kind::ground);
  ASSERT_TRUE(ground);
  ASSERT_TRUE(w.p().ground.standing);
  EXPECT_EQ(w.p().ground.standing->kind, Kind::ground);
  EXPECT_EQ(w.p().y, ground->y);
  EXPECT_FALSE(w.p().ground.grudge) << "the landing settles it";
}

TEST(Standing, SupportIsVisibleOccludedOrNone) {
  GroundWorld w;
  const auto front = w.ws().addWindow(Rect(800, 100, 300, 500));
  const auto back = w.ws().addWindowBehind(Rect(300, 200, 700, 200));
  w.begin();
  const auto surface = std::find_if(w.p().census.surfaces.begin(), w.p().census.surfaces.end(),
                                    [&](const Surface& s) { return s.windowID == back; });
  ASSERT_NE(surface, w.p().census.surfaces.end());
  const geo::Platform pl{Kind::window, back, 400, 300, 800, false, true, 300};
  struct Case {
    double x;
    Support::Kind kind;
  };
  // Support margin 0.27 unit beyond spans and surface ends.
  const Case cases[] = {{450, Support::Kind::visible},
                        {800 + 0.27 * kU - 0.01, Support::Kind::visible},
                        {900, Support::Kind::occluded},
                        {1000 + 0.27 * kU, Support::Kind::occluded},
                        {1000 + 0.27 * kU + 0.01, Support::Kind::none}};
  for (const auto& c : cases) {
    w.standOn(pl, c.x);
    EXPECT_EQ(w.p().currentSupport().kind, c.kind) << c.x;
  }
  (void)front;
}

TEST(Dock, WithoutSneakingHeHopsOnOrWithNoWayUpTurnsBack) {
  struct Case {
    double dockHeight;
    JumpPower power;
    bool hops;
  };
  // 200 points is beyond a low jump (220 less the 0.7 unit it clears by).
  const Case cases[] = {{60, JumpPower::medium, true}, {200, JumpPower::low, false}};
  for (const auto& c : cases) {
    DockWorld w(false, c.dockHeight, c.power);
    ASSERT_TRUE(w.visible(Kind::dock)) << c.dockHeight;
    startWalk(w, w.ground(), 300, 1);
    for (int i = 0; i < 120 && w.p().facing > 0 && w.p().state == State::walking; ++i) w.frames(1);
    // Either way he acted right at the crossing margin, still on the ground.
    EXPECT_NEAR(w.p().x, 400 - 0.45 * kU, 75.0 / 60) << c.dockHeight;
    EXPECT_EQ(w.p().y, 0) << c.dockHeight;
    EXPECT_EQ(w.desk.log.contains("hop onto the Dock"), c.hops) << c.dockHeight;
    if (c.hops) {
      EXPECT_EQ(w.p().state, State::airborne);
      for (int i = 0; i < 120 && w.p().state == State::airborne; ++i) w.frames(1);
      EXPECT_EQ(w.p().state, State::idle);
      EXPECT_EQ(w.p().y, w.visible(Kind::dock)->y);
    } else {
      EXPECT_EQ(w.p().facing, -1);
      w.frames(60);
      EXPECT_LT(w.p().x, 400 - 0.45 * kU - 60) << "he walks away from it";
    }
  }
}

TEST(Dock, SneakingHeWalksOnBehindItAndAPlainWalkEndsOnlyOnceClear) {
  DockWorld w(true);
  startWalk(w, w.ground(), 340, 1);
  w.p().ground.walkTimeLeft = 1;
  // The crossing's draws are given, not left to the seed: any new draw
  // elsewhere would otherwise decide whether this walk is plain or a peek.
  w.desk.random.script({0.99, 0.99});  // no hop; no peek
  // Watched until the walk ends: once rested he may choose to walk again.
  for (int i = 0; i < 60 * 12 && w.p().state == State::walking; ++i) w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("sneak behind the Dock"));
  EXPECT_FALSE(w.desk.log.contains("peek at"));
  EXPECT_EQ(w.p().state, State::idle);
  // The walk time ran out under the Dock; he went on until he was out.
  EXPECT_GE(w.p().x, 1040 + 0.45 * kU);
  EXPECT_EQ(w.p().depth, Depth::behindAll());
}

TEST(Dock, APeekSpotCrossedInOneStepPutsHimExactlyThere) {
  DockWorld w(true);
  startWalk(w, w.ground(), 500, 1);
  w.p().dockPeek.dockPeekX = 500.5;
  EXPECT_FALSE(w.p().walkStep(w.ground(), 0.05));
  EXPECT_DOUBLE_EQ(w.p().x, 500.5);
}

TEST(Dock, CrossingPlansAPeekWithinTheDock) {
  DockWorld w(true);
  w.p().facing = 1;
  w.desk.random.script({0.99, 0.0, 0.5});  // no hop; peek; the spot mid-range
  EXPECT_FALSE(w.p().travelByDock(400, Rect(400, 0, 640, 60)));
  ASSERT_TRUE(w.p().dockPeek.dockPeekX);
  EXPECT_DOUBLE_EQ(*w.p().dockPeek.dockPeekX, 720);
  EXPECT_TRUE(w.desk.log.contains("sneak behind the Dock, peek at 720"));
}

TEST(Dock, AGoalDuringAPeekBringsHimDownFirst) {
  DockWorld w(true);
  w.standOn(w.ground(), 700);
  w.p().state = State::dockPeeking;
  w.p().dockPeek.dockPeekBaseY = 0;
  w.p().y = 33;
  w.p().dockPeek.dockHands = 1;
  w.p().travel.arrivalPending = true;
  w.p().setGoal(w.ground(), 1300);
  w.frames(1);
  EXPECT_EQ(w.p().y, 0);
  EXPECT_EQ(w.p().dockPeek.dockHands, 0);
  EXPECT_FALSE(w.p().travel.arrivalPending);
  EXPECT_EQ(w.p().state, State::walking);
}

TEST(Ground, AGoalInterruptsRestingStates) {
  for (const State s : {State::sitting, State::napping, State::watching, State::skating}) {
    GroundWorld w;
    w.begin();
    const geo::Platform pl{Kind::ground, 0, 0, 0, 1440, true, true, 0};
    w.standOn(pl, 700);
    w.p().setGoal(pl, 1000);
    w.p().state = s;
    w.frames(1);
    EXPECT_TRUE(w.desk.log.contains(s == State::skating ? "skate interrupted by goal" : "interrupted by goal"));
    EXPECT_EQ(w.p().state, State::walking);
  }
}

TEST(Ground, PointerWakesANapper) {
  GroundWorld w;
  w.begin();
  w.p().state = State::napping;
  w.p().ground.napTimeLeft = 100;
  w.desk.pointer.moveTo(Point{w.p().x + 60, w.p().y + 22});
  w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("woken by the pointer"));
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_DOUBLE_EQ(w.p().look.startledLeft > 0, true);
}

}  // namespace
}  // namespace mossbit::testing
