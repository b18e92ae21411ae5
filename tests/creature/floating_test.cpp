// Floating under a balloon: blowing it up, the rise and the hover over the
// target, the planned pop onto it, and every early pop; and the goals and
// the chooser that send him up under one.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "flight_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
using flight::kU;

constexpr double kHover = 0.3 * kU;     // 13.2 above the target
constexpr double kArrive = 0.36 * kU;   // 15.84 across

// A medium creature on the ground under a window whose top, at 700, is far
// out of his jump's reach.
struct FloatWorld : GroundWorld {
  std::uint32_t id = 0;
  explicit FloatWorld(double wind = 0) {
    desk.defaults->set("env_wind", wind);
    id = ws().addWindow(Rect(600, 400, 400, 300));
    begin();
    standOn(*visible(Kind::ground), 300);
  }
  geo::Platform top() const { return *visible(Kind::window, id); }
  bool until(const std::string& line, double seconds = 30) {
    for (int i = 0; i < seconds * 60 && !desk.log.contains(line); ++i) frames(1);
    return desk.log.contains(line);
  }
};

TEST(Balloon, HeBlowsItUpOnTheSpotThenRisesAndHoversOverTheTargetBeforeThePlannedPop) {
  FloatWorld w;
  w.p().startBalloon(w.top(), 800);
  EXPECT_TRUE(w.desk.log.contains("balloon -> id=" + std::to_string(w.id) + " at (800, 700)"));
  EXPECT_EQ(w.p().state, State::floating);
  EXPECT_EQ(w.p().facing, 1);
  // 0.8 s of blowing up on the spot.
  for (int i = 0; i < 47; ++i) {
    w.frames(1);
    EXPECT_EQ(w.p().x, 300);
    EXPECT_EQ(w.p().y, 0);
  }
  EXPECT_LT(w.p().balloon.inflate, 1);
  EXPECT_TRUE(w.p().petView->look.holdingBreath);

  // With no wind he rises at 110 points a second, bobbing between 0.75 and
  // 1.25 of that, and comes in front of the window once clear of it.
  double lastY = w.p().y;
  while (w.p().state == State::floating) {
    w.frames(1);
    const double rise = (w.p().y - lastY) * 60;
    if (w.p().y < 700 + kHover - 1 && lastY > 0) {
      EXPECT_GE(rise, 0.75 * 110 - 1e-6);
      EXPECT_LE(rise, 1.25 * 110 + 1e-6);
    }
    lastY = w.p().y;
    ASSERT_LT(w.p().balloon.floatTime, 25);
  }
  // The pop comes at the hover height, within a point.
  EXPECT_TRUE(w.desk.log.contains("pop cause=planned"));
  EXPECT_NEAR(w.p().y, 700 + kHover - 0.5, 0.5);
  EXPECT_EQ(w.p().depth, Depth::front());
  ASSERT_TRUE(w.until("land on window id=" + std::to_string(w.id)));
  EXPECT_NEAR(w.p().x, 800, kArrive);
  EXPECT_EQ(w.p().balloon.inflate, 0);
  EXPECT_FALSE(w.p().balloon.floatKey);
  EXPECT_FALSE(w.desk.log.contains("parachute"));
}

TEST(Balloon, ATargetThatClosesPopsItAtOnceWithAParachuteAllowed) {
  FloatWorld w;
  w.p().startBalloon(w.top(), 800);
  w.frames(90);
  ASSERT_EQ(w.p().state, State::floating);
  w.ws().removeWindow(w.id);
  w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("pop cause=lost"));
  EXPECT_EQ(w.p().state, State::airborne);
  EXPECT_EQ(w.p().flight.fallCause, FallCause::lost);
  EXPECT_TRUE(w.p().flight.chuteAllowed);
}

// One frame of the float from a given place over the target, with the
// balloon already blown up; dt 0 leaves the place as it is, so only the
// rules of the end speak.
struct EndCase {
  const char* what;
  double wind;
  double above;  // his y less the hover height
  double across;  // the target's x less his
  double hoverTime = 0;
  bool entrance = false;
  const char* line = nullptr;  // the pop's line, or none when he floats on
  FallCause cause = FallCause::planned;
};

TEST(Balloon, HowAFloatEnds) {
  const EndCase cases[] = {
      {"at the hover height, over it", 0, 0, 0, 0, false, "pop cause=planned"},
      {"a point under it, over it", 0, -1, 0, 0, false, "pop cause=planned"},
      {"still rising", 0, -2, 0},
      {"at the height, just too far across", 0, 0, kArrive + 0.5},
      {"in a gale, a unit above", 0.8, 0.9 * kU, 0, 0, false, "pop cause=planned"},
      {"in a gale, more than a unit above", 0.8, 1.1 * kU, 0},
      {"in a gale, a unit below", 0.8, -0.9 * kU, 0, 0, false, "pop cause=planned"},
      {"hovered just under 3 s", 0, 0, 200, 3.0},
      {"hovered too long", 0, 0, 200, 3.01, false, "hovered too long", FallCause::lost},
      {"an entrance hovers 7 s", 0, 0, 200, 6.99, true},
      {"an entrance hovered too long", 0, 0, 200, 7.01, true, "hovered too long", FallCause::lost},
  };
  for (const EndCase& c : cases) {
    FloatWorld w(c.wind);
    const double x0 = 800 - c.across;
    w.p().x = x0;
    w.p().startBalloon(w.top(), 800);
    w.p().balloon.inflate = 1;
    w.p().balloon.hoverTime = c.hoverTime;
    w.p().travel.arrivalPending = c.entrance;
    w.p().y = 700 + kHover + c.above;
    w.p().updateFloating(0);
    if (c.line) {
      EXPECT_TRUE(w.desk.log.contains(c.line)) << c.what;
      EXPECT_EQ(w.p().state, State::airborne) << c.what;
      EXPECT_EQ(w.p().flight.fallCause, c.cause) << c.what;
      EXPECT_EQ(w.p().flight.chuteAllowed, c.cause != FallCause::planned) << c.what;
    } else {
      EXPECT_EQ(w.p().state, State::floating) << c.what;
      EXPECT_FALSE(w.desk.log.contains("pop cause")) << c.what;
    }
  }
}

