// Goals on the simulated desktop: setting one, reaching it or giving it up,
// and the memory of visits, landings and boring windows.

#include <gtest/gtest.h>

#include <set>

#include "ground_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;

// The ground of the one 1440-point screen at height 0, blocked at both ends, so there is no edge
// of it to walk off.
geo::Platform groundPlatform() { return geo::Platform{Kind::ground, 0, 0, 0, 1440, true, true, 0}; }

TEST(Goals, DeadlineIsThreeTimesTheWalkClampedTo30And150Seconds) {
  struct Case {
    double distance, seconds;
  };
  // Medium, normal speed: 75 points/s at the pace before the goal's own.
  const Case cases[] = {{10, 30}, {1000, 40}, {10000, 150}};
  // Three times the walk at 75 points/s: 10 points give 0.4 s, raised to 30; 1000 give exactly 40;
  // 10000 give 400 s, cut to 150.
  for (const auto& c : cases) {
    GroundWorld w;
    w.desk.screens.setScreens({ScreenInfo{Rect(0, 0, 20000, 900), Rect(0, 0, 20000, 875), "S", 1}});
    w.begin();
    const geo::Platform pl{Kind::ground, 0, 0, 0, 20000, true, true, 0};
    w.standOn(pl, 100);
    // Set before setGoal, which works out the deadline from the pace he has at that moment.
    w.p().pace = 1;
    w.p().setGoal(pl, 100 + c.distance);
    EXPECT_NEAR(w.p().goals.goal->deadline - w.desk.clock.now(), c.seconds, 1e-9) << c.distance;
  }
}

TEST(Goals, SettingOneLogsAndRemembersTheLastThreeKeys) {
  GroundWorld w;
  w.begin();
  // Five goals for three places: the oldest keys drop off the front, so windows 3, 4 and 5 are
  // left, the newest at the back.
  for (std::uint32_t id = 1; id <= 5; ++id)
    w.p().setGoal(geo::Platform{Kind::window, id, 400, 100, 500, false, false, 100}, 250.7);
  ASSERT_EQ(w.p().goals.recentGoalKeys.size(), 3u);
  EXPECT_EQ(w.p().goals.recentGoalKeys.front().windowID, 3u);
  EXPECT_EQ(w.p().goals.recentGoalKeys.back().windowID, 5u);
  // The log cuts the fraction off: 250.7 reads 250, where rounding would give 251.
  EXPECT_TRUE(w.desk.log.contains("goal -> window id=5 at (250, 400)"));
  EXPECT_EQ(w.p().look.eyeTarget.y, 0.8);
}

TEST(Goals, GroundPiecesCutByOneWindowShareAKey) {
  GroundWorld w;
  // Its bottom is only 10 points up, so it cuts the ground into a piece left of 500 and one right
  // of 800.
  w.ws().addWindow(Rect(500, 10, 300, 300));
  w.begin();
  std::vector<geo::Platform> ground;
  for (const auto& pl : w.p().census.visiblePlatforms)
    if (pl.kind == Kind::ground) ground.push_back(pl);
  ASSERT_EQ(ground.size(), 2u);
  EXPECT_EQ(SurfaceKey::of(ground[0]), SurfaceKey::of(ground[1]));
  // Buckets round halves away from zero.
  EXPECT_EQ(SurfaceKey::bucketOf(75), 2);
  // Buckets are 50 wide: -75 / 50 = -1.5 goes to -2, and 74.9 / 50 = 1.498 goes to 1.
  EXPECT_EQ(SurfaceKey::bucketOf(-75), -2);
  EXPECT_EQ(SurfaceKey::bucketOf(74.9), 1);
}

TEST(Goals, HeWalksToAGoalOnHisSurfaceAndReachesIt) {
  GroundWorld w;
  w.begin();
  w.standOn(groundPlatform(), 300);
  w.p().setGoal(groundPlatform(), 600);
  // The goal is also cleared when he gives up, so the end of this loop proves nothing by itself;
  // the log line below tells which it was.
  for (int i = 0; i < 60 * 6 && w.p().goals.goal; ++i) w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("reached goal"));
  EXPECT_FALSE(w.p().goals.goal);
  // He stops on the goal's x itself, not merely within a step of it.
  EXPECT_DOUBLE_EQ(w.p().x, 600);
}

