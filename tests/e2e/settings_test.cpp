// The Settings window on a real desktop: the first run's welcome, the menu's
// "Settings…" on a later run, launch at login, and consent to move windows
// given in the window, after which his alarm rattles a terminal.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "e2e/harness.h"
#include "e2e/shots.h"

namespace {

namespace fs = std::filesystem;
using e2e::Desktop;

bool waitUntil(const std::function<bool()>& ok, double seconds) {
  const double end = e2e::seconds() + seconds;
  while (!ok()) {
    if (e2e::seconds() > end) return false;
    e2e::sleepFor(0.1);
  }
  return true;
}

// The Settings window's id once it is on screen; empty when it does not come.
std::string settingsWindow(const Desktop& desk, double seconds) {
  std::string id;
  waitUntil(
      [&] {
        std::istringstream out(desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Mossbit Settings$"}).out);
        return static_cast<bool>(out >> id);
      },
      seconds);
  return id;
}

std::string shotsDir() {
  const std::string dir = std::string(MOSSBIT_BINARY_DIR) + "/out/e2e";
  fs::create_directories(dir);
  return dir;
}

void writeSettings(const Desktop& desk, const std::string& json) {
  const std::string dir = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  fs::create_directories(dir);
  std::ofstream(dir + "/defaults.json") << json;
}

std::set<std::string> ourWindows(const Desktop& desk) {
  std::set<std::string> out;
  std::istringstream ids(desk.runCommand({"xdotool", "search", "--onlyvisible", "--classname", "mossbit"}).out);
  for (std::string id; ids >> id;) out.insert(id);
  return out;
}

// His panel's window.
std::string hisPanel(const Desktop& desk) {
  const auto ids = e2e::creatureWindows(desk);
  return ids.empty() ? std::string() : ids.front();
}

// Opens his menu with a right click on him, aiming while he stands still,
// and chooses "Settings…": from the bottom, past Quit, About and Send
// Feedback (the update item is always disabled, and the keyboard skips it),
// whichever items the top of the menu shows. Tried again, after closing
// whatever opened, until the window says it is shown: a new window of ours
// need not be the menu.
void settingsFromHisMenu(const Desktop& desk, e2e::App& app) {
  const std::string panel = hisPanel(desk);
  ASSERT_FALSE(panel.empty()) << app.log().joined();
  bool shown = false;
  for (int tries = 0; tries < 10 && !shown; ++tries) {
    const std::size_t mark = app.log().size();
    const auto before = ourWindows(desk);
    // The middle of what shows of him in the window (which follows his
    // drawing), reached by a glide: a jab would startle him.
    const auto him = e2e::stillIn(desk, panel, 30);
    ASSERT_TRUE(him) << "he never stood still\n" << app.log().joined();
    e2e::glideTo(desk, (him->minX + him->maxX) / 2, (him->minY + him->maxY) / 2);
    ASSERT_EQ(desk.xdotool({"click", "3"}), 0);
    if (!waitUntil([&] { return ourWindows(desk).size() > before.size(); }, 3)) continue;
    ASSERT_EQ(desk.xdotool({"key", "Up", "Up", "Up", "Up", "Return"}), 0);
    shown = app.waitForLine("^settings window: shown", 5, mark).has_value();
    if (!shown) desk.xdotool({"key", "Escape", "Escape"});
  }
  ASSERT_TRUE(shown) << app.log().joined();
}

const char* kStarted = R"(^settings applied \(windows on\))";

TEST(Settings, FirstRunWelcomesAfterTwoSecondsAndALaterRunOpensWhereItWasLeft) {
  Desktop::Options o;
  o.firstRun = true;
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  {
    auto app = desk.launch();
    ASSERT_TRUE(app->waitForLine("^first run", 15)) << app->log().joined();
    const auto firstRun = std::chrono::steady_clock::now();
    ASSERT_TRUE(app->waitForLine("^settings window: shown on the appearance pane with the welcome", 15))
        << app->log().joined();
    const double after = std::chrono::duration<double>(std::chrono::steady_clock::now() - firstRun).count();
    EXPECT_GT(after, 1.5);
    const std::string id = settingsWindow(desk, 10);
    ASSERT_FALSE(id.empty());
    const auto g = desk.windowGeometry(id);
    ASSERT_TRUE(g);
    EXPECT_EQ(std::make_pair(g->width, g->height), std::make_pair(700, 540));
    // A picture for people to look at, once the first frame has had time to
    // reach the compositor; nothing is judged from it.
    e2e::sleepFor(0.5);
    EXPECT_TRUE(desk.screenshot(shotsDir() + "/settings-welcome.png"));
    // The welcome fits: down the pane's right edge, below its title, stands
    // only the window's background, no scroll bar. Judged once the pane is
    // drawn (the welcome's white box left of that edge), and looked at again
    // while he may be passing in front of the edge.
    const auto nothingBeside = [&] {
      const auto px = desk.screenshotPixels("settings-welcome-edge");
      if (!px) return false;
      const unsigned char* box = px->at(g->x + g->width - 40, g->y + 60);
      const unsigned char* ground = px->at(g->x + g->width - 8, g->y + 10);
      if (!box || !ground || box[0] < 250 || ground[0] == box[0]) return false;
      for (int y = g->y + 40; y < g->y + g->height - 4; ++y)
        for (int x = g->x + g->width - 14; x < g->x + g->width - 1; ++x)
          if (std::memcmp(px->at(x, y), ground, 3) != 0) return false;
      return true;
    };
    EXPECT_TRUE(waitUntil(nothingBeside, 10)) << "a scroll bar beside the welcome";
    EXPECT_EQ(app->quit(), 0);
  }
  auto again = desk.launch();
  ASSERT_TRUE(again->waitForLine(kStarted, 15)) << again->log().joined();
  EXPECT_EQ(again->log().matching("^first run").size(), 0u);
  EXPECT_TRUE(settingsWindow(desk, 2.5).empty());  // no welcome this time
  settingsFromHisMenu(desk, *again);
  ASSERT_TRUE(again->waitForLine("^settings window: shown on the appearance pane$", 5)) << again->log().joined();
  EXPECT_TRUE(again->log().matching("with the welcome").empty());
  EXPECT_FALSE(settingsWindow(desk, 10).empty());
  EXPECT_EQ(again->quit(), 0);
}

TEST(Settings, LaunchAtLoginWritesAValidAutostartEntryAndRemovesIt) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeSettings(desk, R"({"settingsPane": "general", "trait_curiosity": 0, "trait_jumpiness": 0})");
  const fs::path entry = fs::path(desk.env().at("XDG_CONFIG_HOME")) / "autostart" / "mossbit.desktop";
  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  settingsFromHisMenu(desk, *app);
  ASSERT_TRUE(app->waitForLine("^settings window: shown on the general pane", 5)) << app->log().joined();
  const std::string id = settingsWindow(desk, 10);
  ASSERT_FALSE(id.empty());

  // From the sidebar to the first switch, "Launch at login", and tick it.
  ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", id}), 0);
  ASSERT_EQ(desk.xdotool({"key", "--window", id, "Tab", "space"}), 0);
  ASSERT_TRUE(app->waitForLine("^launch at login: on", 5)) << app->log().joined();
  ASSERT_TRUE(fs::exists(entry));
  const auto check = desk.runCommand({"desktop-file-validate", entry.string()});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  std::ifstream in(entry);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Exec=\"" + Desktop::mossbitPath() + "\""), std::string::npos) << text.str();
  EXPECT_EQ(fs::status(entry).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

  ASSERT_EQ(desk.xdotool({"key", "--window", id, "space"}), 0);
  ASSERT_TRUE(app->waitForLine("^launch at login: off", 5)) << app->log().joined();
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(app->quit(), 0);
}

