// He warms up when the machine works hard and cools down when it stops, on
// a real X server with the machine's own processor counters. Runs alone:
// any other work on the machine would count as load too.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace {

// Busy and total ticks of all processors so far.
std::pair<double, double> ticks() {
  std::ifstream in("/proc/stat");
  std::string cpu;
  double v[8] = {};
  in >> cpu;
  for (double& x : v) in >> x;
  const double total = v[0] + v[1] + v[2] + v[3] + v[4] + v[5] + v[6] + v[7];
  return {total - v[3] - v[4], total};
}

// The machine's busy share over the next `seconds`.
double busyShare(double seconds) {
  const auto [b0, t0] = ticks();
  e2e::sleepFor(seconds);
  const auto [b1, t1] = ticks();
  return t1 > t0 ? (b1 - b0) / (t1 - t0) : 0;
}

}  // namespace

TEST(Heat, ABusyMachineMakesHimHotAndHeCoolsWhenItStops) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string config = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(config);
  std::ofstream(config + "/defaults.json") << R"({"trait_jumpiness": 0, "trait_climbing": 0, "trait_balloon": 0})";
  auto app = desk.launch({"--log-stderr", "--seed", "3"});
  ASSERT_TRUE(app->waitForLine("settings applied", 20)) << app->log().joined();

  // He cools down only once the machine has little else to do; on one that
  // is already busy with other work the cooling cannot be shown.
  const double before = busyShare(2);
  if (before > 0.4) GTEST_SKIP() << "the machine is already " << static_cast<int>(100 * before) << "% busy";

  // A busy loop on every processor.
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  std::vector<e2e::Process*> loops;
  for (unsigned i = 0; i < cores; ++i) loops.push_back(&desk.spawn({"sh", "-c", "while :; do :; done"}));
  const std::size_t start = app->log().size();
  // The load averages over some 12 s and his heat follows over 3 s: warm
  // after about 13 s, hot after about 20 s.
  const auto warm = app->log().waitForIndex(R"(warming up: CPU [0-9]+% now, [0-9]+% lately, thermal \w+ \|)", 60, start);
  ASSERT_TRUE(warm) << app->log().joined();
  const auto hot = app->log().waitForIndex(R"(hot: CPU [0-9]+% now, [0-9]+% lately, thermal \w+ \|)", 60, *warm);
  EXPECT_TRUE(hot) << app->log().joined();
  for (e2e::Process* loop : loops) loop->stop(1);
  // It falls faster than it rose.
  EXPECT_TRUE(app->log().waitForIndex(R"(cool again: CPU [0-9]+% now, [0-9]+% lately, thermal \w+ \|)", 60,
                                      hot ? *hot : *warm))
      << app->log().joined();
}
