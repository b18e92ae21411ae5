// At the end of his platform: turning back, peeking and leaping, bouncing
// off an edge toward a goal, and the jump routes the edge offers.

#include <gtest/gtest.h>

#include "flight_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
using flight::groundPlatform;
using flight::kU;


TEST(Edge, AtABlockedGroundEndWithoutAGoalHeTurnsBackAndNeverPeeks) {
  GroundWorld w;
  w.desk.defaults->set("trait_jumpiness", 1.0);  // he may look for a jump, but there is none
  w.begin();
  const geo::Platform pl = groundPlatform();
  w.standOn(pl, 1400);
  w.p().facing = 1;
  w.p().decideAtEdge(pl);
  EXPECT_TRUE(w.desk.log.contains("edge of ground [0..1440] blocked=true goal=false"));
  EXPECT_EQ(w.p().facing, -1);
  EXPECT_NE(w.p().state, State::peeking);
}

TEST(Edge, AnOpenWindowEndGetsAPeekWhosePlanFollowsTheTraits) {
  struct Case {
    double lazy, brave;
    bool home;
    double r;
    PeekPlan plan;
  };
  const Case cases[] = {
      // Climbing at 1 and a ladder down this end: thresholds 0.4 and 0.75.
      {0, 1, false, 0.39, PeekPlan::leap},
      {0, 1, false, 0.41, PeekPlan::climbDown},
      {0, 1, false, 0.74, PeekPlan::climbDown},
      {0, 1, false, 0.76, PeekPlan::walkAway},
      {1, 1, false, 0.49, PeekPlan::sit},
      // A home window: no leap, whatever his bravery.
      {0, 1, true, 0.1, PeekPlan::walkAway},
      {1, 1, true, 0.49, PeekPlan::sit},
      {1, 1, true, 0.5, PeekPlan::walkAway},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    GroundWorld w;
    w.desk.defaults->set("trait_laziness", c.lazy);
    w.desk.defaults->set("trait_bravery", c.brave);
    w.desk.defaults->set("trait_climbing", 1.0);
    const auto id = w.ws().addWindow(Rect(300, 0, 400, 300));
    w.begin();
    const auto top = w.visible(Kind::window, id);
    ASSERT_TRUE(top);
    w.standOn(*top, top->maxX);
    w.p().facing = 1;
    if (c.home) w.p().keepOff.homeWindowID = id;
    w.desk.random.script({0.99, c.r, 0});  // no jump; the plan's draw; the shortest peek
    w.p().decideAtEdge(*top);
    EXPECT_EQ(w.p().state, State::peeking);
    EXPECT_EQ(w.p().edge.peekPlan, c.plan);
    EXPECT_NEAR(w.p().edge.peekTimeLeft, 0.6, 1e-9);
    EXPECT_TRUE(w.desk.log.contains(std::string("peek over the edge, then ") + peekPlanName(c.plan)));
  }
}

TEST(Edge, AGoalOutOfReachBouncesHimBackAndTheThirdBounceGivesItUp) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(600, 700, 300, 100));  // its top at 800: too high
  w.begin();
  const geo::Platform pl = groundPlatform();
  w.standOn(pl, 1400);
  w.p().setGoal(*w.visible(Kind::window, id), 700);
  for (int bounce = 1; bounce <= 3; ++bounce) {
    w.p().facing = 1;
    w.p().decideAtEdge(pl);
    EXPECT_TRUE(w.desk.log.contains("bounce " + std::to_string(bounce)));
    EXPECT_EQ(w.p().facing, -1);
    EXPECT_EQ(w.p().goals.goal.has_value(), bounce < 3);
  }
  EXPECT_TRUE(w.desk.log.contains("give up goal at (700, 800)"));
}

// Only an open end may be leapt from toward a lower goal: at an end blocked
// by a window in front he would leap behind that window.
TEST(Edge, AtAnEndBlockedByAWindowInFrontALowerGoalIsNoLeapButABounce) {
  GroundWorld w;
  const auto mine = w.ws().addWindow(Rect(-100, 0, 700, 300));  // its top from the screen's left side
  w.ws().addWindow(Rect(550, 250, 300, 600));                    // in front, too tall to jump onto
  w.begin();
  const auto top = w.visible(Kind::window, mine);
  ASSERT_TRUE(top);
  ASSERT_TRUE(top->leftBlocked && top->rightBlocked);
  w.standOn(*top, top->maxX - 0.405 * kU);
  const auto ground = w.visible(Kind::ground);
  ASSERT_TRUE(ground);
  w.p().setGoal(*ground, 1400);  // lower, and too far for a jump
  w.p().facing = 1;
  w.p().decideAtEdge(*top);
  EXPECT_FALSE(w.desk.log.contains("peek over the edge"));
  EXPECT_NE(w.p().state, State::peeking);
  EXPECT_TRUE(w.desk.log.contains("bounce 1"));
  EXPECT_EQ(w.p().facing, -1);
}

