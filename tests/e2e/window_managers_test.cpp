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
    const auto landed =
        e2e::carriedOffTheBar(desk, *app, wm.name + std::string("-on-bar"), *bar, std::nullopt, f->y);
    ASSERT_TRUE(landed) << app->log().joined();
    ASSERT_TRUE(loggedAt(*app, kScreenHeight - f->y, *landed - 1, 10)) << app->log().joined();
    walkFrom = *landed;
  } else {
    ASSERT_TRUE(loggedAt(*app, kScreenHeight - f->y, 0, 1)) << app->log().joined();
  }
  ASSERT_TRUE(e2e::shownOn(desk, wm.name + std::string("-start"), f->y)) << app->log().joined();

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
  EXPECT_TRUE(e2e::shownOn(desk, wm.name + std::string("-rode"), f->y)) << app->log().joined();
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

// Where i3bar shows, once it does (root pixels); none when it does not
// within 15 s.
std::optional<e2e::WindowGeometry> i3Bar(const Desktop& desk) {
  std::string bar;
  if (!waitUntil(
          [&] {
            std::istringstream(desk.runCommand({"xdotool", "search", "--onlyvisible", "--class", "i3bar"}).out) >> bar;
            return !bar.empty();
          },
          15))
    return std::nullopt;
  return desk.windowGeometry(bar);
}

// xfwm4 publishes no stacking list until a second client maps: its client
// list stands in for it, and a terminal alone on the desktop is walked on.
TEST(WindowManagers, UnderXfwm4ATerminalAloneIsSeenAndStoodOn) {
  Desktop::Options o;
  o.windowManagerName = "xfwm4";
  o.compositor = false;  // it composites itself
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeCalmDefaults(desk, R"("trait_laziness": 1)");
  // Across the whole width, hiding the ground: its top is the one ledge in sight.
  auto floor = desk.openXterm(0, 480, 1280, 420, "floor");
  ASSERT_FALSE(floor.id.empty());
  const auto f = e2e::frameOf(desk, floor.id);
  ASSERT_TRUE(f);
  ASSERT_NE(desk.runCommand({"xprop", "-root", "_NET_CLIENT_LIST"}).out.find("# 0x"), std::string::npos);
  ASSERT_NE(desk.runCommand({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}).out.find("not found"), std::string::npos)
      << "xfwm4 publishes its stacking list for one client now: this test no longer shows what it is for";

  auto app = desk.launch({"--log-stderr", "--seed", "7"});
  const auto census = app->waitForLine("^census: ", 15);
  ASSERT_TRUE(census) << app->log().joined();
  EXPECT_NE(census->find("census: 1 windows, "), std::string::npos) << *census;
  const auto start = app->waitForLine(kStartLine, 5);
  ASSERT_TRUE(start) << app->log().joined();
  EXPECT_EQ(e2e::numberIn(*start, R"( y=(-?[0-9]+))"), kScreenHeight - f->y) << *start;
  EXPECT_TRUE(shownOn(desk, "xfwm4-alone", f->y)) << app->log().joined();
  EXPECT_EQ(app->quit(), 0);
}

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
  const auto g = i3Bar(desk);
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

// i3 takes its bar away while a window is full screen and maps it again
// after. Standing on the bar while a terminal goes full screen for a moment
// and back, five times over, he is back where he was, on the bar's top:
// never lost there, falling through it or drawn sunk into it.
TEST(WindowManagers, UnderI3BackFromFullScreenHeIsOnTheBarsTopAgain) {
  Desktop::Options o;
  o.windowManagerName = "i3";
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeCalmDefaults(desk, R"("trait_laziness": 1)");
  const auto film = e2e::startXterm(desk, "film", "80x20+100+100");
  ASSERT_FALSE(film.id.empty());
  const auto bar = i3Bar(desk);
  ASSERT_TRUE(bar) << desk.runCommand({"xwininfo", "-root", "-tree"}).out;

  auto app = desk.launch({"--log-stderr", "--seed", "5", "--census-period", "1"});
  const auto start = app->waitForLine(kStartLine, 15);
  ASSERT_TRUE(start) << app->log().joined();
  ASSERT_EQ(e2e::numberIn(*start, R"( y=(-?[0-9]+))"), kScreenHeight - bar->y) << *start;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("full screen " + std::to_string(i + 1));
    std::size_t mark = app->log().size();
    ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-r", film.id, "-b", "add,fullscreen"}).status, 0);
    ASSERT_TRUE(app->waitForLine(R"(^full-screen app, hiding \|)", 10, mark)) << app->log().joined();
    // A film is watched for a while: long enough for him to look at the
    // desktop without its bar.
    e2e::sleepFor(2);
    mark = app->log().size();
    ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-r", film.id, "-b", "remove,fullscreen"}).status, 0);
    const auto back = app->log().waitForIndex(R"(^full-screen over, back \|)", 10, mark);
    ASSERT_TRUE(back) << app->log().joined();
    // Two census lines after, at his place on the bar all along.
    const auto census = app->log().waitForIndex("^census: ", 5, *back);
    ASSERT_TRUE(census && app->log().waitForIndex("^census: ", 5, *census)) << app->log().joined();
    for (const auto& line : app->log().matching(" y=", *back - 1))
      ASSERT_EQ(e2e::numberIn(line, R"( y=(-?[0-9]+) )"), kScreenHeight - bar->y) << line << "\n"
                                                                                  << app->log().joined();
    EXPECT_TRUE(shownOn(desk, "i3-back-from-full-screen", bar->y)) << app->log().joined();
  }
  EXPECT_EQ(app->quit(), 0);
}

