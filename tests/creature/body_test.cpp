// Wind, energy and heat: the slow variables of his body.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ground_world.h"

namespace mossbit::testing {
namespace {

struct Body : GroundWorld {
  Body() {
    begin();
    p().state = State::idle;
  }
};

TEST(Wind, GustsStayBetweenAThirdAndTheFullSettingAndBlowOneWay) {
  for (const double level : {0.12, 1.0}) {
    Body w;
    w.settings.setEnvWind(level);
    auto& b = w.p().body;
    b.windDirectionIn = 1e9;  // no turning here
    double lo = 1e9, hi = -1e9;
    for (int i = 0; i < 20'000; ++i) {  // 1000 s in steps of 0.05
      const double now = w.p().updateWind(0.05);
      EXPECT_EQ(now, b.windNow);
      lo = std::min(lo, now);
      hi = std::max(hi, now);
    }
    EXPECT_GE(lo, 0.35 * level - 1e-12) << level;
    EXPECT_LE(hi, level + 1e-12) << level;
    EXPECT_GT(hi - lo, 0.3 * level) << "the gusts come and go";
  }
  Body calm;
  calm.settings.setEnvWind(0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(calm.p().updateWind(0.5), 0);
}

TEST(Wind, DirectionMayTurnWhenItsPeriodRunsOutAndTheTurnIsToldOnlyInAWind) {
  struct Case {
    double level;
    double turnDraw;  // below 0.4 turns
    double direction;
    bool told;
  };
  const Case cases[] = {
      {0.12, 0.39, -1, true},
      {0.12, 0.4, 1, false},
      {0.05, 0.0, -1, false},  // a breath of wind: turns unannounced
      {0, 0.0, -1, false},
  };
  for (const Case& c : cases) {
    Body w;
    w.settings.setEnvWind(c.level);
    auto& b = w.p().body;
    b.windDirectionIn = 0.05;
    w.desk.random.script({0.5, c.turnDraw});  // the next period: 40 s
    w.p().updateWind(0.05);
    EXPECT_EQ(b.windDirection, c.direction) << c.level << " " << c.turnDraw;
    EXPECT_EQ(b.windDirectionIn, 40) << c.level;
    EXPECT_EQ(w.desk.log.contains("wind now blowing left"), c.told) << c.level << " " << c.turnDraw;
    EXPECT_GE(b.windNow * c.direction, 0) << "blows the new way";
  }
  // With the period not run out, no draw and no turn.
  Body w;
  w.p().body.windDirectionIn = 10;
  w.p().updateWind(0.05);
  EXPECT_EQ(w.p().body.windDirection, 1);
  EXPECT_DOUBLE_EQ(w.p().body.windDirectionIn, 9.95);
}

TEST(Energy, RisesWhileHeRestsFallsWhileHeMovesFlooredAndCapped) {
  struct Case {
    State state;
    double heat;
    bool shopping;
    double from, dt, expected;
  };
  const Case cases[] = {
      {State::idle, 0, false, 0.5, 1, 0.51},
      {State::watching, 0, false, 0.5, 1, 0.51},
      {State::sitting, 0, false, 0.5, 1, 0.53},
      {State::napping, 0, false, 0.5, 10, 0.8},
      {State::napping, 0, false, 0.9, 10, 1},  // capped
      {State::surfing, 0, false, 0.5, 1, 0.5},
      {State::dragged, 0, false, 0.5, 1, 0.5},
      {State::walking, 0, false, 0.5, 1, 0.488},
      {State::airborne, 0, false, 0.5, 1, 0.488},
      {State::walking, 1, false, 0.5, 0.05, 0.5 - 0.05 * (0.012 + 0.004)},
      {State::idle, 0, true, 0.5, 1, 0.5 + 0.01 - 0.013},
      {State::travelling, 0, false, 0.06, 10, 0.05},  // floored
  };
  for (const Case& c : cases) {
    Body w;
    auto& p = w.p();
    p.state = c.state;
    p.body.heat = c.heat;
    p.body.energy = c.from;
    if (c.shopping) p.shop.shopping.emplace();
    p.updateEnergy(c.dt);
    EXPECT_NEAR(p.body.energy, c.expected, 1e-12) << stateName(c.state) << " heat " << c.heat;
  }
}

TEST(Heat, TargetFollowsSustainedLoadAndThermalState) {
  struct Case {
    double sustained;
    ThermalState thermal;
    bool react;
    double target;
  };
  using T = ThermalState;
  const Case cases[] = {
      {0.9, T::nominal, true, 1},        {0.6, T::nominal, true, 1.0 / 3}, {0.45, T::nominal, true, 0},
      {0.1, T::fair, true, 0.45},        {0.9, T::fair, true, 1},          {0.1, T::serious, true, 1},
      {0.1, T::critical, true, 1},       {0.95, T::critical, false, 0},
  };
  for (const Case& c : cases) {
    Body w;
    auto& p = w.p();
    w.settings.setReactToCPU(c.react);
    p.load.sustained = c.sustained;
    p.load.thermal = c.thermal;
    p.updateHeat(3);  // a full time constant in one step lands on the target
    EXPECT_NEAR(p.body.heat, c.target, 1e-12) << c.sustained << " " << static_cast<int>(c.thermal);
    EXPECT_EQ(p.body.steaming, c.react && (c.thermal == T::serious || c.thermal == T::critical));
  }
  // Otherwise it closes in with a 3-second time constant.
  Body w;
  w.p().load.sustained = 0.9;
  w.p().updateHeat(0.3);
  EXPECT_NEAR(w.p().body.heat, 0.1, 1e-12);
}

// The heat stages, told in the log, from the load the machine reports: a
// busy stretch warms him up and makes him hot; flat out for over a minute
// he steams; when the work stops he cools down with relief.
TEST(Heat, StagesFollowTheMachinesLoadAndAreToldOnce) {
  Body w;
  auto& p = w.p();
  w.desk.host.ticks = CpuTicks{};
  // He stays where he stands: only his heat is watched here.
  p.ground.nextDecisionIn = 1e9;
  auto seconds = [&](double busy, int s) {
    for (int i = 0; i < s; ++i) {
      w.desk.host.addTicks(static_cast<std::uint64_t>(busy * 100), 100);
      w.frames(60);
    }
  };
  // Busy: warm after some 13 s, hot after some 19 s (the load averages
  // over 12 s, the heat follows it over 3 s).
  seconds(1, 16);
  EXPECT_EQ(p.body.heatStage, 1);
  ASSERT_EQ(w.desk.log.count("warming up: CPU 100% now, "), 1u);
  EXPECT_FALSE(w.desk.log.contains("hot: "));
  seconds(1, 8);
  EXPECT_EQ(p.body.heatStage, 2);
  const auto hot = w.desk.log.matching("hot: CPU 100% now, ");
  ASSERT_EQ(hot.size(), 1u);
  EXPECT_NE(hot[0].find("% lately, thermal Normal | idle"), std::string::npos) << hot[0];
  EXPECT_GT(p.body.fanLeft + p.body.fanRestIn, 0) << "fans himself between rests";
  seconds(1, 70);  // flat out for over a minute
  EXPECT_EQ(p.body.heatStage, 3);
  EXPECT_TRUE(p.body.steaming);
  EXPECT_EQ(w.desk.log.count("steaming: CPU 100% now"), 1u);
  seconds(0, 15);
  ASSERT_EQ(p.state, State::idle);
  EXPECT_EQ(p.body.heatStage, 0);
  EXPECT_EQ(w.desk.log.count("cool again: CPU 0% now"), 1u);
  EXPECT_EQ(w.desk.log.count("phew"), 1u);
  EXPECT_FALSE(p.body.steaming);
  EXPECT_EQ(p.body.heatPeak, 0);
}

TEST(Heat, ReliefOnlyAfterAHotSpellOnTheGroundWithoutAnAlarm) {
  struct Case {
    const char* what;
    int peak;
    State state;
    bool alarm;
    bool phew;
    double stretch;
  };
  const Case cases[] = {
      {"walking after hot", 2, State::walking, false, true, 0},
      {"idle after steaming", 3, State::idle, false, true, 1.2},
      {"only warm before", 1, State::idle, false, false, 0},
      {"in the air", 2, State::airborne, false, false, 0},
      {"an alarm rings", 2, State::idle, true, false, 0},
  };
  for (const Case& c : cases) {
    Body w;
    auto& p = w.p();
    p.body.heatStage = c.peak;
    p.body.heatPeak = c.peak;
    p.state = c.state;
    if (c.alarm) p.alarm.alarm.emplace();
    p.updateHeat(3);  // no load: straight to stage 0
    ASSERT_EQ(p.body.heatStage, 0) << c.what;
    EXPECT_TRUE(w.desk.log.contains("cool again: CPU 0% now, 0% lately, thermal Normal")) << c.what;
    EXPECT_EQ(w.desk.log.contains("phew"), c.phew) << c.what;
    EXPECT_EQ(p.look.moodOverride == PetView::Mood::content, c.phew) << c.what;
    EXPECT_EQ(p.ground.stretchTimeLeft, c.stretch) << c.what;
    EXPECT_EQ(p.body.heatPeak, 0) << c.what;
  }
}

TEST(Heat, FansInBoutsWhileHotAndStillPantsWhileIdle) {
  Body w;
  auto& p = w.p();
  p.body.heat = 0.9;
  p.load.sustained = 1;
  p.body.fanRestIn = 0.01;
  w.desk.random.script({0.0, 0.7});  // the shortest bout, the right hand
  p.updateHeat(0.02);
  EXPECT_DOUBLE_EQ(p.body.fanLeft, 1.2);
  EXPECT_EQ(p.body.fanSide, 1);
  EXPECT_GE(p.travel.pantLeft, 0.1);
  // The bout runs out: a rest of 1.5 to 5 s.
  p.updateHeat(1.2);
  EXPECT_LE(p.body.fanLeft, 0);
  EXPECT_GE(p.body.fanRestIn, 1.5);
  EXPECT_LE(p.body.fanRestIn, 5);
  // Walking, dancing or cool: no bout.
  for (auto set : {+[](PetController& c) { c.state = State::walking; },
                   +[](PetController& c) { c.dance.danceTimeLeft = 1; },
                   +[](PetController& c) { c.body.heat = 0.5, c.load.sustained = 0.5; }}) {
    Body b;
    b.p().body.heat = 0.9;
    b.p().load.sustained = 1;
    b.p().body.fanLeft = 2;
    set(b.p());
    b.p().updateHeat(0.02);
    EXPECT_EQ(b.p().body.fanLeft, 0);
  }
}

TEST(Heat, AMachineWithoutATemperatureSensorIsTakenAsNormalAndSaysSoOnce) {
  Body w;
  w.desk.host.thermal.reset();
  w.frames(200);
  EXPECT_EQ(w.desk.log.count("the machine's temperature is not measured here: thermal taken as Normal"), 1u);
  EXPECT_EQ(w.p().load.thermal, ThermalState::nominal);
  Body measured;
  measured.frames(200);
  EXPECT_FALSE(measured.desk.log.contains("not measured"));
}

}  // namespace
}  // namespace mossbit::testing
