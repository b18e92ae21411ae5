// He lives under other window managers as under openbox: under fluxbox,
// icewm and xfwm4 (with its own compositor) he walks, rides a window that is
// moved, and his icon shows in the tray; under i3, whose bar reserves its
// strip without the window manager publishing a work area, the bar is his
// dock and he stands on it rather than walking behind it.

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

#include "e2e/harness.h"
#include "e2e/own_windows.h"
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

// His settings with nothing to tempt him off the window he is on (no
// curiosity, jumps, climbs, balloon, webs, skating, shyness or wind) and
// `more` members besides.
void writeCalmDefaults(const Desktop& desk, const std::string& more) {
  const std::string dir = desk.home() + "/config/mossbit";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/defaults.json")
      << R"({"trait_curiosity": 0, "trait_jumpiness": 0, "trait_climbing": 0, "trait_balloon": 0,)"
      << R"( "trait_webs": 0, "trait_skating": 0, "trait_shyness": 0, "env_wind": 0, )" << more << "}";
}

// Takes him where a screenshot shows him standing on a bar whose top is the
// row `bar`, carries him over the window whose top is the row `top` (at
// `dropX`, else straight up) and lets go 60 rows above it. Pressed at once,
// before a pointer resting on him startles him away; he may walk off between
// the screenshot and the press, so up to five times. The index just past
// the line of his landing; none when he never landed.
std::optional<std::size_t> carriedOffTheBar(const Desktop& desk, e2e::App& app, const std::string& shotName, int bar,
                                            std::optional<int> dropX, int top) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const auto onBar = shownOn(desk, shotName, bar);
    if (!onBar) return std::nullopt;
    // Above the bar only: his tray icon sits in it.
    const e2e::Box him = e2e::coralBox(*onBar, 0, bar - 80, onBar->width, bar - 2);
    const int grabX = (him.minX + him.maxX) / 2, grabY = (him.minY + him.maxY) / 2;
    const std::string x = std::to_string(dropX.value_or(grabX));
    const std::size_t beforeCarry = app.log().size();
    if (desk.xdotool({"mousemove", std::to_string(grabX), std::to_string(grabY), "mousedown", "1", "sleep", "0.2",
                      "mousemove", x, std::to_string(top - 80), "sleep", "0.2", "mousemove", x,
                      std::to_string(top - 60), "sleep", "0.2", "mouseup", "1", "mousemove", "5", "5"}) != 0)
      return std::nullopt;
    if (auto landed = app.log().waitForIndex("^(land on window|dropped onto a ledge)", 5, beforeCarry)) return landed;
  }
  return std::nullopt;
}

// The bottom of the work area, in root pixels; none while it reaches the
// screen's bottom or is not published.
std::optional<int> workAreaBottom(const Desktop& desk) {
  const std::string out = desk.runCommand({"xprop", "-root", "_NET_WORKAREA"}).out;
  std::smatch m;
  static const std::regex area(R"(= (-?[0-9]+), (-?[0-9]+), ([0-9]+), ([0-9]+))");
  if (!std::regex_search(out, m, area)) return std::nullopt;
  const int bottom = std::stoi(m[2]) + std::stoi(m[4]);
  if (bottom >= kScreenHeight) return std::nullopt;
  return bottom;
}

struct WindowManager {
  const char* name;
  bool ownTray;  // a tray of its own; otherwise trayer stands in
  bool ownBar;   // a bar of its own along the bottom, which is his dock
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
  // Keen to walk, and nothing to tempt him off the one terminal.
  writeCalmDefaults(desk, R"("trait_bravery": 0, "trait_laziness": 0, "trait_grip": 0)");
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
  std::size_t walkFrom = 0;
  if (wm.ownBar) {
    const auto bar = workAreaBottom(desk);
    ASSERT_TRUE(bar) << wm.name << " reserves no strip along the bottom";
    // A bar of the window manager's own (icewm's taskbar, fluxbox's toolbar)
    // shows in front of the terminal along the bottom: its top is in sight
    // too, and as his dock it is where he starts. He is carried up and let go
    // above the terminal.
    ASSERT_TRUE(loggedAt(*app, kScreenHeight - *bar, 0, 1)) << app->log().joined();
    const auto landed = carriedOffTheBar(desk, *app, wm.name + std::string("-on-bar"), *bar, std::nullopt, f->y);
    ASSERT_TRUE(landed) << app->log().joined();
    ASSERT_TRUE(loggedAt(*app, kScreenHeight - f->y, *landed - 1, 10)) << app->log().joined();
    walkFrom = *landed;
  } else {
    ASSERT_TRUE(loggedAt(*app, kScreenHeight - f->y, 0, 1)) << app->log().joined();
  }
  ASSERT_TRUE(shownOn(desk, wm.name + std::string("-start"), f->y)) << app->log().joined();