TEST(Goals, AGoalWhoseWindowCloses_Vanishes) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(800, 100, 400, 300));
  w.begin();
  w.standOn(groundPlatform(), 300);
  w.p().setGoal(*w.visible(Kind::window, id), 1000);
  w.ws().removeWindow(id);
  w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("goal vanished"));
  EXPECT_FALSE(w.p().goals.goal);
  // A vanished goal is not a failed one: its key stays out of the unreachable memory, which giving
  // up does write to.
  EXPECT_TRUE(w.p().goals.unreachable.empty());
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_DOUBLE_EQ(w.p().ground.nextDecisionIn, 1);
}

TEST(Goals, TooTiredBelowEightHundredthsOfEnergy) {
  for (const double energy : {0.07, 0.08}) {
    GroundWorld w;
    const auto id = w.ws().addWindow(Rect(800, 100, 400, 300));
    w.begin();
    w.standOn(groundPlatform(), 300);
    w.p().setGoal(*w.visible(Kind::window, id), 1000);
    w.p().body.energy = energy;
    // Called directly rather than through a frame, so the energy compared is the very number set
    // above. The limit itself, 0.08, still lets him go on.
    w.p().pursueGoal(groundPlatform(), GroundWorld::kFrame);
    EXPECT_EQ(w.desk.log.contains("too tired for this"), energy < 0.08) << energy;
    EXPECT_EQ(static_cast<bool>(w.p().goals.goal), energy >= 0.08) << energy;
  }
}

TEST(Goals, NoProgressFor3SecondsStalls) {
  GroundWorld w;
  // A ledge 330 points up counts as within reach, but its top is so close to
  // the menu bar that no arc fits under the ceiling: he paces under it.
  const auto below = w.ws().addWindow(Rect(600, 300, 500, 200));
  // Its top is at 830: 330 above the window he stands on, and only 45 under the menu bar at 875.
  const auto id = w.ws().addWindow(Rect(700, 700, 300, 130));
  w.begin();
  const auto from = w.visible(Kind::window, below);
  const auto ledge = w.visible(Kind::window, id);
  ASSERT_TRUE(from && ledge);
  w.standOn(*from, 800);
  w.p().setGoal(*ledge, 850);
  // The premise of the test: if an arc did fit, he would jump and never stall.
  ASSERT_FALSE(w.p().jumpPlanTo(*ledge, 850));
  for (int i = 0; i < 60 * 5 && w.p().goals.goal; ++i) {
    w.frames(1);
    ASSERT_EQ(w.p().y, 500);  // no jump, no fall
  }
  EXPECT_TRUE(w.desk.log.contains("stalled"));
  EXPECT_TRUE(w.desk.log.contains("give up goal at (850, 830)"));
  EXPECT_FALSE(w.desk.log.contains("no route"));
  EXPECT_FALSE(w.p().goals.goal);
  // Giving up files the goal under its surface's key, so the whole top counts as unreachable, not
  // just the spot at 850.
  EXPECT_EQ(w.p().goals.unreachable.count(SurfaceKey{Kind::window, id, 0}), 1u);
  // Given up only once the 3 s without 20 points of progress had passed.
  EXPECT_GT(w.desk.clock.now() - w.p().goals.stallAnchor.time, 3);
}

TEST(Goals, APassedDeadlineGivesTheGoalUp) {
  GroundWorld w;
  w.begin();
  w.standOn(groundPlatform(), 300);
  w.p().setGoal(groundPlatform(), 1300);
  // Moved into the past after setGoal, which writes the deadline. The goal is 1000 points off, so
  // one frame can't reach it first.
  w.p().goals.goal->deadline = w.desk.clock.now() - 1;
  w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("give up goal at (1300, 0)"));
  EXPECT_FALSE(w.p().goals.goal);
}

TEST(Goals, ALowerGoalWithBothEndsBlockedHasNoRoute) {
  GroundWorld w;
  // It spans -100 to 1540 on a screen of 0 to 1440, so neither end of its top leaves room to step
  // off and drop.
  const auto id = w.ws().addWindow(Rect(-100, 100, 1640, 300));  // clipped by both screen edges
  w.begin();
  const auto top = w.visible(Kind::window, id);
  ASSERT_TRUE(top);
  ASSERT_TRUE(top->leftBlocked && top->rightBlocked);
  w.standOn(*top, 700);
  w.p().setGoal(groundPlatform(), 700);
  w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("no route"));
  EXPECT_FALSE(w.p().goals.goal);
}

