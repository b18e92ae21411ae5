// His own windows on real window managers: the Settings and Timers windows
// and his messages stand in front of his panel, his messages in front of
// his other windows; the Settings window comes to the desktop the user is
// on; with one of his windows active his menu offers no keep-off target;
// every window of his names the program's icon.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shots.h"

namespace {

using e2e::Desktop;
using e2e::waitUntil;

const char* kStarted = R"(^settings applied \(windows on\))";

// He keeps still: the keyboard stays with the windows, and he stays on the ground.
void writeStillSettings(const Desktop& desk) {
  const std::string dir = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/defaults.json")
      << R"({"trait_curiosity": 0, "trait_jumpiness": 0, "trait_energy": 0, "env_wind": 0, "settingsPane": "general"})";
}

// A shown window of his with this exact title; empty when none is.
std::string hisWindow(const Desktop& desk, const std::string& title) {
  std::istringstream in(desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).out);
  std::string id;
  in >> id;
  return id;
}

std::string waitForWindow(const Desktop& desk, const std::string& title, double seconds = 10) {
  std::string id;
  waitUntil([&] { return !(id = hisWindow(desk, title)).empty(); }, seconds);
  return id;
}

// The root's child holding `window` (the window manager's frame, or the
// window itself), in decimal; empty when it is gone.
std::string rootChild(const Desktop& desk, const std::string& window) {
  int screen = 0;
  xcb_connection_t* c = xcb_connect(desk.display().c_str(), &screen);
  std::string out;
  if (c && !xcb_connection_has_error(c)) {
    auto id = static_cast<xcb_window_t>(std::strtoul(window.c_str(), nullptr, 10));
    for (int depth = 0; depth < 8 && id; ++depth) {
      auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
      if (!tree) break;
      const bool top = tree->parent == tree->root;
      const xcb_window_t parent = tree->parent;
      std::free(tree);
      if (top) {
        out = std::to_string(id);
        break;
      }
      id = parent;
    }
  }
  if (c) xcb_disconnect(c);
  return out;
}

// Where `window` stands among the root's shown children, bottom to top; -1
// when it is not shown.
int level(const Desktop& desk, const std::string& window) {
  const std::string child = rootChild(desk, window);
  const auto tops = desk.mappedTopLevels();
  const auto it = std::find(tops.begin(), tops.end(), child);
  return child.empty() || it == tops.end() ? -1 : static_cast<int>(it - tops.begin());
}

// `lower` is shown below `upper`, both shown, within `seconds`.
bool below(const Desktop& desk, const std::string& lower, const std::string& upper, double seconds = 5) {
  return waitUntil(
      [&] {
        const int l = level(desk, lower), u = level(desk, upper);
        return l >= 0 && u >= 0 && l < u;
      },
      seconds);
}

std::string hisPanel(const Desktop& desk) {
  std::string id;
  waitUntil(
      [&] {
        const auto ids = e2e::creatureWindows(desk);
        if (!ids.empty()) id = ids.front();
        return !ids.empty();
      },
      10);
  return id;
}

std::string stackDump(const Desktop& desk, const std::vector<std::pair<std::string, std::string>>& named) {
  std::ostringstream out;
  for (const auto& [name, id] : named) out << name << " " << id << " at " << level(desk, id) << "; ";
  return out.str();
}

// The window's _NET_WM_ICON holds a picture (xprop prints its sizes).
bool namesAnIcon(const Desktop& desk, const std::string& window) {
  const std::string out = desk.runCommand({"xprop", "-id", window, "_NET_WM_ICON"}).out;
  return out.find("_NET_WM_ICON(CARDINAL)") != std::string::npos && out.find("Icon (16 x 16)") != std::string::npos;
}

// The active window's id, decimal; empty when there is none.
std::string activeWindow(const Desktop& desk) {
  std::istringstream in(desk.runCommand({"xdotool", "getactivewindow"}).out);
  std::string id;
  in >> id;
  return id;
}

