// Skating and dancing: each trick, the kick-turn at a platform's end, the
// ride from mounting to stepping off, and the four dance styles, each ending
// on time.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "activities/activity_table.h"
#include "creature/ground_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
// The size his reach past a platform's end is scaled by: 0.09 * kU is 3.96 points and 0.405 * kU
// is 17.82.
constexpr double kU = 44;  // medium
// One frame. Multiplying a frame count by it gives seconds, so most time checks below allow a
// frame or two of slack.
constexpr double kDt = 1.0 / 60;

// A long window top with both ends blocked, and him riding on it with the
// board fully out.
struct RideWorld : GroundWorld {
  // It runs from x = 100 to x = 900. The two flags say whether the left and the right end are
  // blocked. Tests may replace it before stepping, since step() reads it on each call.
  geo::Platform plat{Kind::window, 1, 500, 100, 900, true, true, 100};
  RideWorld() {
    begin();
    standOn(plat, 500);
    // The state is set directly rather than through startActivity, so a test starts in mid-ride
    // with no mounting phase.
    pet->state = State::skating;
    SkateState& s = pet->skate;
    s.board = 1;
    s.skateTimeLeft = 10;
    // Both this and the push timer lie far beyond the ten seconds of ride, so no trick or push
    // comes up by itself. A test that wants a trick sets this to 0.
    s.nextTrickIn = 100;
    s.pushTimer = 100;
  }
  SkateState& s() { return pet->skate; }
  // Runs the skating update alone, without the rest of the world's frame, so what a step leaves in
  // look can be read straight after it.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) pet->updateSkating(plat, kDt);
  }
};

TEST(Skating, EachTrick) {
  struct Case {
    double draw;
    SkateTrick trick;
    bool air;
    double takeOff;  // points per second, medium
  };
  const Case cases[] = {
      {0.1, SkateTrick::ollie, true, 380},
      {0.5, SkateTrick::kickflip, true, 430},
      {0.7, SkateTrick::spin, true, 430},
      {0.9, SkateTrick::manual, false, 0},
  };
  for (const Case& c : cases) {
    RideWorld w;
    const std::string name = skateTrickName(c.trick);
    // Makes a trick due on the very next step. The scripted draw then decides which one: each
    // value in the table falls in a different trick's band.
    w.s().nextTrickIn = 0;
    w.desk.random.script({c.draw});
    const double facing = w.p().facing;
    w.step();
    ASSERT_EQ(w.s().skateTrick, c.trick) << name;
    EXPECT_TRUE(w.desk.log.contains("trick: " + name));
    EXPECT_EQ(w.s().push, 0);

    double top = 0, flip = 0, tilt = 0;
    int turns = 0, frames = 0;
    // Read after the step that starts the trick, while the facing above was read before it. Only a
    // turn made during the trick counts.
    double lastFacing = w.p().facing;
    // The peaks are gathered frame by frame because landing sets lift, flip and tilt back to 0.
    // The cap of 600 frames, ten seconds, turns a trick that never ends into a failure instead of
    // a hang.
    while (w.s().skateTrick != SkateTrick::none && frames < 600) {
      w.step();
      ++frames;
      top = std::max(top, w.p().look.lift);
      flip = std::max(flip, w.s().boardFlip);
      // Multiplied by the facing so that a tilt up at the front counts as positive whichever way
      // he rides.
      tilt = std::max(tilt, w.s().boardTilt * w.p().facing);
      if (w.p().facing != lastFacing) ++turns;
      lastFacing = w.p().facing;
    }
    ASSERT_EQ(w.s().skateTrick, SkateTrick::none) << name << " lands";
    EXPECT_EQ(w.p().look.lift, 0) << name;
    EXPECT_EQ(w.p().look.moodOverride, PetView::Mood::excited) << name;
    // The next wait is set between 1.2 and 3 s at the landing; one frame of it may already have
    // run off.
    EXPECT_GE(w.s().nextTrickIn, 1.2 - kDt) << name;
    EXPECT_LE(w.s().nextTrickIn, 3) << name;
    if (c.air) {
      // Up and down under gravity: 2 L / g in the air, L^2 / 2g high.
      EXPECT_NEAR(frames * kDt, 2 * c.takeOff / 2200, 2 * kDt) << name;
      // An ollie at 380 is up for 0.345 s, about 21 frames, and rises 32.8 points; 430 gives 0.391
      // s and 42 points. The slack of 4 points covers sampling the curve once a frame.
      EXPECT_NEAR(top, c.takeOff * c.takeOff / (2 * 2200), 4) << name;
      EXPECT_EQ(w.s().boardFlip, 0) << name;
      EXPECT_EQ(w.s().boardTilt, 0) << name;
      EXPECT_NEAR(w.p().look.squash, 0.4, 1e-9) << name;
    } else {
      EXPECT_NEAR(frames * kDt, 0.9, 2 * kDt) << "a manual lasts 0.9 s";
      EXPECT_EQ(top, 0) << "a manual stays on the ground";
      EXPECT_GT(tilt, 0.2) << "up on the back wheels";
    }
    // The board rolls once, a little before the landing.
    if (c.trick == SkateTrick::kickflip) EXPECT_GT(flip, 0.95 * 2 * std::numbers::pi);
    else EXPECT_EQ(flip, 0) << name;
    // Counting the turns as well as comparing the facing tells one turn in the air from several
    // that happen to end the same way.
    EXPECT_EQ(turns, c.trick == SkateTrick::spin ? 1 : 0) << name;
    EXPECT_EQ(w.p().facing, c.trick == SkateTrick::spin ? -facing : facing) << name;
  }
}

