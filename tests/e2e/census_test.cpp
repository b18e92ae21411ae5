// His census of the desktop on a real X server: the windows he counts, the
// ledges he can stand on, and a dock at the bottom of the screen.
//
// The census line is written at start and then once a period (half a minute
// unless told otherwise), and its ledge count is that of the census before
// it; the test that needs later lines asks for one every two seconds.

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace {

using e2e::Desktop;

const char* kCensus = "census: ";

TEST(Census, CountsTheTerminalsAndTheirLedgesAndATerminalOpenedLater) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto a = desk.openXterm(100, 300, 400, 250, "left");
  auto b = desk.openXterm(700, 300, 400, 250, "right");
  ASSERT_FALSE(a.id.empty());
  ASSERT_FALSE(b.id.empty());

  auto app = desk.launch({"--log-stderr", "--seed", "5", "--census-period", "2"});
  // At start the ledges of the census before are none.
  const auto first = app->waitForLine(kCensus, 15);
  ASSERT_TRUE(first) << app->log().joined();
  EXPECT_NE(first->find("census: 2 windows, 0 window ledges, 0 ladders, no dock ("), std::string::npos) << *first;
  EXPECT_NE(first->find(", walk-on-windows on"), std::string::npos) << *first;

  const auto firstAt = app->log().waitForIndex(kCensus, 1);
  ASSERT_TRUE(firstAt);
  const auto secondAt = app->log().waitForIndex(kCensus, 20, *firstAt);
  ASSERT_TRUE(secondAt) << app->log().joined();
  const std::string second = app->log().lines()[*secondAt - 1];
  EXPECT_NE(second.find("census: 2 windows, 2 window ledges, "), std::string::npos) << second;

  // Lines keep coming while the terminal opens, and the first one after it
  // may still count the ledges of a census without it: wait for the count.
  auto c = desk.openXterm(400, 100, 400, 150, "third");
  ASSERT_FALSE(c.id.empty());
  EXPECT_TRUE(app->waitForLine("census: 3 windows, 3 window ledges, ", 20, *secondAt)) << app->log().joined();
}

// A new window catches his eye at once: with curiosity at its highest he
// takes it as his goal nine times in ten, so a terminal that does not is
// closed and another opened, up to four times.
TEST(Census, ANewTerminalCatchesHisEyeWithinASecond) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string dir = desk.home() + "/config/mossbit";
  ASSERT_EQ(desk.runCommand({"mkdir", "-p", dir}).status, 0);
  ASSERT_EQ(desk.runCommand({"sh", "-c", "printf '{\"trait_curiosity\": 1.0}\\n' > '" + dir + "/defaults.json'"}).status,
            0);
  auto a = desk.openXterm(100, 300, 400, 250);
  ASSERT_FALSE(a.id.empty());
  auto app = desk.launch({"--log-stderr", "--seed", "5"});
  ASSERT_TRUE(app->waitForLine(kCensus, 15)) << app->log().joined();
  e2e::sleepFor(0.5);

  bool noticed = false;
  for (int attempt = 0; attempt < 4 && !noticed; ++attempt) {
    const std::size_t from = app->log().size();
    auto t = desk.openXterm(700, 250, 400, 200);
    ASSERT_FALSE(t.id.empty());
    noticed = app->waitForLine("goal -> window id=" + t.id + " ", 1.0, from).has_value();
    if (!noticed) t.process->stop();
  }
  EXPECT_TRUE(noticed) << app->log().joined();
}

// A dock along the bottom is his dock whether it reserves its strip (a
// strut the window manager leaves out of the work area) or not, as Xfce's
// launcher panel does not.
TEST(Census, ABottomDockWindowIsHisDockWithOrWithoutAStrut) {
  for (const char* strut : {"48", "0"}) {
    Desktop desk;
    ASSERT_TRUE(desk.ok()) << desk.error();
    const std::string helper = std::string(MOSSBIT_BINARY_DIR) + "/mossbit-e2e-window";
    auto& dock = desk.spawn({helper, "dock", "240", "752", "800", "48", strut}, {}, true);
    ASSERT_TRUE(dock.out().waitForLine("^ready", 5));
    auto term = desk.openXterm(100, 200, 400, 250);
    ASSERT_FALSE(term.id.empty());

    auto app = desk.launch({"--log-stderr", "--seed", "5"});
    const auto line = app->waitForLine(kCensus, 15);
    ASSERT_TRUE(line) << app->log().joined();
    EXPECT_NE(line->find("census: 1 windows, "), std::string::npos) << "strut " << strut << ": " << *line;
    EXPECT_NE(line->find("dock dock [240..1040] ("), std::string::npos) << "strut " << strut << ": " << *line;
  }
}

}  // namespace