struct OwnWindowsUnder : ::testing::TestWithParam<const char*> {
  Desktop::Options options(bool firstRun = false) const {
    Desktop::Options o;
    o.windowManagerName = GetParam();
    o.compositor = o.windowManagerName != "xfwm4";
    o.firstRun = firstRun;
    return o;
  }
};

TEST_P(OwnWindowsUnder, SettingsTimersAndHisMessagesStandInFrontOfHimAndMessagesInFrontOfAll) {
  Desktop desk(options());
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeStillSettings(desk);
  auto term = desk.openXterm(200, 150, 600, 400);
  ASSERT_FALSE(term.id.empty());
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  const std::string panel = hisPanel(desk);
  ASSERT_FALSE(panel.empty()) << app->log().joined();
  // Today's rule for other applications' windows: he is in front of them.
  ASSERT_TRUE(below(desk, term.id, panel)) << stackDump(desk, {{"xterm", term.id}, {"panel", panel}});

  app->process().writeLine("settings");
  const std::string settings = waitForWindow(desk, "Mossbit Settings");
  ASSERT_FALSE(settings.empty()) << app->log().joined();
  EXPECT_TRUE(below(desk, panel, settings)) << stackDump(desk, {{"panel", panel}, {"settings", settings}});

  app->process().writeLine("timers");
  const std::string timers = waitForWindow(desk, "Timers");
  ASSERT_FALSE(timers.empty()) << app->log().joined();
  EXPECT_TRUE(below(desk, panel, timers)) << stackDump(desk, {{"panel", panel}, {"timers", timers}});

  // A message from the tray while the Timers window is up stands in front of it.
  app->process().writeLine("unopened Nothing opened the address.");
  const std::string message = waitForWindow(desk, "Mossbit");
  ASSERT_FALSE(message.empty()) << app->log().joined();
  const auto named = [&] {
    return stackDump(desk, {{"panel", panel}, {"settings", settings}, {"timers", timers}, {"message", message}});
  };
  EXPECT_TRUE(below(desk, timers, message)) << named();
  EXPECT_TRUE(below(desk, settings, message)) << named();
  EXPECT_TRUE(below(desk, panel, message)) << named();

  // Settings chosen again comes forward, and the message stays in front of it.
  const std::size_t mark = app->log().size();
  app->process().writeLine("settings");
  ASSERT_TRUE(app->waitForLine("^settings window: shown", 5, mark)) << app->log().joined();
  EXPECT_TRUE(below(desk, timers, settings)) << named();
  EXPECT_TRUE(below(desk, settings, message)) << named();
  EXPECT_TRUE(below(desk, panel, settings)) << named();
  // Clicked, his Settings window does not come in front of the message.
  const std::string wasActive = activeWindow(desk);
  ASSERT_EQ(desk.xdotool({"windowactivate", settings}), 0);
  waitUntil([&] { return activeWindow(desk) != wasActive; }, 3);  // whichever of his takes it
  EXPECT_TRUE(below(desk, settings, message)) << named();
  // The xterm clicked keeps its place below all of his.
  ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", term.id}), 0);
  EXPECT_TRUE(below(desk, term.id, panel)) << named();
  EXPECT_TRUE(below(desk, panel, settings)) << named();
  EXPECT_TRUE(desk.screenshot(std::string(MOSSBIT_BINARY_DIR) + "/out/e2e/own-windows-" + GetParam() + ".png"));

  // Every window of his names the program's icon.
  EXPECT_TRUE(namesAnIcon(desk, settings));
  EXPECT_TRUE(namesAnIcon(desk, timers));
  EXPECT_TRUE(namesAnIcon(desk, message));
  app->process().writeLine("about");
  const std::string about = waitForWindow(desk, "About Mossbit");
  ASSERT_FALSE(about.empty()) << app->log().joined();
  EXPECT_TRUE(namesAnIcon(desk, about));
  EXPECT_EQ(app->quit(), 0);
}