TEST(Skating, KickTurnAtThePlatformsEndsButNotDuringATrick) {
  struct Case {
    const char* what;
    geo::Platform p;
    double limit;  // where he turns at the right end
  };
  // For the right end these come to 882.18, 903.96 and 150. The last top is only 50 points wide,
  // and there the inset is dropped although the end is blocked.
  const Case cases[] = {
      {"a long top, blocked: inset from the end", {Kind::window, 1, 500, 100, 900, true, true, 100}, 900 - 0.405 * kU},
      {"an open end: he overhangs a little", {Kind::window, 1, 500, 100, 900, true, false, 100}, 900 + 0.09 * kU},
      {"a short top, blocked: right to the end", {Kind::window, 1, 500, 100, 150, true, true, 100}, 150},
  };
  for (const Case& c : cases) {
    RideWorld w;
    w.plat = c.p;
    w.p().facing = 1;
    // One point short of the limit, so three steps are enough to reach it and turn.
    w.p().x = c.limit - 1;
    w.step(3);
    EXPECT_EQ(w.p().facing, -1) << c.what;
    EXPECT_TRUE(w.desk.log.contains("kick-turn")) << c.what;
    EXPECT_LE(w.p().x, c.limit) << c.what;
    EXPECT_GT(w.p().x, c.limit - 12) << c.what;
    EXPECT_NEAR(w.p().look.squash, 0.3, 1e-9) << c.what;

    // During a manual he stops at the limit until the trick is over.
    w.desk.log.clear();
    // The trick is set by hand with its time at 0. Twenty steps are a third of a second, well
    // within the manual's 0.9 s, so he is still in it when checked.
    w.p().facing = 1;
    w.p().x = c.limit - 1;
    w.s().skateTrick = SkateTrick::manual;
    w.s().trickTime = 0;
    w.step(20);
    EXPECT_EQ(w.p().facing, 1) << c.what;
    EXPECT_FALSE(w.desk.log.contains("kick-turn")) << c.what;
    EXPECT_LE(w.p().x, c.limit) << c.what;
    EXPECT_GE(w.p().x, c.limit - 1) << c.what;
  }
}

