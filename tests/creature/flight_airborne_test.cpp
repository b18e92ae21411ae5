// Flight on the simulated desktop: hops, jumps and falls run frame by frame
// until he comes down, and the landing with what follows from it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "flight_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
using flight::groundPlatform;
using flight::kU;


// Runs frames while he is in the air; the frames it took, or -1 when he
// was still flying after `limit` frames.
int flyDown(GroundWorld& w, int limit = 60 * 20) {
  for (int i = 1; i <= limit; ++i) {
    w.frames(1);
    if (w.p().state != State::airborne) return i;
  }
  return -1;
}

// Puts him in the air at (x, y), falling for `cause`, with nothing under him stood on.
void fallFrom(GroundWorld& w, double x, double y, FallCause cause, double vx = 0) {
  w.p().ground.standing.reset();
  w.p().x = x;
  w.p().y = y;
  w.p().startFall(cause, vx);
}

TEST(Flight, AHopRisesAndComesBackDownWhereItStarted) {
  GroundWorld w;
  w.begin();
  w.standOn(groundPlatform(), 500);
  w.p().hop();
  EXPECT_EQ(w.p().state, State::airborne);
  EXPECT_NEAR(w.p().vy, 393.5, 0.05);
  EXPECT_FALSE(w.p().flight.chuteAllowed);
  EXPECT_GT(flyDown(w), 0);
  EXPECT_EQ(w.p().y, 0);
  EXPECT_EQ(w.p().x, 500);
  EXPECT_FALSE(w.desk.log.contains("parachute"));
  EXPECT_TRUE(w.desk.log.contains("land on ground id=0 [0..1440]"));
  ASSERT_TRUE(w.p().ground.standing);
  EXPECT_EQ(w.p().depth, Depth::behindAll());
}

TEST(Flight, HeJumpsUpOntoAWindowTopToReachAGoalThere) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(700, 100, 300, 100));  // its top at 200
  w.begin();
  w.standOn(groundPlatform(), 500);
  w.p().setGoal(*w.visible(Kind::window, id), 850);
  // Up to the goal; what he does after it is his choice.
  for (int i = 0; i < 60 * 8 && !w.desk.log.contains("reached goal"); ++i) w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("land on window id=" + std::to_string(id)));
  EXPECT_TRUE(w.desk.log.contains("reached goal"));
  ASSERT_TRUE(w.p().ground.standing);
  EXPECT_EQ(w.p().ground.standing->windowID, id);
  EXPECT_EQ(w.p().y, 200);
  EXPECT_EQ(w.p().depth, Depth::onWindow(id));
}

TEST(Flight, OffAWindowsEdgeHeFallsToTheGroundAndFeelsIt) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(300, 0, 400, 200));
  w.begin();
  w.standOn(*w.visible(Kind::window, id), 690);
  w.p().startFall(FallCause::lost, 120);
  EXPECT_TRUE(w.desk.log.contains("fall cause=lost"));
  ASSERT_GT(flyDown(w), 0);
  EXPECT_TRUE(w.desk.log.contains("land on ground"));
  EXPECT_EQ(w.p().y, 0);
  EXPECT_GT(w.p().x, 700);
  EXPECT_FALSE(w.desk.log.contains("parachute"));  // 200 points: too short for one
  // About 940 points/s at the bottom: impact 0.67 (squash 0.8, easing off since).
  EXPECT_EQ(w.desk.log.matching("impact=6").size(), 1u);
  EXPECT_GT(w.p().look.squash, 0.6);
  EXPECT_EQ(w.p().look.dizzyLeft, 0);
  EXPECT_EQ(w.p().depth, Depth::behindAll());
}

TEST(Flight, TheScreenSidesStopHimUnlessTheWindMayCarryHimRound) {
  struct Case {
    double wind;
    bool chute;
    bool wraps;
  };
  const Case cases[] = {{0, false, false}, {1, false, false}, {0.05, true, false}, {0.06, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wind);
    GroundWorld w;
    w.desk.defaults->set("env_wind", c.wind);
    w.begin();
    fallFrom(w, -25, 600, FallCause::lost, -300);
    w.p().flight.parachuteOpen = c.chute;
    w.frames(1);
    if (c.wraps) {
      EXPECT_EQ(w.p().x, 1440) << "at the far side's edge, over the ground there";
      EXPECT_TRUE(w.desk.log.contains("off the left edge, back in on the right"));
    } else {
      EXPECT_EQ(w.p().x, 0.45 * kU);
      EXPECT_GT(w.p().vx, 0);  // bounced back
      EXPECT_LE(w.p().vx, 300 * 0.4);
    }
  }
}