// A message that came before the first run's welcome is not covered by it.
TEST_P(OwnWindowsUnder, TheWelcomeOpensBehindAMessageThatCameFirst) {
  Desktop desk(options(true));
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine("^first run", 15)) << app->log().joined();
  app->process().writeLine("warn Mossbit can't use its settings folder.");
  const std::string message = waitForWindow(desk, "Mossbit");
  ASSERT_FALSE(message.empty()) << app->log().joined();
  ASSERT_TRUE(app->waitForLine("^settings window: shown on the appearance pane with the welcome", 15))
      << app->log().joined();
  const std::string settings = waitForWindow(desk, "Mossbit Settings");
  ASSERT_FALSE(settings.empty());
  const std::string panel = hisPanel(desk);
  ASSERT_FALSE(panel.empty());
  // Given time to settle, the order holds.
  const auto named = [&] { return stackDump(desk, {{"panel", panel}, {"settings", settings}, {"message", message}}); };
  EXPECT_TRUE(below(desk, settings, message)) << named();
  EXPECT_TRUE(below(desk, panel, settings)) << named();
  e2e::sleepFor(1);
  EXPECT_TRUE(below(desk, settings, message, 1)) << named();
  EXPECT_EQ(app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, OwnWindowsUnder, ::testing::Values("openbox", "icewm", "xfwm4"),
                         [](const auto& info) { return std::string(info.param); });

// openbox with two desktops at least: Settings opened on the first, chosen
// again on the second, comes to the second.
TEST(OwnWindows, SettingsComesToTheDesktopYouAreOn) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeStillSettings(desk);
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  app->process().writeLine("settings");
  const std::string settings = waitForWindow(desk, "Mossbit Settings");
  ASSERT_FALSE(settings.empty()) << app->log().joined();

  ASSERT_EQ(desk.runCommand({"wmctrl", "-s", "1"}).status, 0);
  ASSERT_TRUE(waitUntil([&] { return hisWindow(desk, "Mossbit Settings").empty(); }, 5))
      << "the Settings window stayed on screen on desktop 2";
  const std::size_t mark = app->log().size();
  app->process().writeLine("settings");
  ASSERT_TRUE(app->waitForLine("^settings window: shown", 5, mark)) << app->log().joined();
  EXPECT_FALSE(waitForWindow(desk, "Mossbit Settings", 5).empty()) << "nothing appeared on desktop 2";
  const std::string current = desk.runCommand({"xdotool", "get_desktop"}).out;
  EXPECT_EQ(current.substr(0, 1), "1");
  EXPECT_EQ(app->quit(), 0);
}

// "target: ..." as the helper prints it, after asking.
std::string askTarget(e2e::App& app) {
  const std::size_t mark = app.process().out().size();
  app.process().writeLine("target");
  const auto standing = app.process().out().waitForLine("^standing: ", 5, mark);
  const auto line = app.process().out().waitForLine("^target: ", 5, mark);
  EXPECT_EQ(standing.value_or(""), "standing: no window");
  return line.value_or("no answer");
}

TEST(OwnWindows, WithHisOwnWindowActiveTheMenuOffersNoKeepOffTarget) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeStillSettings(desk);
  // High up and narrow: he starts on the wider ground below it.
  auto term = desk.openXterm(100, 60, 400, 200);
  ASSERT_FALSE(term.id.empty());
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", term.id}), 0);
  EXPECT_NE(askTarget(*app), "target: none");

  app->process().writeLine("settings");
  const std::string settings = waitForWindow(desk, "Mossbit Settings");
  ASSERT_FALSE(settings.empty()) << app->log().joined();
  ASSERT_TRUE(waitUntil([&] { return activeWindow(desk) == settings; }, 5));
  EXPECT_EQ(askTarget(*app), "target: none");

  app->process().writeLine("timers");
  const std::string timers = waitForWindow(desk, "Timers");
  ASSERT_FALSE(timers.empty()) << app->log().joined();
  ASSERT_TRUE(waitUntil([&] { return activeWindow(desk) == timers; }, 5));
  EXPECT_EQ(askTarget(*app), "target: none");

  // The xterm active again: it is the target again.
  ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", term.id}), 0);
  EXPECT_NE(askTarget(*app), "target: none");
  EXPECT_EQ(app->quit(), 0);
}

}  // namespace
