// He lives under other window managers as under openbox: under fluxbox,
// icewm and xfwm4 (with its own compositor) he walks, rides a window that is
// moved, and his icon shows in the tray; under i3, whose bar reserves its
// strip without the window manager publishing a work area, the bar is his
// dock and he stands on it rather than walking behind it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/harness.h"
#include "e2e/shots.h"

namespace {

using e2e::Desktop;
using e2e::waitUntil;

constexpr int kScreenHeight = 800;
const char* kStartLine = R"(^settings applied \(windows on\) \| \w+ x=(-?[0-9]+) y=(-?[0-9]+))";

// Whether an icon window of his is held by a tray: inside another window
// (never a child of the root) and shown.
bool trayIconShown(const Desktop& desk) {
  std::istringstream ids(desk.runCommand({"xdotool", "search", "--classname", "mossbit"}).out);
  for (std::string id; ids >> id;) {
    const std::string info = desk.runCommand({"xwininfo", "-tree", "-id", id}).out;
    const std::string stats = desk.runCommand({"xwininfo", "-id", id}).out;
    const auto w = e2e::numberIn(stats, R"(Width:\s+([0-9]+))");
    const auto h = e2e::numberIn(stats, R"(Height:\s+([0-9]+))");
    const bool embedded = info.find("Parent window id:") != std::string::npos &&
                          info.find("(the root window)", info.find("Parent window id:")) == std::string::npos;
    const bool small = w && h && *w <= 64 && *h <= 64;
    const bool shown = stats.find("Map State: IsViewable") != std::string::npos;
    if (embedded && small && shown) return true;
  }
  return false;
}

// A screenshot that shows him on the edge at row `top`: his body just above
// it and his feet at it. What lies below is not looked at: title bars there
// show the terminal's icon in colours like his, and the tray his own icon.
std::optional<e2e::Shot> shownOn(const Desktop& desk, const std::string& name, int top) {
  for (int i = 0; i < 8; ++i) {
    auto s = e2e::screenshot(desk, name);
    if (s) {
      const e2e::Box him = e2e::coralBox(*s, 0, top - 80, s->width, top + 3);
      if (!him.empty() && him.maxY >= top - 12 && s->coralIn(0, top - 80, s->width, top + 3) >= 200) return s;
    }
    e2e::sleepFor(0.5);
  }
  return std::nullopt;
}

// Whether a line of his log from `from` on finds him at height `y` (points).
bool loggedAt(e2e::App& app, double y, std::size_t from, double seconds) {
  return waitUntil(
      [&] {
        for (const auto& line : app.log().matching(" y=", from)) {
          const auto at = e2e::numberIn(line, R"( y=(-?[0-9]+) )");
          if (at && std::abs(*at - y) <= 1) return true;
        }
        return false;
      },
      seconds);
}

struct WindowManager {
  const char* name;
  bool ownTray;  // a tray of its own; otherwise trayer stands in
};

void PrintTo(const WindowManager& wm, std::ostream* os) { *os << wm.name; }

struct UnderWindowManager : ::testing::TestWithParam<WindowManager> {};

TEST_P(UnderWindowManager, HeWalksRidesAMovedWindowAndShowsHisTrayIcon) {
  const WindowManager wm = GetParam();
  Desktop::Options o;
  o.windowManagerName = wm.name;
  o.compositor = wm.name != std::string("xfwm4");  // it composites itself
  o.tray = !wm.ownTray;
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  {
    // Keen to walk, and nothing to tempt him off the one terminal.
    const std::string dir = desk.home() + "/config/mossbit";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/defaults.json")
        << R"({"trait_curiosity": 0, "trait_jumpiness": 0, "trait_climbing": 0, "trait_balloon": 0,)"
        << R"( "trait_webs": 0, "trait_skating": 0, "trait_shyness": 0, "trait_bravery": 0, "trait_laziness": 0,)"
        << R"( "trait_grip": 0, "env_wind": 0})";
  }
  // A terminal across the whole width that hides the ground: its top is the
  // one ledge in sight, and he starts there.
  auto floor = desk.openXterm(0, 480, 1280, 420, "floor");
  ASSERT_FALSE(floor.id.empty());
  const auto offset = e2e::moveOffset(desk, floor.id);
  ASSERT_TRUE(offset);
  auto f = e2e::frameOf(desk, floor.id);
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->x <= 0 && f->x + f->width >= 1280 && f->y + f->height >= kScreenHeight)
      << "the window manager keeps the terminal off the screen's edges: " << f->x << "," << f->y << " "
      << f->width << "x" << f->height;

