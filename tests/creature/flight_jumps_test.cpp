// Jump plans: the ballistic solver, how high each jump power reaches, where
// a planned jump comes down, and the ladder and window helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flight_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
using flight::groundPlatform;
using flight::kU;


TEST(JumpSolver, ArcsForReachableDisplacementsAndNoneOtherwise) {
  struct Case {
    JumpPower power;
    double standY, dx, dy;
    bool solved;
    double vx, vy;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      // 50 up on low power: apex 50 + 30.8 clearance.
      {JumpPower::low, 0, 0, 50, true, 0, std::sqrt(4400 * 80.8)},
      // 400 across: the first arc would need 1195 across, the higher one is at the limit.
      {JumpPower::medium, 0, 400, 0, true, 600, 733.3333},
      {JumpPower::medium, 0, -400, 0, true, -600, 733.3333},
      // 900 across is too far at every power.
      {JumpPower::low, 0, 900, 0, false, 0, 0},
      {JumpPower::medium, 0, 900, 0, false, 0, 0},
      {JumpPower::high, 0, 900, 0, false, 0, 0},
      // Above the reach.
      {JumpPower::low, 0, 0, 220 - 30.8 + 1, false, 0, 0},
      // 40 points under the top of the visible frame: no room for any arc.
      {JumpPower::high, 875 - 40, 10, 0, false, 0, 0},
      {JumpPower::medium, 0, nan, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.dx) + " " + ::testing::PrintToString(c.dy));
    GroundWorld w;
    w.settings.setJumpPower(c.power);
    w.begin();
    w.p().x = 500;
    w.p().y = c.standY;
    const auto s = w.p().solveJump(c.dx, c.dy);
    ASSERT_EQ(s.has_value(), c.solved);
    if (!s) continue;
    EXPECT_NEAR(s->vx, c.vx, 0.01);
    EXPECT_NEAR(s->vy, c.vy, 0.01);
  }
}

TEST(JumpSolver, EachJumpPowerReachesItsHeightInFlight) {
  struct Case {
    JumpPower power;
    double reach;
  };
  for (const Case c : {Case{JumpPower::low, 220}, Case{JumpPower::medium, 450}, Case{JumpPower::high, 800}}) {
    SCOPED_TRACE(c.reach);
    GroundWorld w;
    w.desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 1000), Rect(0, 0, 1440, 975), "S", 1}});
    w.settings.setJumpPower(c.power);
    w.begin();
    w.standOn(groundPlatform(), 300);
    // A ledge as high as the reach allows, less the clearance over it.
    const double top = c.reach - 0.7 * kU;
    const geo::Platform ledge{Kind::window, 9, top, 400, 700, false, false, 400};
    ASSERT_TRUE(w.p().jumpPlanTo(ledge, 500));
    const geo::Platform tooHigh{Kind::window, 9, top + 1, 400, 700, false, false, 400};
    EXPECT_FALSE(w.p().jumpPlanTo(tooHigh, 500));

    // Flown for real, that arc peaks at the reach.
    const auto apexPlan = w.p().jumpPlanTo(ledge, 500);
    w.p().launchJump(*apexPlan);
    double peak = 0;
    while (w.p().state == State::airborne && w.p().vy > 0) {
      w.frames(1);
      peak = std::max(peak, w.p().y);
    }
    // Stepped at 60 frames a second the peak falls short by up to one frame's rise.
    EXPECT_LE(peak, c.reach + 1e-6);
    EXPECT_GT(peak, c.reach - apexPlan->vy / 60);
  }
}

TEST(JumpPlans, APlannedJumpComesDownWhereItWasAimed) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(700, 100, 300, 100));  // its top at 200
  w.begin();
  w.standOn(groundPlatform(), 400);
  const auto top = w.visible(Kind::window, id);
  ASSERT_TRUE(top);
  const auto plan = w.p().jumpPlanTo(*top, 800);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->landing, (Point{800, 200}));
  EXPECT_EQ(plan->depth, Depth::onWindow(id));
  EXPECT_FALSE(plan->passesSource);
  w.p().launchJump(*plan);
  EXPECT_TRUE(w.desk.log.contains("jump vx="));
  EXPECT_TRUE(w.desk.log.contains("ladder=no"));
  while (w.p().state == State::airborne) w.frames(1);
  EXPECT_EQ(w.p().y, 200);
  EXPECT_NEAR(w.p().x, 800, std::abs(plan->vx) / 60 + 1);
}