TEST(Settings, ConsentGivenInTheWindowLetsHisAlarmRattleATerminal) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto term = desk.openXterm(300, 300, 500, 300, "target");
  ASSERT_FALSE(term.id.empty());
  const auto before = desk.windowGeometry(term.id);
  ASSERT_TRUE(before);
  // A rattling timer due in 20 s; he keeps to the floor under the terminal.
  const double due = static_cast<double>(std::time(nullptr)) + 20 - 978'307'200.0;
  char timers[300];
  std::snprintf(timers, sizeof timers,
                R"([{\"id\":\"1B2C3D4E-5F60-4172-8394-A5B6C7D8E9F0\",\"label\":\"Tea\",\"duration\":20,)"
                R"(\"fireDate\":%.3f,\"notify\":false,\"rattle\":true,\"sound\":\"\"}])",
                due);
  writeSettings(desk, std::string(R"({"settingsPane": "general", "trait_shyness": 0, "trait_curiosity": 0,)") +
                          R"( "trait_jumpiness": 0, "trait_climbing": 0, "trait_balloon": 0, "trait_skating": 0,)" +
                          R"( "trait_webs": 0, "env_wind": 0, "timers": ")" + timers + R"("})");
  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  settingsFromHisMenu(desk, *app);
  const std::string id = settingsWindow(desk, 10);
  ASSERT_FALSE(id.empty()) << app->log().joined();

  // Launch at login, Show over full-screen apps, then "Allow…"; the dialog's
  // default answer is "Allow".
  ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", id}), 0);
  ASSERT_EQ(desk.xdotool({"key", "--window", id, "Tab", "Tab", "Tab", "space"}), 0);
  std::string dialog;
  ASSERT_TRUE(waitUntil(
      [&] {
        std::istringstream out(desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Mossbit$"}).out);
        return static_cast<bool>(out >> dialog);
      },
      10))
      << app->log().joined();
  // The question takes the keyboard as it opens (the window manager gives a
  // new dialog the focus); it is answered once it has it.
  EXPECT_TRUE(waitUntil(
      [&] {
        std::istringstream out(desk.runCommand({"xdotool", "getactivewindow"}).out);
        std::string active;
        return out >> active && active == dialog;
      },
      10))
      << "the question never took the keyboard";
  desk.screenshot(shotsDir() + "/settings-consent.png");
  ASSERT_EQ(desk.xdotool({"key", "Return"}), 0);
  // The answer is kept in his settings file (saved within a second).
  const std::string file = desk.env().at("XDG_CONFIG_HOME") + "/mossbit/defaults.json";
  EXPECT_TRUE(waitUntil(
      [&] {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str().find("\"allowMovingWindows\":true") != std::string::npos;
      },
      5));

  ASSERT_TRUE(app->waitForLine("^TIMER: Tea", 30)) << app->log().joined();
  const auto plan = app->waitForLine("^alarm: ", 5);
  ASSERT_TRUE(plan) << app->log().joined();
  EXPECT_EQ(plan->find("can't move it"), std::string::npos) << *plan;
  ASSERT_TRUE(app->waitForLine("^(bonk|rattle) 1 (under|on) window " + term.id, 10)) << app->log().joined();
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto g = desk.windowGeometry(term.id);
        return g && (g->x != before->x || g->y != before->y);
      },
      5));
  EXPECT_EQ(app->quit(), 0);
}

}  // namespace