TEST(Goals, ForALowerGoalHeHeadsForTheCheaperOpenEnd) {
  struct Case {
    double x, tx, facing;
  };
  // Drop spots one body width beyond each open end (360.4 and 839.6); the
  // cost weighs his way there 0.3 and the way on to the goal 1; a tie goes right.
  const Case cases[] = {{500, 100, -1}, {500, 1200, 1}, {600, 600, 1}, {790, 300, -1}};
  // From 500 to 100: left costs 0.3 * 139.6 + 260.4 = 302.3, right 0.3 * 339.6 + 739.6 = 841.5, so
  // left. From 790 to 300 the right end is only 10 points away, yet left wins, 189.3 to 554.5,
  // because the way on to the goal weighs more. From 600 to 600 both cost 311.5, the tie.
  for (const auto& c : cases) {
    GroundWorld w;
    w.begin();
    const geo::Platform top{Kind::window, 9, 400, 400, 800, false, false, 400};
    w.standOn(top, c.x);
    // The goal is written by hand and headForGoal called directly, because window 9 exists only as
    // this platform, not on the desktop.
    w.p().goals.goal = Goal{SurfaceKey::of(groundPlatform()), c.tx, 0, w.desk.clock.now() + 100, 0, false, false};
    w.p().headForGoal(top, groundPlatform(), c.tx, GroundWorld::kFrame);
    EXPECT_EQ(w.p().facing, c.facing) << c.x << " " << c.tx;
    EXPECT_EQ(w.p().state, State::walking);
  }
}

TEST(Goals, GivingUpLeavesChasedPiecesNearTheGoal) {
  GroundWorld w;
  w.begin();
  const SurfaceKey key = SurfaceKey::of(groundPlatform());
  w.p().candy.candyChase = Chase{key, 500};
  // Only the first piece is near enough to the goal at (500, 0): 3 across and 2 up. The second is
  // 5 across, the third 4 up, and both stay wanted.
  for (const Point at : {Point{503, 2}, Point{505, 0}, Point{500, 4}}) {
    CandyPiece piece;
    piece.x = at.x;
    piece.y = at.y;
    w.p().candy.candies.push_back(std::move(piece));
  }
  // The gift lies at the goal's x, but its chase names another surface, so the present is not
  // given up. The chase itself still ends along with the candy's.
  w.p().shop.giftChase = Chase{SurfaceKey{Kind::window, 9, 0}, 500};
  w.p().shop.looseGifts.resize(1);
  w.p().shop.looseGifts[0].x = 500;
  w.p().giveUpGoal(Goal{key, 500, 0, 0, 0, false, false});
  EXPECT_TRUE(w.p().candy.candies[0].givenUp);
  EXPECT_FALSE(w.p().candy.candies[1].givenUp);
  EXPECT_FALSE(w.p().candy.candies[2].givenUp);
  EXPECT_FALSE(w.p().shop.looseGifts[0].givenUp);
  EXPECT_FALSE(w.p().candy.candyChase);
  EXPECT_FALSE(w.p().shop.giftChase);
  EXPECT_TRUE(w.desk.log.contains("candy: can't get to that one, leaving it"));
  EXPECT_FALSE(w.desk.log.contains("shopping: can't get to that present"));
}

TEST(Novelty, VisitedCellsGrowNewAgainOver300Seconds) {
  GroundWorld w;
  w.begin();
  const geo::Platform pl{Kind::window, 4, 300, 0, 299, false, false, 0};
  w.standOn(pl, 10);
  // Start from an empty memory, so that the visit recorded next is the only one counted.
  w.p().goals.visited.clear();
  w.p().recordVisit(pl);
  w.desk.clock.advance(150);
  const auto [mean, cells] = w.p().novelty(pl);
  EXPECT_EQ(cells, 2);
  // The visited cell is half new again after 150 of 300 s, the other wholly new: (0.5 + 1) / 2 =
  // 0.75.
  EXPECT_DOUBLE_EQ(mean, (0.5 + 1) / 2);
  // The most novel cell is the unvisited one.
  for (int i = 0; i < 20; ++i) {
    // The second cell starts at 150. The point also keeps 0.45 of his 44-point unit from the right
    // end, so it is at most 279.2. Repeated, since the spot may differ from call to call.
    const auto point = w.p().novelPoint(pl);
    EXPECT_GE(point.x, 150);
    EXPECT_LE(point.x, 299 - 0.45 * 44);
    EXPECT_DOUBLE_EQ(point.novelty, 1);
  }
}