TEST(JumpPlans, AJumpDownThatWouldComeBackOnHisOwnWindowNeedsAWindowInFront) {
  struct Case {
    bool targetInFront;
    bool planned;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.targetInFront);
    GroundWorld w;
    // His window high and wide; the target lower, over its middle, in front or behind.
    const auto mine = w.ws().addWindow(Rect(200, 300, 1000, 200));
    const auto target = c.targetInFront ? w.ws().addWindow(Rect(500, 100, 300, 150))
                                        : w.ws().addWindowBehind(Rect(500, 100, 300, 150));
    w.begin();
    const auto from = w.visible(Kind::window, mine);
    ASSERT_TRUE(from);
    w.standOn(*from, 600);
    // The target's top is partly hidden when it is behind; plan to a point in the open.
    const geo::Platform to{Kind::window, target, 250, 500, 800, false, false, 500};
    const auto plan = w.p().jumpPlanTo(to, 650);
    EXPECT_EQ(plan.has_value(), c.planned);
    if (plan) {
      EXPECT_TRUE(plan->passesSource);
    }
    EXPECT_EQ(w.p().isInFront(target, mine), c.targetInFront);
  }
}

TEST(JumpPlans, TheNearestLedgeAboveAnEndOfHisWay) {
  GroundWorld w;
  const auto low = w.ws().addWindow(Rect(600, 0, 300, 120));
  w.ws().addWindowBehind(Rect(580, 0, 400, 300));  // behind the low one, higher
  w.begin();
  w.standOn(groundPlatform(), 560);
  const auto plan = w.p().landingPlatform(600);
  ASSERT_TRUE(plan);
  ASSERT_TRUE(plan->landing);
  EXPECT_EQ(plan->landing->y, 120);  // the lowest ledge wins
  EXPECT_NEAR(plan->landing->x, 600 + 0.27 * kU, 1e-9);
  EXPECT_EQ(plan->depth, Depth::onWindow(low));
  EXPECT_FALSE(w.p().landingPlatform(100));  // no ledge end near there
}

TEST(Ladders, PlansAndGrabsOnlyWhereAllowed) {
  GroundWorld w;
  w.desk.defaults->set("trait_climbing", 1.0);
  const auto id = w.ws().addWindow(Rect(700, 0, 300, 600));  // too tall to jump onto
  w.begin();
  const Ladder* left = nullptr;
  for (const auto& l : w.p().census.ladders)
    if (l.windowID == id && l.side == Ladder::Side::left) left = &l;
  ASSERT_NE(left, nullptr);
  const Ladder ladder = *left;

  // Onto the ladder from the ground on its side.
  w.standOn(groundPlatform(), 500);
  const auto plan = w.p().ladderJumpPlan(ladder);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->ladder, ladder);
  EXPECT_EQ(plan->depth, Depth::onWindow(id));
  EXPECT_FALSE(plan->landing);
  // Not from the far side of the window.
  w.standOn(groundPlatform(), 1200);
  EXPECT_FALSE(w.p().ladderJumpPlan(ladder));

  // The ladder at the right end of the ground span that meets the window.
  w.standOn(*w.visible(Kind::ground), 500);
  const auto atEnd = w.p().ladderAtPlatformEnd(*w.p().ground.standing, std::nullopt);
  ASSERT_TRUE(atEnd);
  EXPECT_EQ(atEnd->windowID, id);

  // In flight: only the aimed ladder, or any one after an unplanned fall.
  struct Case {
    FallCause cause;
    bool aimed;
    double vy;
    bool grabbed;
  };
  const Case cases[] = {{FallCause::planned, false, -100, false},
                        {FallCause::planned, true, 100, true},
                        {FallCause::lost, false, -100, true},
                        {FallCause::lost, false, 100, false}};
  for (const auto& c : cases) {
    w.p().ground.standing.reset();
    w.p().x = ladder.x;
    w.p().y = 300;
    w.p().becomeAirborne(c.cause);
    w.p().vy = c.vy;
    if (c.aimed) w.p().flight.aimedLadder = ladder;
    EXPECT_EQ(w.p().ladderToGrab().has_value(), c.grabbed);
  }
  w.p().flight.ignoredLadder = ladder;
  EXPECT_FALSE(w.p().ladderToGrab());
}

}  // namespace
}  // namespace mossbit::testing