TEST(Edge, AtAnEdgeHeJumpsStraightToAGoalWithinReach) {
  GroundWorld w;
  const auto mine = w.ws().addWindow(Rect(200, 0, 300, 300));
  const auto goalWindow = w.ws().addWindow(Rect(650, 0, 300, 400));
  w.begin();
  const auto top = w.visible(Kind::window, mine);
  w.standOn(*top, top->maxX);
  w.p().setGoal(*w.visible(Kind::window, goalWindow), 800);
  w.p().facing = 1;
  w.p().decideAtEdge(*top);
  EXPECT_EQ(w.p().state, State::airborne);
  ASSERT_TRUE(w.p().flight.plannedLanding);
  EXPECT_EQ(w.p().flight.plannedLanding->y, 400);
  w.frames(60 * 6);
  EXPECT_TRUE(w.desk.log.contains("reached goal"));
  EXPECT_EQ(w.p().y, 400);
}

TEST(Edge, APeekThenALeapBringsHimDownOnTheGroundBeyond) {
  GroundWorld w;
  w.desk.defaults->set("trait_bravery", 1.0);
  w.desk.defaults->set("trait_laziness", 0.0);
  const auto id = w.ws().addWindow(Rect(300, 0, 400, 300));
  w.begin();
  const auto top = *w.visible(Kind::window, id);
  w.standOn(top, top.maxX);
  w.p().facing = 1;
  w.desk.random.script({0.99, 0.1, 0});  // no jump; leap; the shortest peek
  w.p().decideAtEdge(top);
  ASSERT_EQ(w.p().edge.peekPlan, PeekPlan::leap);
  for (int i = 0; i < 60 * 3 && !w.desk.log.contains("land on"); ++i) w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("land on ground"));
  EXPECT_EQ(w.p().y, 0);
  // Two body widths beyond the edge.
  EXPECT_NEAR(w.p().x, top.maxX + 2 * 0.9 * kU, 2);
}

TEST(Edge, ALeapWithNothingBelowInReachIsAHopOffTheEdge) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(800, 0, 640, 300));  // to the screen's right side
  w.begin();
  const auto top = w.visible(Kind::window, id);
  w.standOn(*top, 1430);
  w.p().facing = 1;
  w.p().pace = 1;
  w.p().edge.peekPlan = PeekPlan::leap;
  w.p().followPeekPlan(*top);
  EXPECT_EQ(w.p().state, State::airborne);
  EXPECT_EQ(w.p().flight.fallCause, FallCause::planned);
  EXPECT_NEAR(w.p().vx, 75 * 1.5, 1e-9);
  EXPECT_NEAR(w.p().vy, 190, 1e-9);
  EXPECT_EQ(w.p().look.stretch, 0.6);
}

TEST(Edge, PeekPlansWalkAwayOrSitBackFromTheEdge) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(300, 0, 400, 300));
  w.begin();
  const auto top = *w.visible(Kind::window, id);
  w.standOn(top, top.maxX);
  w.p().facing = 1;
  w.p().edge.peekPlan = PeekPlan::sit;
  w.p().followPeekPlan(top);
  EXPECT_EQ(w.p().facing, -1);
  EXPECT_EQ(w.p().state, State::walking);
  EXPECT_NEAR(*w.p().ground.sitTargetX, top.maxX - 0.75 * kU, 1e-9);

  w.p().ground.sitTargetX.reset();
  w.p().facing = -1;
  w.p().edge.peekPlan = PeekPlan::climbDown;  // he does not climb: no ladder down, he walks away
  w.p().followPeekPlan(top);
  EXPECT_EQ(w.p().facing, 1);
  EXPECT_GE(w.p().ground.walkTimeLeft, 1);
  EXPECT_LE(w.p().ground.walkTimeLeft, 4);
}

TEST(Routes, TheBestJumpTowardAGoalIsAStepThatBringsHimCloser) {
  GroundWorld w;
  w.settings.setJumpPower(JumpPower::low);  // 220: the high goal is out of reach from the ground
  const auto step = w.ws().addWindow(Rect(500, 0, 200, 180));
  const auto high = w.ws().addWindow(Rect(750, 0, 300, 360));
  w.begin();
  w.standOn(groundPlatform(), 300);
  w.p().ground.standing = *w.visible(Kind::ground);
  w.p().setGoal(*w.visible(Kind::window, high), 900);
  const auto plan = w.p().bestJumpTarget(*w.p().goals.goal);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->depth, Depth::onWindow(step));
  EXPECT_EQ(plan->landing->y, 180);

  // A climb route goes off his own surface (the ground beyond the windows is
  // the same line) to the one ledge in reach.
  for (const bool free : {false, true}) {
    const auto route = w.p().chooseClimbRoute(1, free);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->depth, Depth::onWindow(step));
  }
  w.p().ground.standing.reset();
  EXPECT_FALSE(w.p().chooseClimbRoute(1, true));
}

}  // namespace
}  // namespace mossbit::testing