// Carried round below the level of the ground he left, he comes back in on
// the level of the ground he comes in over, and comes down on it.
TEST(Flight, WrappingBelowTheGroundHeComesBackInOnItAndLands) {
  GroundWorld w;
  w.desk.defaults->set("env_wind", 0.5);
  w.begin();
  fallFrom(w, -25, -6, FallCause::lost, -300);
  w.p().flight.parachuteOpen = true;
  w.frames(1);
  ASSERT_TRUE(w.desk.log.contains("off the left edge, back in on the right"));
  EXPECT_EQ(w.p().y, 0);
  EXPECT_GT(flyDown(w, 10), 0);
  EXPECT_TRUE(w.desk.log.contains("land on ground"));
  EXPECT_NEAR(w.p().x, 1440, 20);
}

TEST(Flight, TheParachuteOpensOnlyOnALongEnoughUnplannedDrop) {
  {  // a lost fall: more than 250 points at more than 500 points/s
    GroundWorld w;
    w.begin();
    fallFrom(w, 400, 800, FallCause::lost);
    while (!w.p().flight.parachuteOpen && w.p().state == State::airborne) w.frames(1);
    ASSERT_TRUE(w.p().flight.parachuteOpen);
    EXPECT_GT(800 - w.p().y, 250);
    EXPECT_LT(800 - w.p().y, 250 + 1200.0 / 60);
    EXPECT_GT(flyDown(w), 0);
    EXPECT_FALSE(w.p().flight.parachuteOpen);
    EXPECT_GT(w.p().flight.restAfterDescentUntil, w.desk.clock.now() + 14);
  }
  {  // a planned jump meant to come down less than 300 points lower
    GroundWorld w;
    w.begin();
    fallFrom(w, 400, 800, FallCause::planned);
    w.p().flight.chuteAllowed = true;
    w.p().flight.plannedLanding = Point{400, 501};
    EXPECT_GT(flyDown(w), 0);
    EXPECT_FALSE(w.desk.log.contains("parachute"));
    EXPECT_EQ(w.p().y, 0);
  }
  {  // a flapping turkey needs 450 points before the canopy, and flaps first
    GroundWorld w;
    w.begin();
    fallFrom(w, 400, 800, FallCause::lost);
    w.p().flight.flapThisFall = true;
    double flapFrom = -1;
    while (!w.p().flight.parachuteOpen && w.p().state == State::airborne) {
      w.frames(1);
      if (w.p().flight.flappingFall && flapFrom < 0) flapFrom = 800 - w.p().y;
    }
    EXPECT_TRUE(w.desk.log.contains("flapping all the way down"));
    EXPECT_GT(flapFrom, 66);
    EXPECT_LT(flapFrom, 250);
    ASSERT_TRUE(w.p().flight.parachuteOpen);
    EXPECT_GT(800 - w.p().y, 450);
  }
}

TEST(Flight, AGustLiftsTheCanopyAndTheCeilingFoldsIt) {
  GroundWorld w;
  w.desk.defaults->set("env_wind", 1.0);
  w.begin();
  fallFrom(w, 400, 800, FallCause::lost);
  w.p().flight.parachuteOpen = true;
  // The gust pattern at its crest, where both of its waves peak: a full
  // gust, lift 420 against a sink of 240, easing only slowly.
  auto& b = w.p().body;
  const double crest = std::numbers::pi / 2 / 0.67;
  b.windTime = crest;
  b.windPhase = std::numbers::pi / 2 - 0.4 * crest;
  b.windDirectionIn = 1e9;
  for (int i = 0; i < 120 && w.p().flight.parachuteOpen; ++i) w.frames(1);
  // The collapse draw may beat the ceiling; either way the canopy is gone.
  EXPECT_FALSE(w.p().flight.parachuteOpen);
  EXPECT_FALSE(w.p().flight.chuteAllowed);
  if (w.desk.log.contains("parachute folded at the top")) {
    EXPECT_EQ(w.p().flight.fallCause, FallCause::planned);
    EXPECT_EQ(w.p().y, 875 - kU);
  } else {
    EXPECT_TRUE(w.desk.log.contains("parachute collapsed"));
  }
}