  // He walks: a walk begins, and a later line finds him elsewhere.
  const auto walk = app->log().waitForIndex("^walk pace=", 30, walkFrom);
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
                         ::testing::Values(WindowManager{"fluxbox", true, true}, WindowManager{"icewm", true, true},
                                           WindowManager{"xfwm4", false, false}),
                         [](const ::testing::TestParamInfo<WindowManager>& info) { return info.param.name; });

// He stands on a terminal across the screen, his Settings window opened and
// closed again (as a new user closes the welcome); then ten new windows open
// one after another. After each his panel stands above the terminal he is on
// (and so above every window under it). icewm restacks all it manages under
// a window of its own at the top: a window of his left under that (as under
// his Settings window) was carried to the very bottom by the first new window.
struct StackUnder : ::testing::TestWithParam<WindowManager> {};

TEST_P(StackUnder, NewWindowsNeverLeaveHimUnderTheWindowHeStandsOn) {
  const WindowManager wm = GetParam();
  Desktop desk(e2e::under(wm.name));
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeCalmDefaults(desk, R"("trait_laziness": 1, "settingsPane": "general")");
  // Across the screen, over the ground (or the bar) he starts on; and one
  // more out of the way, as xfwm4 lists the stacking of its windows only
  // from a second one on.
  auto floor = desk.openXterm(0, 480, 1280, 240, "floor");
  ASSERT_FALSE(floor.id.empty());
  auto corner = desk.openXterm(20, 40, 200, 100, "corner");
  ASSERT_FALSE(corner.id.empty());
  const auto f = e2e::frameOf(desk, floor.id);
  ASSERT_TRUE(f);
  auto app = desk.launchNamed({"--log-stderr", "--seed", "7"});
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  const auto bar = workAreaBottom(desk);
  ASSERT_EQ(bar.has_value(), wm.ownBar) << "the strip along the bottom";
  const auto landed =
      carriedOffTheBar(desk, *app, wm.name + std::string("-stack-start"), bar.value_or(kScreenHeight), std::nullopt, f->y);
  ASSERT_TRUE(landed) << app->log().joined();
  ASSERT_TRUE(loggedAt(*app, kScreenHeight - f->y, *landed - 1, 10)) << app->log().joined();
  const std::string panel = e2e::hisPanel(desk);
  ASSERT_FALSE(panel.empty()) << app->log().joined();
  const std::string settings = e2e::opened(*app, desk, "settings");
  ASSERT_FALSE(settings.empty()) << app->log().joined();
  ASSERT_TRUE(e2e::below(desk, panel, settings)) << e2e::stackDump(desk, {{"panel", panel}, {"settings", settings}});
  ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-c", settings}).status, 0);
  ASSERT_TRUE(waitUntil([&] { return e2e::hisWindow(desk, "Mossbit Settings").empty(); }, 5));

  std::vector<std::string> faults;
  std::vector<e2e::Xterm> opened;
  for (int attempt = 1; attempt <= 10; ++attempt) {
    SCOPED_TRACE("window " + std::to_string(attempt));
    opened.push_back(desk.openXterm(60 + 90 * attempt, 80 + 25 * attempt, 360, 200, "new " + std::to_string(attempt)));
    ASSERT_FALSE(opened.back().id.empty());
    if (!e2e::below(desk, floor.id, panel, 3)) {
      faults.push_back("window " + std::to_string(attempt) + ": " +
                       e2e::stackDump(desk, {{"terminal", floor.id}, {"panel", panel}, {"new", opened.back().id}}));
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " of 10 new windows left him under his terminal under " << wm.name
                              << ":\n"
                              << e2e::listed(faults) << desk.runCommand({"xwininfo", "-root", "-children"}).out;
  EXPECT_EQ(app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, StackUnder,
                         ::testing::Values(WindowManager{"icewm", true, true}, WindowManager{"openbox", false, false},
                                           WindowManager{"xfwm4", false, false},
                                           WindowManager{"fluxbox", true, true}),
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
  // On the dock's top, which is the bar's own drawn top.
  EXPECT_EQ(e2e::numberIn(*start, R"( y=(-?[0-9]+))"), kScreenHeight - g->y) << *start;
}

// i3 names no frame extents, yet it draws a title bar above each window in
// the frame it took the window into: the title bar is part of the window.
// Carried over a floating calculator and let go, he lands on its title bar's
// top, not on the calculator below the title.
TEST(WindowManagers, UnderI3HeStandsOnAFloatingWindowsTitleBar) {
  Desktop::Options o;
  o.windowManagerName = "i3";
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  // Nothing to tempt him off the calculator once he is there.
  writeCalmDefaults(desk, R"("trait_laziness": 1)");
  desk.spawn({"xcalc"});
  std::string calc;
  ASSERT_EQ(desk.xdotool({"search", "--sync", "--onlyvisible", "--class", "^XCalc$"}, &calc), 0);
  calc = calc.substr(0, calc.find('\n'));
  ASSERT_EQ(desk.runCommand({"i3-msg", "[id=" + calc +
                                           "] floating enable, resize set 260 px 300 px, move position 500 px 350 px"})
                .status,
            0);
  std::optional<e2e::WindowGeometry> frame, client;
  ASSERT_TRUE(waitUntil(
      [&] {
        frame = e2e::frameOf(desk, calc);
        client = e2e::outerOf(desk, calc);
        return frame && client && frame->x == 500 && frame->y == 350;
      },
      5));
  ASSERT_EQ(desk.runCommand({"xprop", "-id", calc, "_NET_FRAME_EXTENTS"}).out.find("CARDINAL"), std::string::npos)
      << "i3 names frame extents now: this test no longer shows what it is for";
  ASSERT_GE(client->y - frame->y, 12) << "no title bar above the calculator";

  auto app = desk.launch({"--log-stderr", "--seed", "5"});
  const auto start = app->waitForLine(kStartLine, 15);
  ASSERT_TRUE(start) << app->log().joined();
  const int feet = kScreenHeight - static_cast<int>(*e2e::numberIn(*start, R"( y=(-?[0-9]+))"));
  const auto landed = carriedOffTheBar(desk, *app, "i3-on-bar", feet, frame->x + frame->width / 2, frame->y);
  ASSERT_TRUE(landed) << app->log().joined();
  EXPECT_NE(app->log().lines()[*landed - 1].find("id=" + calc), std::string::npos) << app->log().joined();
  EXPECT_TRUE(loggedAt(*app, kScreenHeight - frame->y, *landed - 1, 10)) << app->log().joined();
  // Shown with his feet on the title bar's top row (his icon in the bar's
  // tray below is no part of him).
  std::optional<int> lowest;
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto shot = e2e::screenshot(desk, "i3-title-bar");
        const e2e::Box him = shot ? e2e::coralBox(*shot, 0, 0, shot->width, frame->y + 100) : e2e::Box();
        lowest = him.empty() ? std::nullopt : std::optional<int>(him.maxY);
        return lowest && *lowest >= frame->y - 4 && *lowest < frame->y;
      },
      5))
      << "his lowest row " << lowest.value_or(-1) << ", the title bar's top " << frame->y << "\n"
      << app->log().joined();
  EXPECT_EQ(app->quit(), 0);
}

