// Riding the window he stands on: carried along as it moves, its speed
// sampled frame by frame, surfing it when it is dragged fast, shaken off by
// strokes, and the end of a ride; and his panel going along to whatever
// desktop he is carried to.

#include <gtest/gtest.h>

#include <cmath>

#include "flight_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
using flight::kU;

const Rect kWindow(400, 0, 600, 300);

// He stands still on the top of a window 600 wide whose top is at 300.
struct RideWorld : GroundWorld {
  std::uint32_t id = 0;
  Rect frame = kWindow;
  explicit RideWorld(double grip = 0.5) {
    desk.defaults->set("trait_grip", grip);
    id = ws().addWindow(kWindow);
    begin();
    standOn(top(), 700);
    pet->ground.nextDecisionIn = 1e9;
    frames(1);
  }
  geo::Platform top() const { return *visible(Kind::window, id); }
  // Moves the window by (dx, dy) and runs a frame.
  void drag(double dx, double dy = 0) {
    frame = frame.offsetBy(dx, dy);
    ws().moveWindow(id, frame);
    frames(1);
  }
};

TEST(Riding, HeGoesWithHisWindowAndStaysOnItsTop) {
  struct Case {
    const char* what;
    Rect to;
    double dx;
  };
  const Case cases[] = {
      {"moved 10 right", kWindow.offsetBy(10, 0), 10},
      {"moved 10 left and 20 up", kWindow.offsetBy(-10, 20), -10},
      {"widened 10 on the right", Rect(400, 0, 610, 300), 0},
      {"narrowed 10 on the left", Rect(410, 0, 590, 300), 0},
      {"made 20 taller", Rect(400, 0, 600, 320), 0},
  };
  for (const Case& c : cases) {
    RideWorld w;
    w.ws().moveWindow(w.id, c.to);
    w.frames(1);
    EXPECT_NEAR(w.p().x, 700 + c.dx, 1e-9) << c.what;
    EXPECT_EQ(w.p().y, c.to.maxY()) << c.what;
    EXPECT_TRUE(isGroundState(w.p().state)) << c.what;
  }
}

TEST(Riding, AMoveOfMoreThan300PointsAtOnceZeroesTheRideSpeed) {
  for (const double jump : {300.0, 301.0}) {
    RideWorld w;
    w.settings.setSurfWindows(false);
    for (int i = 0; i < 10; ++i) w.drag(2);
    ASSERT_GT(w.p().ride.rideV.length(), 60) << jump;
    w.drag(jump);
    EXPECT_EQ(w.p().ride.rideV.length() == 0, jump > 300) << jump;
    EXPECT_NEAR(w.p().x, 720 + jump, 1e-9) << jump;
  }
}

TEST(Riding, SamplesFarApartZeroTheSpeedAndCloseOnesCountAsOneHundredTwentiethApart) {
  RideWorld w;
  PetController& p = w.p();
  p.sampleRide(false, 0, 0);
  w.desk.clock.advance(0.24);
  p.sampleRide(false, 10, 0);
  EXPECT_NEAR(p.ride.rideV.x, 10 / 0.24, 1e-6) << "a quarter second apart at most: the whole step";
  w.desk.clock.advance(0.26);
  p.sampleRide(false, 10, 0);
  EXPECT_EQ(p.ride.rideV, (Point{}));
  EXPECT_EQ(p.ride.rideA, (Point{}));
  w.desk.clock.advance(0.001);
  p.sampleRide(false, 10, 0);
  // 10 points in 1/120 s is 1200 points/s, eased by (1/120) / 0.08.
  EXPECT_NEAR(p.ride.rideV.x, 1200 * (1.0 / 120) / 0.08, 1e-6);
  EXPECT_NEAR(p.ride.rideA.x, p.ride.rideV.x * 120 * (1.0 / 120) / 0.1, 1e-6);
  w.desk.clock.advance(0.01);
  p.sampleRide(true, 10, 0);
  EXPECT_EQ(p.ride.rideV, (Point{}));
  EXPECT_EQ(p.ride.rideA, (Point{}));
}