  auto app = desk.launch({"--log-stderr", "--seed", "7"});
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  ASSERT_TRUE(loggedAt(*app, kScreenHeight - f->y, 0, 1)) << app->log().joined();
  ASSERT_TRUE(shownOn(desk, wm.name + std::string("-start"), f->y)) << app->log().joined();

  // He walks: a walk begins, and a later line finds him elsewhere.
  const auto walk = app->log().waitForIndex("^walk pace=", 30);
  ASSERT_TRUE(walk) << app->log().joined();
  const auto walkX = e2e::numberIn(app->log().lines()[*walk - 1], R"( x=(-?[0-9]+) )");
  ASSERT_TRUE(walkX);
  EXPECT_TRUE(waitUntil(
      [&] {
        for (const auto& line : app->log().matching(" x=", *walk)) {
          const auto x = e2e::numberIn(line, R"( x=(-?[0-9]+) )");
          if (x && std::abs(*x - *walkX) >= 20) return true;
        }
        return false;
      },
      20))
      << app->log().joined();

  // He rides it: moved slowly by another program, 90 pixels up.
  const std::size_t before = app->log().size();
  const int top = f->y;
  f = e2e::moveFrameSlowly(desk, floor.id, *offset, 0, -90);
  ASSERT_TRUE(f);
  ASSERT_NEAR(f->y, top - 90, 4) << "the window manager did not move the terminal";
  EXPECT_TRUE(loggedAt(*app, kScreenHeight - f->y, before, 20)) << app->log().joined();
  EXPECT_TRUE(shownOn(desk, wm.name + std::string("-rode"), f->y)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("land on|fall cause|surfing", before).empty()) << app->log().joined();

  // His icon sits in the tray.
  EXPECT_TRUE(waitUntil([&] { return trayIconShown(desk); }, 20))
      << desk.runCommand({"xwininfo", "-root", "-tree"}).out << app->log().joined();
  EXPECT_TRUE(app->log().matching("no system tray").empty()) << app->log().joined();
  EXPECT_EQ(app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, UnderWindowManager,
                         ::testing::Values(WindowManager{"fluxbox", true}, WindowManager{"icewm", true},
                                           WindowManager{"xfwm4", false}),
                         [](const ::testing::TestParamInfo<WindowManager>& info) { return info.param.name; });

// i3 leaves its bar out of its client list and publishes no work area: the
// bar still ends the screen's visible part, it is his dock, and he starts on
// it (the ground behind it is out of sight).
TEST(WindowManagers, UnderI3HeStandsOnTheBarNotBehindIt) {
  Desktop::Options o;
  o.windowManagerName = "i3";
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  std::string bar;
  ASSERT_TRUE(waitUntil(
      [&] {
        std::istringstream(desk.runCommand({"xdotool", "search", "--onlyvisible", "--class", "i3bar"}).out) >> bar;
        return !bar.empty();
      },
      15));
  const auto g = desk.windowGeometry(bar);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->y + g->height, kScreenHeight) << "i3bar is not along the bottom";
  ASSERT_EQ(desk.runCommand({"xprop", "-root", "_NET_WORKAREA"}).out.find("CARDINAL"), std::string::npos)
      << "i3 publishes a work area now: this test no longer shows what it is for";

  auto app = desk.launch({"--log-stderr", "--seed", "5"});
  const auto census = app->waitForLine("census: ", 15);
  ASSERT_TRUE(census) << app->log().joined();
  EXPECT_NE(census->find("dock dock [0..1280] ("), std::string::npos) << *census;
  const auto start = app->waitForLine(kStartLine, 5);
  ASSERT_TRUE(start) << app->log().joined();
  // On the dock's top, which reaches 4 points above the bar.
  EXPECT_EQ(e2e::numberIn(*start, R"( y=(-?[0-9]+))"), kScreenHeight - g->y + 4) << *start;
}

}  // namespace