TEST(Balloon, TheTopOfTheScreenAndATripOfMoreThan25SecondsPopIt) {
  {
    // In a gale he rises past the hover height; far from the target he
    // bumps the top under the menu bar.
    FloatWorld w(0.8);
    w.p().startBalloon(w.top(), 800);
    w.p().balloon.inflate = 1;
    w.p().x = 300;
    w.p().y = 875 - 1.2 * kU;
    w.p().updateFloating(0);
    EXPECT_TRUE(w.desk.log.contains("balloon hit the top"));
    EXPECT_TRUE(w.desk.log.contains("pop cause=planned"));
  }
  {
    FloatWorld w;
    w.p().startBalloon(w.top(), 800);
    w.p().balloon.inflate = 1;
    w.p().balloon.floatTime = 25;
    w.p().updateFloating(1.0 / 60);
    EXPECT_TRUE(w.desk.log.contains("pop cause=lost"));
    EXPECT_FALSE(w.desk.log.contains("hovered too long"));
  }
}

TEST(Balloon, ATargetThatMovedToWhereHeStartedCountsAsReached) {
  FloatWorld w;
  w.p().startBalloon(w.top(), 800);
  w.p().balloon.inflate = 1;
  // The hover height is where he started and where he is: no way up is left.
  w.p().x = 700;
  w.p().y = w.p().balloon.floatStartY = 700 + kHover;
  w.p().updateFloating(1.0 / 60);
  ASSERT_TRUE(std::isfinite(w.p().balloon.floatVx));
  ASSERT_TRUE(std::isfinite(w.p().x));
  for (int i = 0; i < 60 * 10 && w.p().state == State::floating; ++i) w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("pop cause=planned"));
  EXPECT_TRUE(w.until("land on window id=" + std::to_string(w.id)));
}

TEST(Balloon, ADriftInEntranceComesInAtLeast110PointsASecondUntilWellInside) {
  FloatWorld w;
  w.p().x = -30;  // just off the left side
  w.p().startBalloon(w.top(), 800);
  w.p().balloon.inflate = 1;
  w.p().travel.driftingIn = true;
  w.p().travel.travelFrom = -1;
  double lastX = w.p().x;
  while (w.p().travel.driftingIn) {
    w.frames(1);
    EXPECT_GE(w.p().x - lastX, 110.0 / 60 - 1e-9);
    lastX = w.p().x;
    ASSERT_LT(w.p().balloon.floatTime, 5);
  }
  EXPECT_GT(w.p().x, 0.9 * kU);
}

TEST(Balloon, AGoalFarAboveIsReachedUnderABalloonAndNeverStalls) {
  for (const bool weighNow : {true, false}) {
    FloatWorld w;
    w.desk.defaults->set("trait_balloon", 1.0);  // every goal may take the balloon
    w.settings.setJumpPower(JumpPower::low);
    w.p().setGoal(w.top(), 800);
    if (!weighNow) w.p().goals.goalReplanIn = 1;
    w.frames(1);
    EXPECT_TRUE(w.desk.log.contains("balloon -> id=" + std::to_string(w.id))) << weighNow;
    EXPECT_TRUE(w.until("reached goal")) << weighNow;
    EXPECT_FALSE(w.desk.log.contains("stalled")) << weighNow;
    EXPECT_FALSE(w.desk.log.contains("give up goal")) << weighNow;
    EXPECT_EQ(w.p().y, 700) << weighNow;
  }
}

TEST(Balloon, TheChooserSendsHimUpToANovelSpotOfAHighTop) {
  FloatWorld w;
  w.desk.defaults->set("trait_balloon", 0.5);
  const geo::Platform ground = *w.visible(Kind::ground);
  ASSERT_TRUE(w.p().startActivity(Activity::balloon, ground));
  EXPECT_EQ(w.p().state, State::floating);
  ASSERT_TRUE(w.p().balloon.floatKey);
  EXPECT_EQ(*w.p().balloon.floatKey, SurfaceKey::of(w.top()));
  EXPECT_GE(w.p().balloon.floatX, 600);
  EXPECT_LE(w.p().balloon.floatX, 1000);

  // No top 250 points above him: refused, and nothing changes.
  w.standOn(*w.visible(Kind::ground), 300);
  w.p().y = 500;
  EXPECT_FALSE(w.p().startActivity(Activity::balloon, ground));
  EXPECT_EQ(w.p().state, State::idle);
}

}  // namespace
}  // namespace mossbit::testing
