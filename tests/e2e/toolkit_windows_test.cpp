// Windows of programs that name no process for them (no _NET_WM_PID: xcalc
// and the other Xaw and Motif programs) are windows like any other: he
// counts them in his census and stands on them.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/harness.h"
#include "e2e/shots.h"

namespace {

using e2e::Desktop;

constexpr int kScreenHeight = 800;

// An xcalc whose window is about `width` x `height` at (x, y), shown and
// settled once this returns; its window id (decimal), empty when it did not show.
std::string openXcalc(Desktop& desk, int x, int y, int width, int height) {
  desk.spawn({"xcalc", "-geometry",
              std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y)});
  std::string out, id;
  if (desk.xdotool({"search", "--sync", "--onlyvisible", "--class", "^XCalc$"}, &out) != 0) return id;
  std::istringstream(out) >> id;
  if (id.empty()) return id;
  std::optional<e2e::WindowGeometry> last;
  e2e::waitUntil(
      [&] {
        const auto g = desk.windowGeometry(id);
        const bool same = g && last && g->x == last->x && g->y == last->y && g->width == last->width &&
                          g->height == last->height;
        last = g;
        return same;
      },
      5);
  return id;
}

// With one xcalc hiding the ground, its top is the one ledge in sight: his
// census counts it and he starts standing on it, drawn above it.
TEST(ToolkitWindows, UnderOpenboxHeCountsAnXcalcAndStandsOnIt) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  // Not shy: a shy one starts on the ground behind the windows.
  const std::string dir = desk.home() + "/config/mossbit";
  ASSERT_EQ(desk.runCommand({"mkdir", "-p", dir}).status, 0);
  ASSERT_EQ(desk.runCommand({"sh", "-c", "printf '{\"trait_shyness\": 0}\\n' > '" + dir + "/defaults.json'"}).status, 0);
  const std::string calc = openXcalc(desk, 0, 480, 1280, 420);
  ASSERT_FALSE(calc.empty());
  ASSERT_FALSE(desk.windowPid(calc)) << "xcalc names its process now: this test no longer shows what it is for";
  const auto f = e2e::frameOf(desk, calc);
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->x <= 0 && f->x + f->width >= 1280 && f->y + f->height >= kScreenHeight)
      << "xcalc does not hide the ground: " << f->x << "," << f->y << " " << f->width << "x" << f->height;

  auto app = desk.launch({"--log-stderr", "--seed", "7"});
  const auto census = app->waitForLine("census: ", 15);
  ASSERT_TRUE(census) << app->log().joined();
  EXPECT_NE(census->find("census: 1 windows, "), std::string::npos) << *census;
  const auto start =
      app->waitForLine(R"(^settings applied \(windows on\) \| \w+ x=(-?[0-9]+) y=(-?[0-9]+))", 5);
  ASSERT_TRUE(start) << app->log().joined();
  const auto y = e2e::numberIn(*start, R"( y=(-?[0-9]+))");
  ASSERT_TRUE(y) << *start;
  EXPECT_NEAR(*y, kScreenHeight - f->y, 1) << app->log().joined();
  // Shown on its top edge: nothing of him is drawn over the calculator.
  EXPECT_TRUE(e2e::standingOn(desk, "xcalc-stands", f->y, kScreenHeight)) << app->log().joined();
  EXPECT_EQ(app->quit(), 0);
}

}  // namespace
