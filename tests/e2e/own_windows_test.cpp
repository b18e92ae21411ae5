// His own windows on real window managers: the Settings and Timers windows
// and his messages stand in front of his panel, his messages in front of
// his other windows; the Settings window comes to the desktop the user is
// on; with one of his windows active his menu offers no keep-off target;
// every window of his names the program's icon. Under openbox, icewm, xfwm4
// and fluxbox the Settings and Timers windows come back shown, restored and
// above others, however they were left (on another desktop, minimised,
// closed); under those and i3 his messages stay in front of his windows,
// whichever of them the user clicks and whatever opens after them.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/own_windows.h"
#include "e2e/shots.h"

namespace {

using e2e::activeWindow;
using e2e::below;
using e2e::Desktop;
using e2e::hisPanel;
using e2e::hisWindow;
using e2e::holdsFor;
using e2e::kStarted;
using e2e::level;
using e2e::listed;
using e2e::opened;
using e2e::stackDump;
using e2e::under;
using e2e::waitForWindow;
using e2e::waitUntil;
using e2e::writeStillSettings;

// The window's _NET_WM_ICON holds a picture (xprop prints its sizes).
bool namesAnIcon(const Desktop& desk, const std::string& window) {
  const std::string out = desk.runCommand({"xprop", "-id", window, "_NET_WM_ICON"}).out;
  return out.find("_NET_WM_ICON(CARDINAL)") != std::string::npos && out.find("Icon (16 x 16)") != std::string::npos;
}

// What the window manager says of a window of his.
struct Standing {
  bool viewable = false;   // mapped, and so are its frame and the desktop it is on
  bool normal = false;     // WM_STATE Normal (not Iconic, not withdrawn)
  bool above = false;      // _NET_WM_STATE holds ABOVE
  bool here = false;       // on the current desktop, or on every desktop
  bool withdrawn = false;  // no WM_STATE, or Withdrawn: the window manager let it go
  std::string text;        // what was read, for failure messages

  bool broughtBack() const { return viewable && normal && above && here; }
};

Standing standingOf(const Desktop& desk, const std::string& id) {
  Standing s;
  const std::string info = desk.runCommand({"xwininfo", "-id", id}).out;
  const std::string props = desk.runCommand({"xprop", "-id", id, "WM_STATE", "_NET_WM_STATE", "_NET_WM_DESKTOP"}).out;
  const std::string root = desk.runCommand({"xprop", "-root", "_NET_CURRENT_DESKTOP"}).out;
  s.viewable = info.find("Map State: IsViewable") != std::string::npos;
  s.normal = props.find("window state: Normal") != std::string::npos;
  s.withdrawn = props.find("WM_STATE:  not found") != std::string::npos ||
                props.find("window state: Withdrawn") != std::string::npos;
  s.above = props.find("_NET_WM_STATE_ABOVE") != std::string::npos;
  const auto desktop = e2e::numberIn(props, R"(_NET_WM_DESKTOP\(CARDINAL\) = ([0-9]+))");
  const auto current = e2e::numberIn(root, R"(= ([0-9]+))");
  s.here = desktop && current && (*desktop == *current || *desktop == 0xFFFFFFFF);
  std::string flat = props;
  std::replace_if(
      flat.begin(), flat.end(), [](char c) { return c == '\n' || c == '\t'; }, ' ');
  s.text = "viewable " + std::to_string(s.viewable) + ", on desktop " +
           (desktop ? std::to_string(static_cast<long>(*desktop)) : "?") + " of current " +
           (current ? std::to_string(static_cast<long>(*current)) : "?") + "; " + flat;
  return s;
}

int currentDesktop(const Desktop& desk) {
  return static_cast<int>(
      e2e::numberIn(desk.runCommand({"xprop", "-root", "_NET_CURRENT_DESKTOP"}).out, R"(= ([0-9]+))").value_or(-1));
}

// A spot of `window` (near its left, right or bottom edge) that `cover`
// does not cover, root pixels.
std::optional<std::pair<int, int>> uncoveredSpot(const Desktop& desk, const std::string& window,
                                                 const std::string& cover) {
  const auto w = desk.windowGeometry(window);
  const auto m = e2e::frameOf(desk, cover);
  if (!w || !m) return std::nullopt;
  for (const auto& [x, y] :
       {std::pair{w->x + 15, w->y + w->height / 2}, std::pair{w->x + w->width - 15, w->y + w->height / 2},
        std::pair{w->x + w->width / 2, w->y + w->height - 15}}) {
    if (x < m->x || x >= m->x + m->width || y < m->y || y >= m->y + m->height) return std::pair{x, y};
  }
  return std::nullopt;
}

struct OwnWindowsUnder : ::testing::TestWithParam<const char*> {
  Desktop::Options options(bool firstRun = false) const { return under(GetParam(), firstRun); }

