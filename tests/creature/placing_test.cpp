// Placing his panel under his feet, the holes handed to his view, where the
// panel takes the mouse, and the two resets.

#include <gtest/gtest.h>

#include "drawing/look/pet_view.h"
#include "ground_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;

struct Placed : GroundWorld {
  Placed() {
    begin();
    pet->state = State::idle;
  }
  sim::SimPanel& panel() { return *dynamic_cast<sim::SimPanel*>(pet->panel.get()); }
  // Stands him at (x, y) behind all windows and places the panel.
  void placeAt(double x, double y, Depth d = Depth::behindAll()) {
    pet->x = x;
    pet->y = y;
    pet->depth = d;
    pet->syncWindows();
  }
};

TEST(Placing, PanelOriginIsHisFeetLessHalfTheWidthAndThePadRoundedHalfAway) {
  Placed w;
  w.placeAt(100.5, 80);  // medium: 240 wide, pad 23.8
  EXPECT_EQ(w.panel().frame().origin, (Point{-20, 56}));
  w.placeAt(-100.5, 80);
  EXPECT_EQ(w.panel().frame().origin, (Point{-221, 56}));
  EXPECT_EQ(w.panel().frame().width(), 240);
  EXPECT_NEAR(w.panel().frame().height(), 142.2, 1e-9);
}

TEST(Placing, APositionThatIsNotANumberLeavesThePanelAndIsLoggedOnce) {
  Placed w;
  w.placeAt(300, 80);
  const Rect before = w.panel().frame();
  for (int i = 0; i < 3; ++i) w.placeAt(std::nan(""), 80);
  EXPECT_EQ(w.panel().frame(), before);
  EXPECT_EQ(w.desk.log.count("position is not a number"), 1u);
}

TEST(Placing, StandingStillMovesNothingAndSendsNoNewInputRegion) {
  Placed w;
  w.placeAt(300, 80);
  const int sets = w.panel().frameSets;
  w.panel().inputRegion.clear();  // anything sent from now on shows here
  w.placeAt(300.2, 80);            // the same whole origin
  EXPECT_EQ(w.panel().frameSets, sets);
  EXPECT_TRUE(w.panel().inputRegion.empty());
  w.placeAt(310.6, 80);
  EXPECT_EQ(w.panel().frameSets, sets + 1);
  EXPECT_TRUE(w.panel().inputRegion.empty()) << "walking on open ground sends no new region";
}

// Every frame displays his panel, but only a frame whose drawing changed
// paints and sends it: standing still between blinks sends nothing.
TEST(Placing, AFrameWhoseLookDidNotChangeSendsNothing) {
  Placed w;
  auto& p = w.p();
  w.panel().orderFront();
  p.ground.nextDecisionIn = 1000;  // no activity, blink or glance comes
  p.look.blinkIn = 1000;
  p.look.lookAroundIn = 1000;
  w.frames(300);  // his eyes and head settle where they were going
  int displays = w.panel().displayCount, flushes = w.panel().flushCount;
  w.frames(120);
  EXPECT_EQ(w.panel().displayCount - displays, 120);
  EXPECT_EQ(w.panel().flushCount, flushes);

  // A blink closes his eyes and opens them again: two drawings.
  p.look.blinkIn = 0;
  w.frames(30);
  EXPECT_EQ(w.panel().flushCount - flushes, 2);

  // Standing still is not a new drawing either when his panel moves with him.
  flushes = w.panel().flushCount;
  w.placeAt(p.x + 40, p.y, p.depth);
  w.frames(10);
  EXPECT_EQ(w.panel().flushCount, flushes);

  // A window sliding over him is: his drawing is cut anew.
  w.ws().addWindow(Rect(p.x - 100, p.y - 50, 100, 200));
  w.frames(2);
  EXPECT_GT(w.panel().flushCount, flushes);

  // Walking is a new drawing every frame.
  p.state = State::walking;
  p.ground.walkTimeLeft = 10;
  flushes = w.panel().flushCount;
  w.frames(20);
  EXPECT_EQ(w.panel().flushCount - flushes, 20);
}

TEST(Placing, OnlyWindowsMeetingThePanelBecomeHolesInViewCoordinates) {
  Placed w;
  const auto far = w.ws().addWindow(Rect(1000, 500, 200, 200));
  const auto over = w.ws().addWindow(Rect(100, 30, 150, 300));  // over the panel's left half
  (void)far;
  (void)over;
  w.census();
  w.placeAt(300, 80);  // panel origin (180, 56)
  ASSERT_EQ(w.p().petView->holes.size(), 1u);
  EXPECT_EQ(w.p().petView->holes[0], Rect(100 - 3 - 180, 30 - 3 - 56, 156, 306));

  // In front of every window: no holes, and the view is told.
  const int marks = w.panel().needsDisplayCount;
  w.placeAt(300, 80, Depth::front());
  EXPECT_TRUE(w.p().petView->holes.empty());
  EXPECT_GT(w.panel().needsDisplayCount, marks);
}

TEST(Placing, InputRegionIsHisHitBoxLessTheHolesUnlessAltIsHeld) {
  Placed w;
  w.placeAt(300, 80);  // origin (180, 56); medium hit box 51.48 x 55 from (274.26, 76)
  ASSERT_EQ(w.panel().inputRegion.size(), 1u);
  const Rect box = w.panel().inputRegion[0];
  EXPECT_EQ(box, Rect(94, 19, 52, 56)) << "whole points, outward, from his feet at (120, 23.8) in the view";

  // A window over his right half, in front of him.
  w.ws().addWindow(Rect(300, 60, 200, 200));
  w.census();
  w.placeAt(300, 80);
  for (const Rect& r : w.panel().inputRegion) EXPECT_LE(r.maxX(), 300 - 3 - 180) << "no input where he is hidden";
  ASSERT_FALSE(w.panel().inputRegion.empty());

  w.desk.pointer.setAlt(true);
  w.placeAt(300, 80);
  EXPECT_EQ(w.panel().inputRegion, std::vector<Rect>{box});

  // Fully behind a window: takes no click at all.
  w.desk.pointer.setAlt(false);
  w.ws().addWindow(Rect(200, 0, 300, 300));
  w.census();
  w.placeAt(300, 80);
  EXPECT_TRUE(w.panel().inputRegion.empty());
}