TEST(Riding, AStrokeIsAPushPast150ThatPeakedOver350AndReverses) {
  struct Case {
    const char* what;
    std::vector<double> speeds;  // one per frame
    std::optional<double> peak;  // of the stroke reported on the last frame
  };
  const Case cases[] = {
      {"351 then back", {200, 351, 300, -160}, 351},
      {"350 then back", {200, 350, 300, -160}, std::nullopt},
      {"351 then only slowing", {351, 100, 0, 151}, std::nullopt},
      {"351, a pause past a quarter second, back", {351, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -200}, std::nullopt},
      {"351, a short pause, back", {351, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -200}, 351},
      {"the first push is no stroke", {-500}, std::nullopt},
  };
  for (const Case& c : cases) {
    Stroke s;
    std::optional<Stroke::Finished> last;
    for (const double v : c.speeds) last = s.update(v, 1.0 / 60);
    EXPECT_EQ(last.has_value(), c.peak.has_value()) << c.what;
    if (last && c.peak) {
      EXPECT_EQ(last->peak, *c.peak) << c.what;
      EXPECT_EQ(last->dir, 1) << c.what;
    }
  }
}

// Surfing frames with a window speed given directly.
struct SurfWorld : RideWorld {
  explicit SurfWorld(double grip) : RideWorld(grip) { pet->startSurfing(); }
  void frame(double vx) {
    pet->ride.rideV = {vx, 0};
    pet->updateSurfing(top(), 1.0 / 60);
  }
};

TEST(Surfing, EachStrokeShakesHimByItsPeakAndTheShakeWearsOff) {
  struct Case {
    double peak, adds;
  };
  for (const Case c : {Case{1400, 1}, Case{700, 0.5}, Case{2800, 1}}) {
    SurfWorld w(1);
    for (int i = 0; i < 10; ++i) w.frame(c.peak);
    w.frame(-200);
    EXPECT_NEAR(w.p().ride.shake, c.adds, 1e-9) << c.peak;
    for (int i = 0; i < 24; ++i) w.frame(0);
    EXPECT_NEAR(w.p().ride.shake, c.adds - 0.7 * 0.4, 1e-9) << c.peak;
    EXPECT_EQ(w.p().state, State::surfing);
  }
}

TEST(Surfing, HeIsShakenOffOnceTheStrokesReachWhatHisGripStands) {
  struct Case {
    double grip;
    int strokes;  // of 1400 points/s, four frames apart, that throw him
  };
  // The limit is 3 + 9 x grip: 3 with grip 0, 7.5 with grip 0.5; each stroke
  // adds 1 and the shake wears off by 0.7 a second in between.
  for (const Case c : {Case{0, 4}, Case{0.5, 8}}) {
    SurfWorld w(c.grip);
    w.p().setGoal(*w.visible(Kind::ground), 100);
    int strokes = 0;
    double dir = 1;
    while (w.p().state == State::surfing && strokes < 20) {
      for (int i = 0; i < 3; ++i) w.frame(1400 * dir);
      dir = -dir;
      w.frame(200 * dir);
      ++strokes;
    }
    EXPECT_EQ(strokes, c.strokes) << c.grip;
    EXPECT_TRUE(w.desk.log.contains("shaken off: vx=")) << c.grip;
    EXPECT_EQ(w.p().state, State::airborne);
    EXPECT_TRUE(w.p().ride.flung);
    EXPECT_EQ(w.p().depth, Depth::front());
    EXPECT_FALSE(w.p().goals.goal);
    EXPECT_EQ(w.p().flight.fallCause, FallCause::thrown);
    EXPECT_NEAR(std::abs(w.p().vx), 0.7 * 1400, 1e-9) << c.grip;
  }
}

TEST(Surfing, AJerkHarderThanHisGripSlidesHimToAnEndWhereHeTeeters) {
  SurfWorld w(0);
  w.p().x = 950;
  // 10,000 points/s^2 to the left against a grip of 6000: he slides right.
  for (int i = 0; i < 20 && w.p().ride.surfBrink == 0; ++i) {
    w.p().ride.rideA = {-10000, 0};
    w.frame(0);
  }
  EXPECT_EQ(w.p().ride.surfBrink, 1);
  EXPECT_LE(w.p().x, 1000 - 0.315 * kU);
  EXPECT_EQ(w.p().ride.surfSlip, 0);
  EXPECT_GT(w.p().ride.shake, 0);
}