// A bar of the window manager's own along the bottom: icewm's taskbar and
// fluxbox's toolbar are no DOCK windows, yet the work area leaves their strip
// out. The strip is his dock, estimated as wide as the bar, and he starts on
// its top rather than on the screen's bottom behind it.
struct OwnBar {
  const char* name;
  int toolbarPercent;  // fluxbox's toolbar width; 0 leaves the default
};

void PrintTo(const OwnBar& bar, std::ostream* os) { *os << bar.name << " " << bar.toolbarPercent; }

// The window manager started on this desktop, found by its name and display.
std::optional<pid_t> windowManagerPid(const Desktop& desk, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string comm;
    std::getline(std::ifstream(entry.path() / "comm"), comm);
    if (comm != name) continue;
    std::ifstream environ(entry.path() / "environ");
    for (std::string var; std::getline(environ, var, '\0');)
      if (var == "DISPLAY=" + desk.display()) return static_cast<pid_t>(std::stol(entry.path().filename()));
  }
  return std::nullopt;
}

// The widest mapped top-level window lying in the strip below row `top`, as
// root pixels from its left to its right, border included.
std::optional<std::pair<int, int>> barAcross(const Desktop& desk, int top) {
  std::optional<std::pair<int, int>> widest;
  for (const std::string& id : desk.mappedTopLevels()) {
    const std::string info = desk.runCommand({"xwininfo", "-id", id}).out;
    const auto x = e2e::numberIn(info, R"(Absolute upper-left X:\s+(-?[0-9]+))");
    const auto y = e2e::numberIn(info, R"(Absolute upper-left Y:\s+(-?[0-9]+))");
    const auto w = e2e::numberIn(info, R"(Width:\s+([0-9]+))");
    const auto b = e2e::numberIn(info, R"(Border width:\s+([0-9]+))");
    // xwininfo places the border's outer corner; the width is inside it.
    if (!x || !y || !w || !b || *y < top - 1 || *w <= 50) continue;
    const int left = static_cast<int>(*x), right = static_cast<int>(*x + *w + 2 * *b);
    if (!widest || right - left > widest->second - widest->first) widest = {left, right};
  }
  return widest;
}