TEST(Placing, HitBoxReachesLowerWhileHeSits) {
  Placed w;
  w.p().x = 100;
  w.p().y = 50;
  const Rect standing = w.p().hitBox();
  w.p().state = State::sitting;
  const Rect sitting = w.p().hitBox();
  EXPECT_NEAR(standing.minY() - sitting.minY(), 11.52 * 1.375 - 4, 1e-9);
  EXPECT_NEAR(sitting.maxY(), standing.maxY(), 1e-9);
}

geo::Platform plat(Kind kind, double minX, double maxX, double y, std::uint32_t id = 0) {
  geo::Platform p;
  p.kind = kind;
  p.minX = minX;
  p.maxX = maxX;
  p.y = y;
  p.windowID = id;
  p.surfaceMinX = minX;
  return p;
}

TEST(ResetOntoSurface, PrefersTheWidestGroundThenTheDockThenAnyPlatformThenTheScreen) {
  Placed w;
  auto& p = w.p();
  p.census.visiblePlatforms = {plat(Kind::dock, 100, 1000, 60), plat(Kind::ground, 0, 300, 0),
                        plat(Kind::ground, 500, 700, 0)};
  p.resetOntoSurface();
  EXPECT_EQ(p.x, 150);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.depth, Depth::behindAll());

  p.census.visiblePlatforms = {plat(Kind::dock, 100, 1000, 60)};
  p.resetOntoSurface();
  EXPECT_EQ(p.x, 550);
  EXPECT_EQ(p.depth, Depth::front());

  p.census.visiblePlatforms.clear();
  p.census.platforms = {plat(Kind::window, 200, 400, 500, 42), plat(Kind::ground, 0, 1440, 0)};
  p.resetOntoSurface();
  EXPECT_EQ(p.x, 300);
  EXPECT_EQ(p.y, 500);
  EXPECT_EQ(p.depth, Depth::onWindow(42));
  ASSERT_TRUE(p.ground.standing);

  p.census.platforms.clear();
  p.resetOntoSurface();  // the main screen, 1440 wide
  EXPECT_EQ(p.x, 720);
  EXPECT_EQ(p.y, 0);
  EXPECT_FALSE(p.ground.standing);
  EXPECT_EQ(p.depth, Depth::front());

  w.desk.screens.setScreens({});
  p.x = 33;
  p.y = 44;
  p.resetOntoSurface();
  EXPECT_EQ(p.x, 33);
  EXPECT_EQ(p.y, 44);
}

TEST(ResetOntoSurface, LogsTheIdleLineOnlyWhenHeWasNotIdleAndDecidesInOneSecond) {
  Placed w;
  auto& p = w.p();
  p.state = State::airborne;
  p.vx = 300;
  p.holdDepth = Depth::front();
  w.desk.log.clear();
  p.resetOntoSurface();
  EXPECT_EQ(w.desk.log.count("idle for 1.0s"), 1u);
  EXPECT_EQ(p.state, State::idle);
  EXPECT_EQ(p.ground.nextDecisionIn, 1);
  EXPECT_EQ(p.vx, 0);
  EXPECT_FALSE(p.holdDepth);
  p.resetOntoSurface();
  EXPECT_EQ(w.desk.log.count("idle for"), 1u);
}

TEST(Resets, OnlyResetMotionClearsTheWaitingSpotTheFadingStrandTheSwingCountAndTheBoard) {
  Placed w;
  auto& p = w.p();
  auto dirty = [&] {
    p.alarm.prepTargetX = 12;
    p.web.strandFade = 0.5;
    p.web.swingsThisOuting = 3;
    p.skate.board = 1;
    p.look.lift = 2;
    p.skate.boardTilt = 0.3;
    p.skate.boardFlip = 0.4;
    p.skate.push = 0.5;
    p.web.webAnchor = WebAnchor{};
    p.web.swung = true;
  };
  dirty();
  p.resetOntoSurface();
  EXPECT_EQ(p.alarm.prepTargetX, 12);
  EXPECT_EQ(p.web.strandFade, 0.5);
  EXPECT_EQ(p.web.swingsThisOuting, 3);
  EXPECT_EQ(p.skate.board, 1);
  EXPECT_FALSE(p.web.webAnchor);
  EXPECT_FALSE(p.web.swung);

  dirty();
  p.x = 77;
  p.state = State::airborne;
  p.depth = Depth::onWindow(9);
  p.resetMotion();
  EXPECT_FALSE(p.alarm.prepTargetX);
  EXPECT_EQ(p.web.strandFade, 0);
  EXPECT_EQ(p.web.swingsThisOuting, 0);
  EXPECT_EQ(p.skate.board + p.look.lift + p.skate.boardTilt + p.skate.boardFlip + p.skate.push, 0);
  EXPECT_FALSE(p.web.webAnchor);
  // The state, the position and the depth are left to the entrance.
  EXPECT_EQ(p.x, 77);
  EXPECT_EQ(p.state, State::airborne);
  EXPECT_EQ(p.depth, Depth::onWindow(9));
}

}  // namespace
}  // namespace mossbit::testing