TEST(Flight, AThrownCreatureFallsThroughWindowTops) {
  for (const bool tossing : {false, true}) {
    SCOPED_TRACE(tossing);
    GroundWorld w;
    const auto id = w.ws().addWindow(Rect(300, 0, 400, 200));
    w.begin();
    fallFrom(w, 500, 400, FallCause::thrown, 30);  // slow enough to land, not roll on
    w.p().drag.tossing = tossing;
    if (tossing) {
      w.frames(1);
      EXPECT_EQ(w.p().look.bubbleText, "AAH!");  // the scream grows from there
      EXPECT_NEAR(w.p().drag.tossDistance, 0.5, 1e-6);
    }
    ASSERT_GT(flyDown(w), 0);
    EXPECT_EQ(w.p().y, tossing ? 0 : 200);
    EXPECT_EQ(w.desk.log.contains("land on window id=" + std::to_string(id)), !tossing);
  }
}

TEST(Flight, AThrowThatComesDownFastRollsOnInsteadOfLanding) {
  for (const double speed : {60.0, 61.0, -61.0}) {
    SCOPED_TRACE(speed);
    GroundWorld w;
    w.desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 60, 1440, 815), "S", 1}});
    w.ws().setDock(Rect(400, 0, 640, 60));
    w.begin();
    fallFrom(w, 700, 200, FallCause::thrown, speed);
    w.p().drag.tossing = true;
    ASSERT_GT(flyDown(w), 0);
    const auto dock = w.visible(Kind::dock);
    ASSERT_TRUE(dock);
    EXPECT_EQ(w.p().y, dock->y);
    EXPECT_EQ(w.p().state == State::tumbling, std::abs(speed) > 60);
    EXPECT_EQ(w.desk.log.contains("land on dock"), std::abs(speed) <= 60);
  }
}

TEST(Flight, HeDoesNotComeBackDownOnWhatHeJustLeft) {
  struct Case {
    double vy;
    bool passes;
    bool backOnWindow;
  };
  // 300 points/s is back down in 0.27 s, too soon; 500 takes 0.45 s.
  const Case cases[] = {{300, false, false}, {500, false, true}, {500, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vy);
    GroundWorld w;
    const auto id = w.ws().addWindow(Rect(300, 0, 400, 200));
    w.begin();
    w.standOn(*w.visible(Kind::window, id), 500);
    JumpPlan plan;
    plan.vy = c.vy;
    plan.passesSource = c.passes;
    w.p().launchJump(plan);
    ASSERT_GT(flyDown(w), 0);
    EXPECT_EQ(w.p().y, c.backOnWindow ? 200 : 0);
  }
}

TEST(Landing, ImpactSetsSquashAndAHardUnplannedOneMakesHimDizzy) {
  struct Case {
    FallCause cause;
    double vy;
    bool chute;
    double squash;
    bool dizzy;
  };
  const Case cases[] = {
      {FallCause::lost, -1260, false, 0.94, true},     // impact 0.9
      {FallCause::planned, -1260, false, 0.94, false},
      {FallCause::lost, -1260, true, 0.94, false},
      {FallCause::lost, -1050, false, 0.85, false},    // impact 0.75 exactly
      {FallCause::thrown, -3000, false, 1.0, true},    // capped at 1
      {FallCause::lost, 10, false, 0.4, false},        // rising: no impact
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vy);
    GroundWorld w;
    w.begin();
    fallFrom(w, 500, 1, c.cause);
    w.p().vy = c.vy;
    w.p().flight.parachuteOpen = c.chute;
    w.p().land(groundPlatform());
    EXPECT_NEAR(w.p().look.squash, c.squash, 1e-9);
    EXPECT_EQ(w.p().look.dizzyLeft > 0, c.dizzy);
    EXPECT_EQ(w.p().state, State::idle);
    EXPECT_GE(w.p().ground.nextDecisionIn, 0.3);
    EXPECT_LT(w.p().ground.nextDecisionIn, 1.5);
    EXPECT_FALSE(w.p().flight.parachuteOpen);
    EXPECT_EQ(w.p().vx, 0);
    EXPECT_EQ(w.p().vy, 0);
  }
}

TEST(Landing, OnTheGroundUnderAWindowHeStaysInFront) {
  GroundWorld w;
  w.ws().addWindow(Rect(600, 0, 300, 200));
  w.begin();
  fallFrom(w, 700, 1, FallCause::lost);
  w.p().depth = Depth::front();
  w.p().land(groundPlatform());
  EXPECT_EQ(w.p().depth, Depth::front());
  EXPECT_EQ(w.p().holdDepth, Depth::front());
  EXPECT_TRUE(w.desk.log.contains("came down in front of a window, staying in front"));
}

