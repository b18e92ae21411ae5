// His depth among other windows: which windows are in front, their holes,
// the depth order, coming forward only when clear, and hidden footing.

#include <gtest/gtest.h>

#include <limits>

#include "ground_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;

// Three 300-point squares in a row with 100-point gaps. A window added later lies in front, so
// they are added back to front and a ends up at index 0 of the tracker's list. The census comes
// last, once there are windows and a creature to read.
struct Stack : GroundWorld {
  std::uint32_t a = 0, b = 0, c = 0;  // front to back
  Stack() {
    c = ws().addWindow(Rect(900, 100, 300, 300));
    b = ws().addWindow(Rect(500, 100, 300, 300));
    a = ws().addWindow(Rect(100, 100, 300, 300));
    begin();
    census();
  }
};

TEST(Depth, WindowsInFrontAndTheirHolesFollowHisDepth) {
  Stack w;
  auto& p = w.p();
  ASSERT_EQ(p.tracker->windows.size(), 3u);
  ASSERT_EQ(p.tracker->windows[0].id, w.a);

  p.depth = Depth::front();
  EXPECT_TRUE(p.windowsInFront().empty());
  p.depth = Depth::onWindow(w.b);
  ASSERT_EQ(p.windowsInFront().size(), 1u);
  EXPECT_EQ(p.windowsInFront()[0].id, w.a);
  // An id that is not in the list gives no windows in front at all, although depthRank places the
  // same depth behind the listed ones.
  p.depth = Depth::onWindow(4242);  // a window that closed
  EXPECT_TRUE(p.windowsInFront().empty());

  p.depth = Depth::behindAll();
  const auto inFront = p.windowsInFront();
  ASSERT_EQ(inFront.size(), 3u);
  // A hole is the window grown by 3 points on each side: 100 - 3 = 97 and 300 + 2 x 3 = 306.
  EXPECT_EQ(PetController::holeOf(inFront[0]), Rect(97, 97, 306, 306));
  EXPECT_EQ(PetController::holeOf(inFront[2]), Rect(897, 97, 306, 306));
}