  // He started still under the window manager, his Settings window open.
  void startWithSettings() {
    desk_ = std::make_unique<Desktop>(options());
    ASSERT_TRUE(desk_->ok()) << desk_->error();
    writeStillSettings(*desk_);
    app_ = desk_->launchNamed();
    ASSERT_TRUE(app_->waitForLine(kStarted, 15)) << app_->log().joined();
    settings_ = opened(*app_, *desk_, "settings");
    ASSERT_FALSE(settings_.empty()) << app_->log().joined();
  }
  std::unique_ptr<Desktop> desk_;
  std::unique_ptr<e2e::App> app_;  // stopped before its desktop
  std::string settings_;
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

  const std::string settings = opened(*app, desk, "settings");
  ASSERT_FALSE(settings.empty()) << app->log().joined();
  EXPECT_TRUE(below(desk, panel, settings)) << stackDump(desk, {{"panel", panel}, {"settings", settings}});

  const std::string timers = opened(*app, desk, "timers");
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

INSTANTIATE_TEST_SUITE_P(WindowManagers, OwnWindowsUnder, ::testing::Values("openbox", "icewm", "xfwm4"),
                         [](const auto& info) { return std::string(info.param); });

struct MessagesUnder : OwnWindowsUnder {};


// The alert about a settings folder he cannot use comes at start, the first
// run's welcome two seconds later: the welcome opens behind the alert, and
// the alert keeps the keyboard (Return answers it). Then nine times more
// with the app kept: a message up, the welcome again.
TEST_P(MessagesUnder, TheWelcomeOpensBehindAMessageThatCameFirstAndTheMessageKeepsTheKeyboard) {
  Desktop desk(options(true));
  ASSERT_TRUE(desk.ok()) << desk.error();
  // A file where his settings folder belongs: nothing can be saved.
  std::ofstream(desk.env().at("XDG_CONFIG_HOME") + "/mossbit") << "not a folder\n";
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine("^first run", 15)) << app->log().joined();
  std::vector<std::string> faults;
  for (int attempt = 1; attempt <= 10; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    const std::size_t mark = app->log().size();
    if (attempt > 1) app->process().writeLine("warn Mossbit can't use its settings folder.");
    const std::string message = waitForWindow(desk, "Mossbit");
    ASSERT_FALSE(message.empty()) << app->log().joined();
    if (attempt > 1) app->process().writeLine("welcome");
    ASSERT_TRUE(app->waitForLine("^settings window: shown on the appearance pane with the welcome", 15, mark))
        << app->log().joined();
    const std::string settings = waitForWindow(desk, "Mossbit Settings");
    ASSERT_FALSE(settings.empty());
    const std::string panel = hisPanel(desk);
    ASSERT_FALSE(panel.empty());
    const auto named = [&] {
      return stackDump(desk, {{"panel", panel}, {"settings", settings}, {"message", message}});
    };
    // Given time to settle, the order holds.
    if (!below(desk, settings, message) || !holdsFor([&] { return below(desk, settings, message, 0); }, 1)) {
      faults.push_back("try " + std::to_string(attempt) + ": the welcome over the message: " + named());
    }
    const auto messageHasIt = [&] { return activeWindow(desk) == message; };
    if (!waitUntil(messageHasIt, 1) || !holdsFor(messageHasIt, 0.5)) {
      faults.push_back("try " + std::to_string(attempt) + ": the keyboard with " + activeWindow(desk) +
                       ", not the message: " + named());
    }
    EXPECT_TRUE(below(desk, panel, settings)) << named();
    // Answered, and the welcome closed, for the next try.
    ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-c", message}).status, 0);
    ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-c", settings}).status, 0);
    ASSERT_TRUE(waitUntil(
        [&] { return hisWindow(desk, "Mossbit").empty() && hisWindow(desk, "Mossbit Settings").empty(); }, 5));
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " of 10 tries failed under " << GetParam() << ":\n" << listed(faults);
  app->quit();  // with nothing saved, a failure status
}

// A message over the Settings and Timers windows (the tray's "no mail
// program") stays in front of them when either is clicked: ten times each.
TEST_P(MessagesUnder, AMessageStaysInFrontOfHisWindowsClicked) {
  ASSERT_NO_FATAL_FAILURE(startWithSettings());
  Desktop& desk = *desk_;
  auto& app = app_;
  const std::string& settings = settings_;
  const std::string timers = opened(*app, desk, "timers");
  ASSERT_FALSE(timers.empty()) << app->log().joined();
  // Side by side, each with room to click.
  ASSERT_EQ(desk.xdotool({"windowmove", "--sync", settings, "20", "60"}), 0);
  ASSERT_EQ(desk.xdotool({"windowmove", "--sync", timers, "900", "60"}), 0);
  app->process().writeLine("unopened Nothing opened the address.");
  const std::string message = waitForWindow(desk, "Mossbit");
  ASSERT_FALSE(message.empty()) << app->log().joined();
  const auto named = [&] {
    return stackDump(desk, {{"settings", settings}, {"timers", timers}, {"message", message}});
  };
  ASSERT_TRUE(below(desk, settings, message) && below(desk, timers, message)) << named();

  const auto spotOf = [&](const std::string& window) { return uncoveredSpot(desk, window, message); };
  std::vector<std::string> faults;
  for (int attempt = 1; attempt <= 10; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    for (const auto& [clicked, other] : {std::pair{timers, settings}, std::pair{settings, timers}}) {
      const auto spot = spotOf(clicked);
      ASSERT_TRUE(spot) << named();
      ASSERT_EQ(desk.xdotool(
                    {"mousemove", "--sync", std::to_string(spot->first), std::to_string(spot->second), "click", "1"}),
                0);
      // The window manager took the click: the window clicked came over his other one.
      ASSERT_TRUE(below(desk, other, clicked)) << named();
      if (!below(desk, clicked, message) || !holdsFor([&] { return below(desk, clicked, message, 0); }, 0.5)) {
        faults.push_back("try " + std::to_string(attempt) + ": " + (clicked == settings ? "settings" : "timers") +
                         " clicked over the message: " + named());
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " of 20 clicks covered the message under " << GetParam() << ":\n"
                              << listed(faults);
  EXPECT_EQ(app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, MessagesUnder, ::testing::Values("openbox", "icewm", "xfwm4", "i3", "fluxbox"),
                         [](const auto& info) { return std::string(info.param); });

// The message of the tray's "no mail program" up over Settings, a terminal
// beside them: twenty times in one run, Settings clicked where the message
// does not cover it, and then clicked again with the terminal activated at
// once. The message is back in front of Settings within half a second of
// the first click, and the terminal the user went on to keeps the keyboard
// after the second. (A message left behind Settings was raised and made
// active when the terminal was activated, taking the keyboard from it.)
struct MessageClickedUnder : OwnWindowsUnder {};

TEST_P(MessageClickedUnder, TheMessageComesBackInFrontAndNeverTakesTheKeyboardFromAnotherProgram) {
  ASSERT_NO_FATAL_FAILURE(startWithSettings());
  Desktop& desk = *desk_;
  const std::string& settings = settings_;
  auto term = e2e::startXterm(desk, "terminal", "60x15+800+100");
  ASSERT_FALSE(term.id.empty());
  if (std::string(GetParam()) == "i3") {
    ASSERT_EQ(desk.runCommand({"i3-msg", "[id=" + term.id + "] floating enable, move position 800 px 100 px"}).status, 0);
    ASSERT_EQ(desk.runCommand({"i3-msg", "[id=" + settings + "] move position 20 px 60 px"}).status, 0);
  } else {
    ASSERT_EQ(desk.xdotool({"windowmove", "--sync", settings, "20", "60"}), 0);
  }
  app_->process().writeLine("unopened Nothing opened the address.");
  const std::string message = waitForWindow(desk, "Mossbit");
  ASSERT_FALSE(message.empty()) << app_->log().joined();
  const auto named = [&] {
    return "active " + activeWindow(desk) + "; " +
           stackDump(desk, {{"terminal", term.id}, {"settings", settings}, {"message", message}});
  };
  const auto inFront = [&] { return below(desk, settings, message, 0); };
  const auto terminalHasIt = [&] { return activeWindow(desk) == term.id; };
  std::vector<std::string> faults;
  for (int attempt = 1; attempt <= 20; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    const auto spot = uncoveredSpot(desk, settings, message);
    ASSERT_TRUE(spot) << named();
    // (Moved away first: a move to where the pointer is already is never done.)
    const std::vector<std::string> click = {"mousemove", "0", "0", "mousemove", "--sync", std::to_string(spot->first),
                                            std::to_string(spot->second), "click", "1"};
    ASSERT_EQ(desk.xdotool(click), 0);
    if (!waitUntil(inFront, 0.5) || !holdsFor(inFront, 0.3))
      faults.push_back("try " + std::to_string(attempt) + ", Settings clicked: " + named());
    std::vector<std::string> clickAndGo = click;
    clickAndGo.insert(clickAndGo.end(), {"windowactivate", "--sync", term.id});
    ASSERT_EQ(desk.xdotool(clickAndGo), 0);
    if (!waitUntil(terminalHasIt, 0.5) || !holdsFor(terminalHasIt, 0.6))
      faults.push_back("try " + std::to_string(attempt) + ", terminal activated: " + named());
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults in 40 clicks under " << GetParam() << ":\n"
                              << listed(faults);
  EXPECT_EQ(app_->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, MessageClickedUnder, ::testing::Values("openbox"),
                         [](const auto& info) { return std::string(info.param); });

struct QuestionUnder : OwnWindowsUnder {};

// Settings on its General pane with the question of "Allow…" up over it
// (the question belongs to that window), then New Timer… from the menu, ten
// times in one run: the Timers window the user asked for comes in front of
// both and has the keyboard, and the question stays in front of Settings.
// (Raised over the new window, the question took its parent along and the
// keyboard, or took the keyboard alone.)
TEST_P(QuestionUnder, NewTimerWhileAQuestionIsUpComesInFrontWithTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(startWithSettings());
  Desktop& desk = *desk_;
  auto& app = app_;
  const std::string& settings = settings_;
  std::vector<std::string> faults;
  for (int attempt = 1; attempt <= 10; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    app->process().writeLine("allow");
    const std::string question = waitForWindow(desk, "Mossbit");
    ASSERT_FALSE(question.empty()) << app->log().joined();
    ASSERT_TRUE(below(desk, settings, question)) << stackDump(desk, {{"settings", settings}, {"question", question}});
    const std::string timers = opened(*app, desk, "timers");
    ASSERT_FALSE(timers.empty()) << app->log().joined();
    const auto inPlace = [&] {
      const int s = level(desk, settings), q = level(desk, question), t = level(desk, timers);
      return s >= 0 && s < q && q < t && activeWindow(desk) == timers;
    };
    if (!waitUntil(inPlace, 3) || !holdsFor(inPlace, 0.6)) {
      faults.push_back("try " + std::to_string(attempt) + ": active " + activeWindow(desk) + "; " +
                       stackDump(desk, {{"settings", settings}, {"question", question}, {"timers", timers}}));
    }
    // Answered ("Don't Allow"), and the Timers window closed, for the next try.
    ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", question, "key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil([&] { return hisWindow(desk, "Mossbit").empty(); }, 5));
    ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-c", timers}).status, 0);
    ASSERT_TRUE(waitUntil([&] { return hisWindow(desk, "Timers").empty(); }, 5));
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " of 10 tries failed under " << GetParam() << ":\n" << listed(faults);
  EXPECT_EQ(app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, QuestionUnder, ::testing::Values("openbox", "xfwm4", "fluxbox", "icewm", "i3"),
                         [](const auto& info) { return std::string(info.param); });

// How one of his windows was left before it is chosen again.
enum class Left { onAnotherDesktop, minimised, closed };

const char* nameOf(Left left) {
  switch (left) {
    case Left::onAnotherDesktop:
      return "OnAnotherDesktop";
    case Left::minimised:
      return "Minimised";
    case Left::closed:
      return "Closed";
  }
  return "?";
}

// The middle of his window's button in icewm's taskbar: of the buttons in
// its task pane, the one that shows his icon (his colour). None when there
// is none.
std::optional<std::pair<int, int>> hisTaskButton(const Desktop& desk) {
  std::string pane;
  std::istringstream(desk.runCommand({"xdotool", "search", "--name", "^TaskPane$"}).out) >> pane;
  if (pane.empty()) return std::nullopt;
  const auto shot = e2e::screenshot(desk, "taskbar");
  if (!shot) return std::nullopt;
  std::istringstream children(desk.runCommand({"xwininfo", "-children", "-id", pane}).out);
  static const std::regex button(R"(^\s+0x[0-9a-f]+ .*\s([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+\s+\+(-?[0-9]+)\+(-?[0-9]+)\s*$)");
  for (std::string line; std::getline(children, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, button)) continue;
    const int w = std::stoi(m[1]), h = std::stoi(m[2]), x = std::stoi(m[3]), y = std::stoi(m[4]);
    if (shot->coralIn(x, y, x + w, y + h) > 0) return std::pair{x + w / 2, y + h / 2};
  }
  return std::nullopt;
}

struct ChosenAgainUnder : ::testing::TestWithParam<std::tuple<const char*, Left>> {};

// Settings and then the Timers window, ten times each: left as the case
// says, chosen again, it is shown on the desktop the user is on, in the
// normal state and above others: a terminal activated then stays below it.
// (Each window manager races the window's coming back in its own way: it
// came back without "above", or not at all, or stayed minimised.)
TEST_P(ChosenAgainUnder, HisWindowComesBackShownAndAboveOthers) {
  const auto [wm, left] = GetParam();
  Desktop desk(under(wm));
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeStillSettings(desk);
  // A terminal on each of the first two desktops, to activate afterwards.
  std::vector<e2e::Xterm> terms;
  terms.push_back(desk.openXterm(100, 100, 500, 300));
  ASSERT_FALSE(terms.back().id.empty());
  if (left == Left::onAnotherDesktop) {
    terms.push_back(desk.openXterm(150, 150, 500, 300));
    ASSERT_FALSE(terms.back().id.empty());
    ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-r", terms.back().id, "-t", "1"}).status, 0);
    ASSERT_TRUE(waitUntil([&] { return !standingOf(desk, terms.back().id).viewable; }, 5))
        << wm << " did not send the terminal to desktop 2";
  }
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();

  for (const std::string which : {"settings", "timers"}) {
    SCOPED_TRACE(which);
    const std::string title = which == "settings" ? "Mossbit Settings" : "Timers";
    std::string window = opened(*app, desk, which);
    ASSERT_FALSE(window.empty()) << app->log().joined();
    ASSERT_TRUE(waitUntil([&] { return standingOf(desk, window).broughtBack(); }, 5)) << standingOf(desk, window).text;
    std::vector<std::string> faults;
    for (int attempt = 1; attempt <= 10; ++attempt) {
      SCOPED_TRACE("try " + std::to_string(attempt));
      switch (left) {
        case Left::onAnotherDesktop: {
          const int other = currentDesktop(desk) == 0 ? 1 : 0;
          ASSERT_EQ(desk.runCommand({"wmctrl", "-s", std::to_string(other)}).status, 0);
          ASSERT_TRUE(waitUntil([&] { return currentDesktop(desk) == other && !standingOf(desk, window).viewable; }, 5))
              << standingOf(desk, window).text;
          break;
        }
        case Left::minimised: {
          // icewm takes no request to minimise a window without a minimise
          // button (his windows' way), but a click on the active window's
          // button in its taskbar minimises it all the same.
          if (std::string(wm) == "icewm") {
            ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", window}), 0);
            ASSERT_TRUE(waitUntil([&] { return activeWindow(desk) == window; }, 5));
            const auto button = hisTaskButton(desk);
            ASSERT_TRUE(button) << "no task button of his in icewm's taskbar";
            ASSERT_EQ(desk.xdotool({"mousemove", "--sync", std::to_string(button->first),
                                    std::to_string(button->second), "click", "1", "mousemove", "0", "0"}),
                      0);
          } else {
            ASSERT_EQ(desk.xdotool({"windowminimize", window}), 0);
          }
          const auto iconic = [&] {
            const std::string state = desk.runCommand({"xprop", "-id", window, "WM_STATE"}).out;
            return state.find("window state: Iconic") != std::string::npos;
          };
          ASSERT_TRUE(waitUntil(iconic, 5)) << standingOf(desk, window).text;
          break;
        }
        case Left::closed:
          // Closed by the window manager, as by its close button: the
          // toolkit lets the X window go, and makes a new one next time.
          ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-c", window}).status, 0);
          ASSERT_TRUE(waitUntil([&] { return hisWindow(desk, title).empty(); }, 5)) << standingOf(desk, window).text;
          break;
      }
      app->process().writeLine(which);
      if (left == Left::closed) window = waitForWindow(desk, title);
      std::string fault;
      if (!waitUntil([&] { return standingOf(desk, window).broughtBack(); }, 5)) {
        fault = "not back: " + standingOf(desk, window).text;
      } else {
        const std::string& term = terms[static_cast<std::size_t>(currentDesktop(desk)) % terms.size()].id;
        ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", term}), 0);
        if (!below(desk, term, window))
          fault = "under the terminal: " + stackDump(desk, {{"terminal", term}, {which, window}});
        else if (!standingOf(desk, window).broughtBack())
          fault = "lost again: " + standingOf(desk, window).text;
      }
      if (!fault.empty()) faults.push_back("try " + std::to_string(attempt) + ": " + fault);
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " of 10 tries failed under " << wm << ":\n" << listed(faults);
    // Out of the way of the next window's tries.
    ASSERT_EQ(desk.runCommand({"wmctrl", "-i", "-c", window}).status, 0);
    ASSERT_TRUE(waitUntil([&] { return hisWindow(desk, title).empty(); }, 5));
  }
  EXPECT_EQ(app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ChosenAgainUnder,
                         ::testing::Combine(::testing::Values("openbox", "icewm", "xfwm4", "fluxbox"),
                                            ::testing::Values(Left::onAnotherDesktop, Left::minimised, Left::closed)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" + nameOf(std::get<1>(info.param));
                         });

// openbox with two desktops at least: Settings opened on the first, chosen
// again on the second, comes to the second.
TEST(OwnWindows, SettingsComesToTheDesktopYouAreOn) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeStillSettings(desk);
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  const std::string settings = opened(*app, desk, "settings");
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

// i3 keeps no window above others: a floating terminal activated over his
// Settings window stands above it. He stands in front of that terminal all
// the same (his windows lift him no lower than the windows he is in front
// of), and goes back under Settings when it is activated: ten times each.
TEST(OwnWindows, UnderI3HeStaysInFrontOfAWindowActivatedOverHisSettings) {
  Desktop desk(under("i3"));
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeStillSettings(desk);
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  const std::string panel = hisPanel(desk);
  ASSERT_FALSE(panel.empty()) << app->log().joined();
  const std::string settings = opened(*app, desk, "settings");
  ASSERT_FALSE(settings.empty()) << app->log().joined();
  ASSERT_EQ(desk.runCommand({"i3-msg", "[id=" + settings + "] move position 20 px 20 px"}).status, 0);
  // Floating over where he stands on the bar.
  const auto him = desk.windowGeometry(panel);
  ASSERT_TRUE(him);
  const auto term = e2e::startXterm(desk, "over him", "50x12+0+0");
  ASSERT_FALSE(term.id.empty());
  ASSERT_EQ(desk.runCommand({"i3-msg", "[id=" + term.id + "] floating enable, move position " +
                                           std::to_string(him->x + him->width / 2 - 150) + " px " +
                                           std::to_string(him->y - 60) + " px"})
                .status,
            0);
  const auto named = [&] { return stackDump(desk, {{"panel", panel}, {"settings", settings}, {"xterm", term.id}}); };
  std::vector<std::string> faults;
  for (int attempt = 1; attempt <= 10; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", settings}), 0);
    ASSERT_TRUE(below(desk, term.id, settings)) << named();
    if (!below(desk, panel, settings, 3)) faults.push_back("try " + std::to_string(attempt) + ", Settings: " + named());
    ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", term.id}), 0);
    ASSERT_TRUE(below(desk, settings, term.id)) << named();
    if (!below(desk, term.id, panel, 3)) faults.push_back("try " + std::to_string(attempt) + ", xterm: " + named());
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " of 20 activations left him out of place:\n" << listed(faults);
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

  const std::string settings = opened(*app, desk, "settings");
  ASSERT_FALSE(settings.empty()) << app->log().joined();
  ASSERT_TRUE(waitUntil([&] { return activeWindow(desk) == settings; }, 5));
  EXPECT_EQ(askTarget(*app), "target: none");

  const std::string timers = opened(*app, desk, "timers");
  ASSERT_FALSE(timers.empty()) << app->log().joined();
  ASSERT_TRUE(waitUntil([&] { return activeWindow(desk) == timers; }, 5));
  EXPECT_EQ(askTarget(*app), "target: none");

  // The xterm active again: it is the target again.
  ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", term.id}), 0);
  EXPECT_NE(askTarget(*app), "target: none");
  EXPECT_EQ(app->quit(), 0);
}

}  // namespace