TEST(Surfing, AFastDragStartsARideAndAStopEndsIt) {
  RideWorld w;
  for (int i = 0; i < 30; ++i) w.drag(4);  // 240 points/s
  EXPECT_TRUE(w.desk.log.contains("surfing window id=" + std::to_string(w.id) + " at "));
  EXPECT_EQ(w.p().state, State::surfing);
  EXPECT_NEAR(w.p().x, 700 + 120, 1e-9);
  for (int i = 0; i < 180 && !w.desk.log.contains("surf over after "); ++i) w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("surf over after "));
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_EQ(w.p().y, 300);
}

TEST(Surfing, ASlowDragIsARideWithoutSurfing) {
  RideWorld w;
  for (int i = 0; i < 120; ++i) w.drag(1);  // 60 points/s
  EXPECT_FALSE(w.desk.log.contains("surfing"));
  EXPECT_NEAR(w.p().x, 820, 1e-9);
  EXPECT_EQ(w.p().y, 300);
}

TEST(Surfing, AWindowShrunkFromUnderHimCarriesHimOffItsEnd) {
  SurfWorld w(0.5);
  w.p().ride.rideV = {500, 0};
  w.ws().moveWindow(w.id, Rect(400, 0, 250, 300));  // its right end now at 650, left of him
  w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("carried off the end: vx="));
  EXPECT_EQ(w.p().state, State::airborne);
  EXPECT_TRUE(w.p().ride.flung);
}

TEST(Surfing, HowARideEndsDependsOnHowItWent) {
  struct Case {
    double shakePeak, topSpeed, draw;
    const char* line;
    PetView::Mood mood;
    double moodFor;
  };
  // Grip 0.5: the limit is 7.5, so a peak of 3.45 is 46 %.
  const Case cases[] = {
      {3.45, 1000, 0, "surf over after 2.0s, top speed 1000 px/s, shaken 46%", PetView::Mood::worried, 1.8},
      {0, 701, 0.2, "top speed 701 px/s, shaken 0%", PetView::Mood::excited, 2.5},
      {0, 701, 0.99, "top speed 701 px/s", PetView::Mood::excited, 1.5},
      {0, 300, 0.99, "top speed 300 px/s", PetView::Mood::happy, 1.5},
  };
  for (const Case& c : cases) {
    SurfWorld w(0.5);
    w.desk.defaults->set("trait_jumpiness", 0.0);
    w.p().ride.shakePeak = c.shakePeak;
    w.p().ride.surfTopSpeed = c.topSpeed;
    w.p().ride.surfTime = 2;
    w.desk.random.script({c.draw, 0.5, 0.5, 0.5});
    w.p().endSurf();
    EXPECT_TRUE(w.desk.log.contains(c.line)) << c.line;
    EXPECT_EQ(w.p().look.moodOverride, c.mood) << c.line;
    EXPECT_EQ(w.p().look.moodOverrideLeft, c.moodFor) << c.line;
    EXPECT_NE(w.p().state, State::surfing) << c.line;
  }
}

TEST(Riding, CarriedToAnotherDesktopHeMakesItHisHomeWhenLetGo) {
  RideWorld w;
  auto& desktops = w.desk.extras->desktops;
  EXPECT_FALSE(w.p().panel->onAllDesktops());
  w.p().mouseDown({700, 310});
  EXPECT_TRUE(w.p().panel->onAllDesktops()) << "on every desktop while held";
  desktops.switchTo(3);
  w.frames(2);
  EXPECT_TRUE(w.p().panel->onAllDesktops());
  w.p().mouseUp({700, 310});
  EXPECT_FALSE(w.p().panel->onAllDesktops());
  EXPECT_EQ(w.p().spaces.homeSpace, 3u);

  // Standing on a window the user drags with the button down, he is carried too.
  for (int i = 0; i < 60 && w.p().state != State::idle; ++i) w.frames(1);
  w.desk.pointer.setButtons(1);
  w.drag(3);
  EXPECT_TRUE(w.p().panel->onAllDesktops());
  w.desk.pointer.setButtons(0);
  w.frames(1);
  EXPECT_FALSE(w.p().panel->onAllDesktops());
}

}  // namespace
}  // namespace mossbit::testing