TEST(Depth, RankOrdersFrontListedWindowsUnlistedAndBehindAll) {
  Stack w;
  auto& p = w.p();
  // The rank of a window is its index from the front. An unlisted one gets the list's length, here
  // 3, and behindAll the largest value, so it stays last however many windows there are.
  const std::int64_t front = p.depthRank(Depth::front()), first = p.depthRank(Depth::onWindow(w.a)),
                     third = p.depthRank(Depth::onWindow(w.c)), unlisted = p.depthRank(Depth::onWindow(4242)),
                     behind = p.depthRank(Depth::behindAll());
  EXPECT_EQ(front, -1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(third, 2);
  EXPECT_EQ(unlisted, 3);
  EXPECT_EQ(behind, std::numeric_limits<std::int64_t>::max());
}

TEST(Depth, ComesForwardOnlyOnceHisBodyIsClear) {
  Stack w;
  auto& p = w.p();
  p.depth = Depth::behindAll();
  p.occlusion.pendingDepth = Depth::onWindow(w.b);
  p.x = 250;  // inside window a's span, at its height
  p.y = 200;
  ASSERT_TRUE(p.isBodyCovered());
  // Without an argument setDepth tries the pending depth. While he is covered it changes nothing,
  // so the wish survives for the second try below.
  p.setDepth();
  EXPECT_EQ(p.depth, Depth::behindAll());
  EXPECT_FALSE(w.desk.log.contains("now at the depth of window"));

  p.x = 450;  // between a and b, his body touches neither
  ASSERT_FALSE(p.isBodyCovered());
  p.setDepth();
  EXPECT_EQ(p.depth, Depth::onWindow(w.b));
  EXPECT_FALSE(p.occlusion.pendingDepth);
  EXPECT_TRUE(w.desk.log.contains("now at the depth of window " + std::to_string(w.b)));
}

TEST(Depth, PointCoverUsesTheSmallBoxAboveThePoint) {
  Stack w;
  auto& p = w.p();
  p.depth = Depth::behindAll();
  // Window a ends at x = 400. From 410 the box reaches back to 398.12 and overlaps it; from 420 it
  // reaches only 408.12.
  EXPECT_TRUE(p.isCovered(410, 200)) << "the box reaches 11.88 to each side";
  EXPECT_FALSE(p.isCovered(420, 200));
  EXPECT_FALSE(p.isCovered(250, 400)) << "the box starts a point above the point";
  p.depth = Depth::front();
  EXPECT_FALSE(p.isCovered(250, 200));
}

// Behind a window that reaches below his feet on the ground.
struct Hidden : GroundWorld {
  // The window spans x 400 to 700 and starts below the ground. At 450 he is 50 points from its
  // left end and 250 from its right, so the way out is to the left.
  Hidden() {
    ws().addWindow(Rect(400, -10, 300, 400));
    begin();
    census();
    p().depth = Depth::behindAll();
    p().x = 450;
    p().y = 0;
    p().state = State::idle;
  }
  // The reference points into the current census, so callers fetch it anew for each step instead
  // of keeping it.
  const Surface& ground() {
    for (const Surface& s : p().census.surfaces)
      if (s.kind == Kind::ground) return s;
    throw std::runtime_error("no ground");
  }
};

TEST(HiddenFooting, WalksOutToTheNearestVisibleStretch) {
  Hidden w;
  auto& p = w.p();
  w.desk.random.script({0.99, 0.99, 0.99, 0.99});  // each plan walks rather than jumps up
  p.handleOccludedSupport(w.ground(), 1.0 / 60);
  EXPECT_TRUE(w.desk.log.contains("occluded on ground"));
  ASSERT_TRUE(p.ground.escapeTargetX);
  EXPECT_NEAR(*p.ground.escapeTargetX, 400 - 19.8, 1e-9) << "the nearer end, half a body width inside";
  EXPECT_EQ(p.facing, -1);
  EXPECT_EQ(p.state, State::walking);
  // The handler is stepped directly, without whole frames, for at most 600 steps or 10 s. Arrival
  // clears the target, which ends the loop.
  for (int i = 0; i < 600 && p.ground.escapeTargetX; ++i) p.handleOccludedSupport(w.ground(), 1.0 / 60);
  EXPECT_FALSE(p.ground.escapeTargetX);
  EXPECT_NEAR(p.x, 400 - 19.8, 1e-9);
  EXPECT_EQ(p.state, State::idle);
  EXPECT_EQ(p.ground.nextDecisionIn, 0.5);
}

TEST(HiddenFooting, WithNoVisibleStretchHeIdlesAndPlansAgainAfterASecond) {
  GroundWorld w;
  w.ws().addWindow(Rect(-10, -10, 1460, 400));  // the whole ground
  w.begin();
  w.census();
  auto& p = w.p();
  p.depth = Depth::behindAll();
  p.x = 700;
  p.y = 0;
  p.state = State::walking;
  const Surface* ground = nullptr;
  for (const Surface& s : p.census.surfaces)
    if (s.kind == Kind::ground) ground = &s;
  ASSERT_TRUE(ground);
  w.desk.log.clear();
  p.handleOccludedSupport(*ground, 1.0 / 60);
  EXPECT_EQ(p.state, State::idle);
  // A fruitless plan waits a full second, against the 0.5 s after a successful walk out.
  EXPECT_EQ(p.ground.nextDecisionIn, 1);
  EXPECT_FALSE(p.ground.escapeTargetX);
  EXPECT_TRUE(w.desk.log.contains("idle for 1.0s"));
  EXPECT_EQ(p.x, 700);
}

// Hidden everywhere, he plans at once, then once a second: at 0, 1, 2 and 3 s.
TEST(HiddenFooting, AFruitlessPlanIsTriedAgainAfterASecond) {
  GroundWorld w;
  w.ws().addWindow(Rect(-10, -10, 1460, 920));  // the whole ground, its top off the screen
  w.begin();
  w.standOn(geo::Platform{Kind::ground, 0, 0, 0, 1440, true, true, 0}, 720);
  w.p().depth = Depth::behindAll();
  w.desk.log.clear();
  w.frames(1);
  ASSERT_EQ(w.desk.log.count("occluded on ground"), 1u);
  // The checks fall clear of the whole seconds, so rounding in the frame times cannot shift a plan
  // across one: 58 frames in all here, then 64, then 184.
  w.frames(57);  // 0.95 s
  EXPECT_EQ(w.desk.log.count("occluded on ground"), 1u) << "not again after half a second";
  w.frames(6);   // 1.05 s
  EXPECT_EQ(w.desk.log.count("occluded on ground"), 2u);
  w.frames(60 * 2);      // 3.05 s
  EXPECT_EQ(w.desk.log.count("occluded on ground"), 4u);
  EXPECT_EQ(w.p().x, 720);
  EXPECT_EQ(w.p().state, State::idle);
}

}  // namespace
}  // namespace mossbit::testing