TEST(Novelty, ThirdLandingWithin90SecondsMakesAWindowBoringOnce) {
  GroundWorld w;
  w.begin();
  const geo::Platform pl{Kind::window, 42, 300, 0, 299, false, false, 0};
  w.p().noteLanding(pl);
  w.desk.clock.advance(40);
  w.p().noteLanding(pl);
  EXPECT_FALSE(w.p().isBoring(42));
  w.desk.clock.advance(40);
  // Landings at 0, 40 and 80 s: all three lie within the last 90.
  w.p().noteLanding(pl);
  EXPECT_TRUE(w.p().isBoring(42));
  // More landings while he is already bored must not log it again.
  for (int i = 0; i < 4; ++i) w.p().noteLanding(pl);
  EXPECT_EQ(w.desk.log.count("bored of window 42, leaving it alone for a while"), 1u);
  w.desk.clock.advance(121);
  EXPECT_FALSE(w.p().isBoring(42));
}

TEST(Novelty, MemoriesOfClosedWindowsAreForgottenOnceTheyPileUp) {
  for (const bool manyGivenUp : {false, true}) {
    SCOPED_TRACE(manyGivenUp);
    GroundWorld w;
    const auto open = w.ws().addWindow(Rect(500, 100, 300, 300));
    w.begin();
    auto& p = w.p();
    const auto key = [](std::uint32_t id) { return SurfaceKey{Kind::window, id, 0}; };
    // Windows 1...301 closed long ago.
    for (std::uint32_t id = 1; id <= 301; ++id) {
      // Only one of the two memories is overfilled in each round: either one piling up must set
      // off the clearing of all four.
      if (manyGivenUp)
        p.goals.unreachable[key(id)] = 1;
      else
        p.goals.visited[key(id)][0] = 1;
    }
    // Window 7 is closed and the other still open; both are put in every memory, so the clearing
    // must tell them apart in each.
    for (const std::uint32_t id : {std::uint32_t{7}, open}) {
      p.goals.visited[key(id)][0] = 1;
      p.goals.unreachable[key(id)] = 1;
      p.goals.landingHistory[key(id)] = {1};
      // So far ahead that the boredom can't run out by itself: isBoring(7) turns false below only
      // if the entry is gone.
      p.goals.boringUntil[key(id)] = 1e12;
    }
    // Recording a visit is what sets off the clearing. It also adds the ground's key, which is no
    // window's and must survive in the visited memory.
    p.recordVisit(*w.visible(Kind::ground));
    const std::set<SurfaceKey> kept{SurfaceKey::of(*w.visible(Kind::ground)), key(open)};
    const auto keys = [](const auto& memory) {
      std::set<SurfaceKey> out;
      for (const auto& entry : memory) out.insert(entry.first);
      return out;
    };
    EXPECT_EQ(keys(p.goals.visited), kept);
    EXPECT_EQ(keys(p.goals.unreachable), std::set<SurfaceKey>{key(open)});
    EXPECT_EQ(keys(p.goals.landingHistory), std::set<SurfaceKey>{key(open)});
    EXPECT_EQ(keys(p.goals.boringUntil), std::set<SurfaceKey>{key(open)});
    EXPECT_FALSE(p.isBoring(7));
    EXPECT_TRUE(p.isBoring(open));
  }
}

TEST(Novelty, OldLandingsDoNotCount) {
  GroundWorld w;
  w.begin();
  const geo::Platform pl{Kind::window, 42, 300, 0, 299, false, false, 0};
  for (int i = 0; i < 3; ++i) {
    w.p().noteLanding(pl);
    // At the third landing the earlier two are 91 and 182 s old, both past the 90 s window, so it
    // counts as a first.
    w.desk.clock.advance(91);
  }
  EXPECT_FALSE(w.p().isBoring(42));
}

}  // namespace
}  // namespace mossbit::testing