// Held while a window goes full screen, he is let go as he hides: his panel
// loses the pointer then, and the release goes elsewhere. Back from full
// screen he drops as after any release, whether the button came up while he
// was hidden or after it ended; he is never left hanging in mid-air as held.
// Two holds of each kind in one session.
struct HeldThroughFullScreen : ::testing::TestWithParam<const char*> {};

TEST_P(HeldThroughFullScreen, HeIsLetGoAndDropsWhenItEnds) {
  const std::string wm = GetParam();
  Desktop::Options o;
  o.windowManagerName = wm;
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeCalmDefaults(desk, R"("trait_laziness": 1)");
  auto film = desk.openXterm(200, 150, 500, 300, "film");
  ASSERT_FALSE(film.id.empty());
  auto app = desk.launch({"--log-stderr", "--seed", "5"});
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  // He starts on icewm's taskbar, or on the screen's bottom.
  const int floor = workAreaBottom(desk).value_or(kScreenHeight);
  const auto wmctrl = [&](const char* change) {
    return desk.runCommand({"wmctrl", "-i", "-r", film.id, "-b", change}).status;
  };
  for (const bool releasedWhileHidden : {true, false, true, false}) {
    SCOPED_TRACE(releasedWhileHidden ? "released while hidden" : "released after");
    const auto middle = e2e::middleOfHim(desk, wm + "-held", floor);
    ASSERT_TRUE(middle) << app->log().joined();
    const auto [x, y] = *middle;
    const std::size_t mark = app->log().size();
    // Taken up at once, before a pointer resting on him startles him away,
    // and held for a while.
    auto& hand = desk.spawn({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1", "sleep",
                             "0.2", "mousemove", std::to_string(x), std::to_string(y - 150), "sleep", "3", "mouseup",
                             "1", "mousemove", "5", "5"});
    ASSERT_TRUE(waitUntil(
        [&] {
          const auto shot = e2e::screenshot(desk, wm + "-lifted");
          const e2e::Box him = shot ? e2e::coralBox(*shot, 0, 0, shot->width, floor - 2) : e2e::Box();
          return !him.empty() && him.maxY < floor - 100;
        },
        2))
        << "not taken up\n" << app->log().joined();
    ASSERT_EQ(wmctrl("add,fullscreen"), 0);
    ASSERT_TRUE(app->waitForLine(R"(^full-screen app, hiding \|)", 5, mark)) << app->log().joined();
    ASSERT_TRUE(hand.running()) << "let go before he hid";
    if (releasedWhileHidden) {
      ASSERT_TRUE(hand.wait(5));
    }
    ASSERT_EQ(wmctrl("remove,fullscreen"), 0);
    const auto back = app->log().waitForIndex(R"(^full-screen over, back \|)", 5, mark);
    ASSERT_TRUE(back) << app->log().joined();
    if (!releasedWhileHidden) {
      ASSERT_TRUE(hand.running()) << "let go before he showed again";
      ASSERT_TRUE(hand.wait(5));
    }
    EXPECT_TRUE(app->log().waitForIndex("^land on ", 5, *back)) << app->log().joined();
    EXPECT_TRUE(app->log().matching(R"(\| dragged )", *back).empty()) << app->log().joined();
  }
  EXPECT_EQ(app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, HeldThroughFullScreen, ::testing::Values("openbox", "icewm"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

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
  const auto landed =
      e2e::carriedOffTheBar(desk, *app, "i3-on-bar", feet, frame->x + frame->width / 2, frame->y);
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

// i3 draws the tabs of a tabbed or stacked container in a row above its
// windows' frames: the row is the top of each of those windows. Below a
// terminal, a container of two tabs, or of three stacked, and he is carried
// off the bar over it and let go: he lands on the row's top, not inside it.
struct TabbedLayout {
  const char* layout;  // i3's name for it
  int windows;
  int rows;  // of tabs: one for all the tabs, one a window stacked
};

void PrintTo(const TabbedLayout& l, std::ostream* os) { *os << l.layout << " " << l.windows; }

// The mapped top-level window that ends right above `frame`, as wide as it
// is, in root pixels; none when there is none.
std::optional<e2e::WindowGeometry> rowAbove(const Desktop& desk, const e2e::WindowGeometry& frame) {
  for (const std::string& id : desk.mappedTopLevels()) {
    const auto g = e2e::outerOf(desk, id);
    if (g && g->x == frame.x && g->width == frame.width && g->y + g->height == frame.y) return g;
  }
  return std::nullopt;
}

struct UnderI3Layout : ::testing::TestWithParam<TabbedLayout> {};

TEST_P(UnderI3Layout, HeStandsOnTheTopOfTheTabsNotInsideThem) {
  const TabbedLayout param = GetParam();
  Desktop::Options o;
  o.windowManagerName = "i3";
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeCalmDefaults(desk, R"("trait_laziness": 1)");
  const auto i3 = [&](const std::string& command) { return desk.runCommand({"i3-msg", command}).status; };
  // A terminal above, split off below it a container with the layout, and
  // its windows in it.
  ASSERT_FALSE(e2e::startXterm(desk, "upper", "80x20+0+0").id.empty());
  ASSERT_EQ(i3("split v"), 0);
  std::vector<std::string> ids;
  for (int i = 0; i < param.windows; ++i) {
    ids.push_back(e2e::startXterm(desk, "tab" + std::to_string(i), "80x20+0+0").id);
    ASSERT_FALSE(ids.back().empty());
    if (i == 0) {
      ASSERT_EQ(i3(std::string("split v, layout ") + param.layout), 0);
    }
  }
  std::optional<e2e::WindowGeometry> frame, row;
  ASSERT_TRUE(waitUntil(
      [&] {
        frame = e2e::frameOf(desk, ids.back());
        row = frame ? rowAbove(desk, *frame) : std::nullopt;
        return row && row->height >= 12 * param.rows && frame->y > 300;
      },
      5))
      << desk.runCommand({"xwininfo", "-root", "-tree"}).out;
  const int top = row->y;
  const auto bar = i3Bar(desk);
  ASSERT_TRUE(bar);

  auto app = desk.launch({"--log-stderr", "--seed", "5"});
  const auto start = app->waitForLine(kStartLine, 15);
  ASSERT_TRUE(start) << app->log().joined();
  ASSERT_EQ(e2e::numberIn(*start, R"( y=(-?[0-9]+))"), kScreenHeight - bar->y) << *start;
  const auto landed = e2e::carriedOffTheBar(desk, *app, std::string("i3-") + param.layout, bar->y,
                                       frame->x + frame->width / 2, top);
  ASSERT_TRUE(landed) << app->log().joined();
  EXPECT_TRUE(loggedAt(*app, kScreenHeight - top, *landed - 1, 5))
      << "the row of tabs spans " << top << ".." << frame->y - 1 << "\n"
      << app->log().joined();
  // Shown with his feet on the row's top (his icon in the bar is no part of him).
  std::optional<int> lowest;
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto shot = e2e::screenshot(desk, std::string("i3-on-") + param.layout);
        const e2e::Box him = shot ? e2e::coralBox(*shot, 0, 0, shot->width, bar->y - 2) : e2e::Box();
        lowest = him.empty() ? std::nullopt : std::optional<int>(him.maxY);
        return lowest && *lowest >= top - 4 && *lowest < top;
      },
      5))
      << "his lowest row " << lowest.value_or(-1) << ", the row of tabs' top " << top << "\n"
      << app->log().joined();
  EXPECT_EQ(app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, UnderI3Layout,
                         ::testing::Values(TabbedLayout{"tabbed", 2, 1}, TabbedLayout{"stacking", 3, 3}),
                         [](const ::testing::TestParamInfo<TabbedLayout>& info) {
                           return std::string(info.param.layout);
                         });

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
    EXPECT_TRUE(e2e::shownOn(desk, param.name + std::string("-on-bar"), *top)) << app->log().joined();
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
