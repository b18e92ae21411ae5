#include "sensing/mac_load.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/sim/sim_desktop.h"

namespace mossbit {
namespace {

struct Rig {
  sim::SimDesktop desk;
  MacLoad load{desk.facilities()};

  // Counters as given, then a sample `after` seconds later.
  void sampleWith(CpuTicks ticks, double after = 1) {
    desk.clock.advance(after);
    desk.host.ticks = ticks;
    load.sample();
  }
  // A second of `busy` share after an accepted sample.
  void busySecond(double busy, double after = 1) {
    CpuTicks t = *load.last;
    t.user += static_cast<std::uint64_t>(1000 * busy);
    t.idle += static_cast<std::uint64_t>(1000 * (1 - busy));
    sampleWith(t, after);
  }
};

TEST(MacLoad, ReadsAtMostOnceASecond) {
  Rig r;
  r.sampleWith({100, 0, 900, 0});
  const double first = r.load.lastSample;
  r.sampleWith({400, 100, 1450, 50}, 0.5);  // too soon: nothing read
  EXPECT_EQ(r.load.lastSample, first);
  EXPECT_EQ(r.load.cpu, 0);
  r.sampleWith({400, 100, 1450, 50}, 0.5);  // a second after the first
  EXPECT_EQ(r.load.lastSample, first + 1);
  // user 300, system 100, idle 550, nice 50: busy 450 of 1000
  EXPECT_DOUBLE_EQ(r.load.cpu, 0.45);
}

TEST(MacLoad, SustainedRisesSlowlyFallsFasterAndStepsAtMostTenSeconds) {
  struct Case {
    const char* what;
    double from, busy, after, expected;
  };
  const Case cases[] = {
      {"rising a second", 0, 1, 1, 1 - std::exp(-1.0 / 12)},
      {"falling a second", 1, 0, 1, std::exp(-1.0 / 6)},
      {"rising after a minute's pause", 0, 1, 60, 1 - std::exp(-10.0 / 12)},
  };
  for (const Case& c : cases) {
    Rig t;
    t.sampleWith({0, 0, 0, 0});
    t.load.sustained = c.from;
    t.busySecond(c.busy, c.after);
    EXPECT_NEAR(t.load.sustained, c.expected, 1e-12) << c.what;
  }
}

TEST(MacLoad, AnIntervalThatCannotBeMeasuredChangesNothing) {
  Rig r;
  r.sampleWith({1000, 0, 1000, 0});
  r.busySecond(0.6);
  const double cpu = r.load.cpu, sustained = r.load.sustained;
  // A processor went offline: a counter goes down. The reading becomes the
  // base, and the next interval counts from it.
  r.sampleWith({900, 600, 2000, 0});
  EXPECT_EQ(r.load.cpu, cpu);
  EXPECT_EQ(r.load.sustained, sustained);
  r.sampleWith({1900, 600, 2000, 0});
  EXPECT_DOUBLE_EQ(r.load.cpu, 1);
  // No tick passed.
  r.sampleWith(*r.load.last);
  EXPECT_DOUBLE_EQ(r.load.cpu, 1);
  // A failed read stores nothing, so the next reading only becomes the base.
  r.desk.host.ticks.reset();
  r.desk.clock.advance(1);
  r.load.sample();
  EXPECT_FALSE(r.load.last);
  r.sampleWith({5000, 0, 0, 0});
  EXPECT_DOUBLE_EQ(r.load.cpu, 1);
  r.busySecond(0);
  EXPECT_EQ(r.load.cpu, 0);
}

TEST(MacLoad, ThermalStateReadWithTheCounters) {
  Rig r;
  r.desk.host.thermal = ThermalState::serious;
  r.sampleWith({});
  EXPECT_EQ(r.load.thermal, ThermalState::serious);
  EXPECT_TRUE(r.load.thermalMeasured);
  r.desk.host.thermal.reset();  // a machine without a sensor
  r.sampleWith({});
  EXPECT_EQ(r.load.thermal, ThermalState::nominal);
  EXPECT_FALSE(r.load.thermalMeasured);
}

}  // namespace
}  // namespace mossbit