TEST(Skating, NoTrickNearTheEndAndTheRideWaitsForTheLanding) {
  RideWorld w;
  w.s().skateTimeLeft = 1.5;
  // A trick is due, so only the short time left can hold it back.
  w.s().nextTrickIn = 0;
  w.step();
  EXPECT_EQ(w.s().skateTrick, SkateTrick::none) << "1.5 s or less left: no trick";

  // Three frames of ride are left but the ollie needs about 21, so the time runs out while he is
  // in the air. The small lift below has him already off the ground.
  w.s().skateTimeLeft = 0.05;
  w.s().skateTrick = SkateTrick::ollie;
  w.s().liftV = 380;
  w.p().look.lift = 0.01;
  w.step(5);
  EXPECT_FALSE(w.desk.log.contains("done skating")) << "not in the middle of a trick";
  for (int i = 0; i < 60 && !w.s().dismounting; ++i) w.step();
  EXPECT_EQ(w.s().skateTrick, SkateTrick::none);
  EXPECT_EQ(w.p().look.lift, 0);
  EXPECT_TRUE(w.s().dismounting);
  // The board is put away over a quarter of a second, tipping onto its side.
  w.step(7);
  EXPECT_EQ(w.p().state, State::skating);
  EXPECT_GT(std::abs(w.s().boardTilt), 0.5);
  w.step(10);
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_EQ(w.s().board, 0);
  EXPECT_EQ(w.s().boardTilt, 0);
  EXPECT_TRUE(w.desk.log.contains("idle for"));
}

TEST(Skating, ARideOnTheDockFromMountingToSteppingOff) {
  DockWorld w(false);
  w.desk.defaults->set("trait_skating", 1.0);
  w.census();
  const auto dock = *w.visible(Kind::dock);
  w.standOn(dock, 700);
  w.p().body.energy = 0.05;
  // Not on a window narrower than 600 points, nor on the ground.
  EXPECT_FALSE(w.p().startActivity(Activity::skate, geo::Platform{Kind::window, 1, 500, 100, 699, true, true, 100}));
  EXPECT_FALSE(w.p().startActivity(Activity::skate, *w.visible(Kind::ground)));
  // The refusals are tried first because this call puts him in the skating state.
  ASSERT_TRUE(w.p().startActivity(Activity::skate, dock));
  EXPECT_EQ(w.p().state, State::skating);
  const double ride = w.p().skate.skateTimeLeft;
  EXPECT_GE(ride, 8 * 0.65);
  EXPECT_LE(ride, 20 * 0.65) << "with energy 0.05 between 5.2 and 13 s";
  EXPECT_EQ(w.p().skate.board, 0);
  // From here whole frames of the world run, not just the skating update, so the view's copy of
  // the look is covered too. Ten frames bring the board about halfway out.
  w.frames(10);
  EXPECT_GT(w.p().skate.board, 0.4);
  EXPECT_LT(w.p().skate.board, 1) << "the board slides out over a third of a second";
  EXPECT_TRUE(w.p().petView->look.skating);

  double lo = 1e9, hi = -1e9;
  bool pushed = false;
  // Twenty seconds outlast the longest ride of 13 s together with stepping off.
  for (int i = 0; i < 60 * 20 && w.p().state == State::skating; ++i) {
    w.frames(1);
    lo = std::min(lo, w.p().x);
    hi = std::max(hi, w.p().x);
    pushed = pushed || w.p().skate.push > 0;
  }
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_TRUE(pushed);
  EXPECT_TRUE(w.desk.log.contains("trick: "));
  EXPECT_TRUE(w.desk.log.contains("done skating"));
  // He may overhang either end by 3.96 points at most; the 1e-9 only absorbs rounding.
  EXPECT_GE(lo, dock.minX - 0.09 * kU - 1e-9);
  EXPECT_LE(hi, dock.maxX + 0.09 * kU + 1e-9);
  EXPECT_EQ(w.p().skate.board, 0);
}