TEST(Landing, ADroppedCreatureStaysOnTheWindowHeWasDroppedOn) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(300, 0, 400, 200));
  w.begin();
  w.settings.setStayOnDroppedWindow(true);
  fallFrom(w, 500, 201, FallCause::thrown);
  w.p().land(*w.visible(Kind::window, id));
  EXPECT_EQ(w.p().keepOff.homeWindowID, id);
  EXPECT_TRUE(w.desk.log.contains("dropped on window " + std::to_string(id) + ", staying"));
  ASSERT_TRUE(w.p().ride.standingWindowFrame);
  EXPECT_EQ(*w.p().ride.standingWindowFrame, Rect(300, 0, 400, 200));

  fallFrom(w, 900, 1, FallCause::thrown);
  w.p().land(groundPlatform());
  EXPECT_FALSE(w.p().keepOff.homeWindowID);
  EXPECT_TRUE(w.desk.log.contains("dropped on the floor, free to roam"));
}

TEST(Landing, ComingBackToASurfaceOfThisPursuitGivesTheGoalUp) {
  GroundWorld w;
  const auto a = w.ws().addWindow(Rect(100, 0, 300, 200));
  const auto b = w.ws().addWindow(Rect(900, 0, 300, 300));
  w.begin();
  w.standOn(groundPlatform(), 600);
  w.p().setGoal(*w.visible(Kind::window, b), 1000);
  // Up on a, then down to the ground he started from: a circle.
  fallFrom(w, 200, 201, FallCause::planned);
  w.p().flight.ignoredPlatform = groundPlatform();
  w.p().land(*w.visible(Kind::window, a));
  ASSERT_TRUE(w.p().goals.goal);
  EXPECT_TRUE(w.p().goals.goalTrail.contains(SurfaceKey{Kind::window, a, 0}));
  EXPECT_GE(w.p().goals.goal->deadline, w.desk.clock.now() + 20);

  fallFrom(w, 500, 1, FallCause::planned);
  w.p().flight.ignoredPlatform = *w.visible(Kind::window, a);
  w.p().land(groundPlatform());
  EXPECT_TRUE(w.desk.log.contains("going round in circles"));
  EXPECT_FALSE(w.p().goals.goal);
}

TEST(Landing, WhileTheAlarmRingsHeRattlesItsWindowAndJumpsAgainAtOnce) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(300, 0, 400, 200));
  w.begin();
  FriendTimer timer;
  timer.label = "Tea";
  w.p().alarm.alarm = timer;
  w.p().alarm.alarmPlan = AlarmPlan{AlarmPlan::Kind::rattle, id};
  fallFrom(w, 500, 201, FallCause::planned);
  w.p().vy = -300;
  w.p().land(*w.visible(Kind::window, id));
  EXPECT_EQ(w.p().alarm.alarmHits, 1);
  EXPECT_EQ(w.p().ground.nextDecisionIn, 0.04);
  EXPECT_TRUE(w.desk.log.contains("rattle 1 on window " + std::to_string(id) + " for Tea"));
}

TEST(Flight, NoNumberGoesBadWithOddGeometryOrAnOddPlan) {
  {  // no screens at all
    GroundWorld w;
    w.desk.screens.setScreens({});
    w.begin();
    fallFrom(w, 100, 100, FallCause::lost, 50);
    w.frames(120);
    EXPECT_TRUE(std::isfinite(w.p().x) && std::isfinite(w.p().y));
  }
  {  // a window of no size, and a plan of no numbers
    GroundWorld w;
    w.ws().addWindow(Rect(500, 100, 0, 0));
    w.begin();
    w.standOn(groundPlatform(), 500);
    JumpPlan plan;
    plan.vx = std::numeric_limits<double>::quiet_NaN();
    plan.vy = std::numeric_limits<double>::infinity();
    w.p().launchJump(plan);
    w.frames(120);
    EXPECT_TRUE(w.onScreens());
    fallFrom(w, 500, 300, FallCause::lost, std::numeric_limits<double>::quiet_NaN());
    w.frames(120);
    EXPECT_TRUE(w.onScreens());
  }
  {  // lost far below every screen: put back on a surface
    GroundWorld w;
    w.begin();
    fallFrom(w, 500, -500, FallCause::lost);
    w.frames(1);
    EXPECT_TRUE(w.onScreens());
    EXPECT_NE(w.p().state, State::airborne);
  }
}

}  // namespace
}  // namespace mossbit::testing