struct UnderOwnBar : ::testing::TestWithParam<OwnBar> {};

TEST_P(UnderOwnBar, TheReservedStripIsHisDockAndHeStandsOnTheBarsTop) {
  const OwnBar param = GetParam();
  Desktop::Options o;
  o.windowManagerName = param.name;
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  std::optional<int> top;
  ASSERT_TRUE(waitUntil([&] { return (top = workAreaBottom(desk)).has_value(); }, 15))
      << param.name << " reserves no strip at the bottom: "
      << desk.runCommand({"xprop", "-root", "_NET_WORKAREA"}).out;
  if (param.toolbarPercent) {
    // Fluxbox reads its settings again on SIGUSR2.
    const std::string init = desk.home() + "/.fluxbox/init";
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(init); }, 10));
    std::stringstream text;
    text << std::ifstream(init).rdbuf();
    const std::string setting = "session.screen0.toolbar.widthPercent: " + std::to_string(param.toolbarPercent);
    std::ofstream(init) << std::regex_replace(text.str(), std::regex("session.screen0.toolbar.widthPercent:.*"), "")
                        << "\n" << setting << "\n";  // its last line has no end
    const auto wm = windowManagerPid(desk, param.name);
    ASSERT_TRUE(wm);
    ASSERT_EQ(::kill(*wm, SIGUSR2), 0);
  }
  std::optional<std::pair<int, int>> bar;
  const int wanted = param.toolbarPercent ? 1280 * param.toolbarPercent / 100 : 1280;
  ASSERT_TRUE(waitUntil(
      [&] {
        bar = barAcross(desk, *top);
        return bar && std::abs(bar->second - bar->first - wanted) <= 4;
      },
      10))
      << desk.runCommand({"xwininfo", "-root", "-tree"}).out;
  ASSERT_EQ(workAreaBottom(desk), top);

  auto app = desk.launch({"--log-stderr", "--seed", "5"});
  const auto census = app->waitForLine("census: ", 15);
  ASSERT_TRUE(census) << app->log().joined();
  // He finds no DOCK window: the bar is none.
  ASSERT_NE(census->find("(dock window status=1 "), std::string::npos) << *census;
  EXPECT_NE(census->find("dock estimate [" + std::to_string(bar->first) + ".." + std::to_string(bar->second) + "] ("),
            std::string::npos)
      << *census << "\nthe bar: " << bar->first << ".." << bar->second;
  // Beside a narrower bar the screen's bottom is in sight and he may start
  // there; across the whole width the bar's top is the one place in sight.
  if (!param.toolbarPercent) {
    const auto start = app->waitForLine(kStartLine, 5);
    ASSERT_TRUE(start) << app->log().joined();
    EXPECT_EQ(e2e::numberIn(*start, R"( y=(-?[0-9]+))"), kScreenHeight - *top) << *start;
    EXPECT_TRUE(shownOn(desk, param.name + std::string("-on-bar"), *top)) << app->log().joined();
  }
  EXPECT_EQ(app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, UnderOwnBar,
                         ::testing::Values(OwnBar{"icewm", 0}, OwnBar{"fluxbox", 0}, OwnBar{"fluxbox", 66}),
                         [](const ::testing::TestParamInfo<OwnBar>& info) {
                           return info.param.name +
                                  (info.param.toolbarPercent ? "_" + std::to_string(info.param.toolbarPercent) : "");
                         });

}  // namespace