TEST(Dancing, EachStyleEndsOnTime) {
  struct Case {
    DanceKind kind;
    double turnEvery;  // seconds between turns about; 0: none
  };
  const Case cases[] = {{DanceKind::bounce, 0.35}, {DanceKind::wiggle, 0}, {DanceKind::spin, 0.63}, {DanceKind::stomp, 0.28}};
  for (const Case& c : cases) {
    GroundWorld w;
    w.begin();
    w.frames(2);
    const std::string name = danceKindName(c.kind);
    // Started directly, because the pastime never picks a stomp.
    w.p().startDance(c.kind, 2);
    EXPECT_TRUE(w.desk.log.contains("dance " + name + " for 2.0s"));
    int turns = 0, frames = 0;
    double lastFacing = w.p().facing, wiggle = 0, yaw = 0, squash = 0, phase = w.p().ground.walkPhase;
    while (w.p().dance.danceTimeLeft > 0 && frames < 600) {
      w.frames(1);
      ++frames;
      if (w.p().facing != lastFacing) ++turns;
      lastFacing = w.p().facing;
      wiggle = std::max(wiggle, std::abs(w.p().dance.wiggle));
      yaw = std::max(yaw, std::abs(w.p().look.yaw));
      squash = std::max(squash, w.p().look.squash);
    }
    EXPECT_NEAR(frames * kDt, 2, 1.5 * kDt) << name << " ends on time";
    EXPECT_EQ(w.p().dance.wiggle, 0) << name;
    EXPECT_EQ(w.p().state, State::idle) << name;
    // One turn at the start and one for each full interval before the last frame: bounce gives 1 +
    // floor(1.983 / 0.35) = 6, spin 4 and stomp 8. The check allows one either way, for a turn
    // that falls on the edge of the counted frames.
    const int expectTurns = c.turnEvery > 0 ? 1 + static_cast<int>(std::floor((2 - kDt) / c.turnEvery)) : 0;
    EXPECT_NEAR(turns, expectTurns, 1) << name;
    switch (c.kind) {
      // The walk phase advances by 14 a second, so by 28 over the two seconds.
      case DanceKind::bounce: EXPECT_NEAR(w.p().ground.walkPhase - phase, 14 * 2, 0.5) << "stepping in place"; break;
      case DanceKind::wiggle: EXPECT_NEAR(wiggle, 0.22, 0.01); break;
      case DanceKind::spin: EXPECT_GT(yaw, 0.5); break;
      case DanceKind::stomp: EXPECT_GT(squash, 0.4); break;
    }
    // A few frames on, he stays still.
    const double f = w.p().facing;
    w.frames(10);
    EXPECT_EQ(w.p().facing, f) << name;
  }
}

TEST(Dancing, ThePastimeIsNeverAStompAndPickingHimUpEndsIt) {
  GroundWorld w;
  w.begin();
  const auto ground = *w.visible(Kind::ground);
  // Indexed by the value of DanceKind, so the order of the enum matters here: stomp has to be 3.
  int seen[4] = {};
  for (int i = 0; i < 60; ++i) {
    // Puts him back on the ground before each start, so every round begins from the same footing.
    w.standOn(ground, 700);
    ASSERT_TRUE(w.p().startActivity(Activity::dance, ground));
    const double t = w.p().dance.danceTimeLeft;
    EXPECT_GE(t, 1.5);
    EXPECT_LE(t, 4);
    ++seen[static_cast<int>(w.p().dance.danceKind)];
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_GT(seen[2], 0);
  EXPECT_EQ(seen[3], 0) << "no stomp";

  w.p().startDance(DanceKind::wiggle, 3);
  // A sixth of a second into a three-second dance, so time left at or below 0 after the next frame
  // means it was cut short, not that it ran out.
  w.frames(10);
  EXPECT_NE(w.p().dance.wiggle, 0);
  w.p().state = State::dragged;
  w.frames(1);
  EXPECT_LE(w.p().dance.danceTimeLeft, 0);
  EXPECT_EQ(w.p().dance.wiggle, 0);
}

}  // namespace
}  // namespace mossbit::testing
