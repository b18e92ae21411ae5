// The shell on a real desktop: the tray icon in a tray host, the menu that
// opens when he is right-clicked, its commands, quitting, and one instance.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shots.h"

namespace {

using e2e::Desktop;
using e2e::waitUntil;

const char* kStartLine = R"(^settings applied \(windows on\) \| idle x=(-?[0-9]+) y=(-?[0-9]+))";
const char* kTicks = "^trace: ticks [0-9]+ in the last second";

std::set<std::string> ids(const std::string& out) {
  std::set<std::string> s;
  std::istringstream in(out);
  for (std::string id; in >> id;) s.insert(id);
  return s;
}

// Mapped windows of the program: its panels, its tray icon, an open menu.
std::set<std::string> visibleWindows(const Desktop& desk) {
  return ids(desk.runCommand({"xdotool", "search", "--onlyvisible", "--classname", "mossbit"}).out);
}

// The tray host's window that holds our icon, embedded; empty when none does.
std::string trayHolder(const Desktop& desk) {
  for (const std::string& id : ids(desk.runCommand({"xdotool", "search", "--class", "trayer"}).out)) {
    const std::string tree = desk.runCommand({"xwininfo", "-tree", "-id", id}).out;
    // The icon's window is a descendant of the tray's, reparented by XEmbed.
    if (tree.find("(\"mossbit\" \"mossbit\")") != std::string::npos) return id;
  }
  return {};
}

// The embedded icon's own window (decimal); empty while no tray holds it.
std::string trayIconWindow(const Desktop& desk) {
  const std::string holder = trayHolder(desk);
  if (holder.empty()) return {};
  std::istringstream in(desk.runCommand({"xwininfo", "-tree", "-id", holder}).out);
  for (std::string line; std::getline(in, line);) {
    if (line.find("(\"mossbit\" \"mossbit\")") == std::string::npos) continue;
    std::istringstream words(line);
    std::string hex;  // "0x1a00004"
    words >> hex;
    return std::to_string(std::strtoul(hex.c_str(), nullptr, 16));
  }
  return {};
}

// The embedded icon's centre, root pixels.
std::optional<std::pair<int, int>> trayIconCentre(const Desktop& desk, const std::string& holder) {
  const std::string tree = desk.runCommand({"xwininfo", "-tree", "-id", holder}).out;
  std::istringstream in(tree);
  for (std::string line; std::getline(in, line);) {
    if (line.find("(\"mossbit\" \"mossbit\")") == std::string::npos) continue;
    // ...  22x22+0+0  +1257+777
    int w = 0, h = 0, rx = 0, ry = 0, lx = 0, ly = 0;
    const auto at = line.find_last_of(')');
    if (std::sscanf(line.c_str() + at + 1, " %dx%d%d%d %d%d", &w, &h, &lx, &ly, &rx, &ry) == 6) {
      return std::make_pair(rx + w / 2, ry + h / 2);
    }
  }
  return std::nullopt;
}

// Settings with which he keeps still, so that the keyboard stays with the
// menu and the windows.
const char* const kKeepsStill = R"("trait_curiosity": 0, "trait_jumpiness": 0, "env_wind": 0, )";

// Writes his settings (`settings`: more members, each followed by a comma)
// with `count` running timers, "Tea 0" to "Tea <count - 1>", due one a
// second apart from an hour on.
void writeTimers(const Desktop& desk, int count, const std::string& settings = "") {
  const std::string dir = desk.home() + "/config/mossbit";
  std::filesystem::create_directories(dir);
  const double start = static_cast<double>(std::time(nullptr)) + 3600 - 978'307'200.0;
  std::ostringstream timers;
  timers << std::fixed << "[";
  for (int i = 0; i < count; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "6F1C2D3E-4A5B-4C6D-8E9F-%012X", i);
    timers << (i ? "," : "") << R"({"id":")" << id << R"(","label":"Tea )" << i
           << R"(","duration":3600,"fireDate":)" << start + i << R"(,"notify":true,"rattle":true,"sound":""})";
  }
  timers << "]";
  std::ofstream(dir + "/defaults.json") << "{" << settings << R"("timers":)" << std::quoted(timers.str()) << "}";
}

struct Shell : ::testing::Test {
  void SetUp() override {
    desk = std::make_unique<Desktop>(desktopOptions());
    ASSERT_TRUE(desk->ok()) << desk->error();
  }
  virtual Desktop::Options desktopOptions() const {
    Desktop::Options o;
    o.tray = true;
    return o;
  }
  // The tray icon's centre, once the tray holds it and it has docked there
  // (a loaded machine may take many seconds for both).
  std::optional<std::pair<int, int>> trayIcon() {
    std::optional<std::pair<int, int>> centre;
    waitUntil(
        [&] {
          const std::string holder = trayHolder(*desk);
          if (!holder.empty()) centre = trayIconCentre(*desk, holder);
          return centre.has_value();
        },
        30);
    return centre;
  }
  // The tray icon's own window, once the tray holds it and it has docked
  // there; empty when it does not come.
  std::string dockedIconWindow() { return trayIcon() ? trayIconWindow(*desk) : std::string(); }
  // Opens the menu from the tray icon, no item chosen yet.
  void openTrayMenu(e2e::App& app) {
    const auto icon = trayIcon();
    ASSERT_TRUE(icon);
    const auto before = visibleWindows(*desk);
    ASSERT_EQ(desk->xdotool({"mousemove", std::to_string(icon->first), std::to_string(icon->second), "click", "1"}),
              0);
    ASSERT_TRUE(waitUntil([&] { return menuOpenSince(before); }, 10)) << app.log().joined();
  }
  // Whether a window of ours came on screen since `before` that is not the
  // icon's tooltip (which hovering the icon may bring up first).
  bool menuOpenSince(const std::set<std::string>& before) const {
    for (const auto& id : visibleWindows(*desk)) {
      if (before.contains(id)) continue;
      if (desk->runCommand({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"}).out.find("TOOLTIP") == std::string::npos) {
        return true;
      }
    }
    return false;
  }
  // Opens the menu by a right click on him, no item chosen yet.
  void openMenuOnHim(e2e::App& app) {
    // His own panel's window.
    const auto before = visibleWindows(*desk);
    const auto panels = e2e::creatureWindows(*desk);
    ASSERT_EQ(panels.size(), 1u);
    // He may have strolled off since he started: aim at the middle of what
    // shows of him in his panel's window while he stands still, reached by a
    // glide (a jab would startle him). He may set off again while the pointer
    // glides: then the click misses him, and he is aimed at again.
    bool opened = false;
    for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
      if (attempt > 0) desk->xdotool({"key", "Escape"});  // whatever a missed click opened
      const auto him = e2e::stillIn(*desk, panels.front(), 20);
      ASSERT_TRUE(him) << app.log().joined();
      e2e::glideTo(*desk, (him->minX + him->maxX) / 2, (him->minY + him->maxY) / 2);
      ASSERT_EQ(desk->xdotool({"click", "3"}), 0);
      // The menu opens beside the pointer: a new window of ours on screen.
      opened = waitUntil([&] { return menuOpenSince(before); }, 5);
    }
    ASSERT_TRUE(opened) << app.log().joined();
  }
  // Timers ▸ the first item one can choose ("New Timer…" with no timers,
  // else the first running timer): the Timers window, open and holding the
  // keyboard. Its id; empty when it did not come.
  std::string openTimersWindow(e2e::App& app) {
    openTrayMenu(app);
    // With no window to keep him off, Timers is the menu's third item.
    if (desk->xdotool({"key", "Down", "Down", "Down", "Right", "Return"}) != 0) return {};
    std::string window;
    const bool shown = waitUntil(
        [&] {
          window = desk->runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Timers$"}).out;
          window = window.substr(0, window.find('\n'));
          return !window.empty();
        },
        10);
    if (!shown) return {};
    std::string active;
    waitUntil(
        [&] {
          desk->xdotool({"getactivewindow"}, &active);
          return active.substr(0, active.find('\n')) == window;
        },
        5);
    return active.substr(0, active.find('\n')) == window ? window : std::string();
  }
  // A picture of one window, by the X server's own drawing of it.
  bool capture(const std::string& id, const std::string& path) {
    return desk->runCommand({"import", "-window", id, path}).status == 0;
  }
  // Opens the menu from the tray icon and chooses its last item, "Quit Mossbit".
  void quitFromTray(e2e::App& app) {
    openTrayMenu(app);
    ASSERT_EQ(desk->xdotool({"key", "Up", "Return"}), 0);
  }
  std::unique_ptr<Desktop> desk;
};

TEST_F(Shell, TrayIconRightClickMenuAndTheHideItem) {
  auto app = desk->launch();
  auto start = app->waitForLine(kStartLine, 15);
  ASSERT_TRUE(start) << app->log().joined();

  std::string holder;
  ASSERT_TRUE(waitUntil([&] { return !(holder = trayHolder(*desk)).empty(); }, 10))
      << desk->runCommand({"xwininfo", "-root", "-tree"}).out;

  const auto panels = e2e::creatureWindows(*desk);
  ASSERT_EQ(panels.size(), 1u);
  const std::string panel = panels.front();
  openMenuOnHim(*app);

  const std::string shots = std::string(MOSSBIT_BINARY_DIR) + "/out/e2e";
  std::filesystem::create_directories(shots);
  desk->screenshot(shots + "/shell-menu.png");  // for people to look at

  // The first item, "Show …", switches him off.
  const std::size_t mark = app->log().size();
  ASSERT_EQ(desk->xdotool({"key", "Down", "Return"}), 0);
  ASSERT_TRUE(app->waitForLine(R"(^settings applied \(windows on\))", 5, mark)) << app->log().joined();
  EXPECT_TRUE(waitUntil([&] { return !visibleWindows(*desk).contains(panel); }, 5));
  // The menu is gone and so is he; the tray icon stays.
  EXPECT_FALSE(trayHolder(*desk).empty());
}

// The keys the menu shows beside Settings and Quit answer while it is open:
// Ctrl+, in the menu he was right-clicked for opens the Settings window, and
// Ctrl+Q in the tray's ends him.
// WM_DELETE_WINDOW is how a window manager asks a window it frames to
// close. The tray holds his icon's window, and no window manager frames it,
// so only another program can send it one: the toolkit closed the icon on
// it, and it stayed out of the tray until the tray restarted ("the icon is
// in no tray"). Each is now ignored (the first with a line), and the icon
// stays where it is and still opens his menu.
TEST_F(Shell, AnotherProgramCannotCloseHisTrayIcon) {
  auto app = desk->launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  const std::string icon = dockedIconWindow();
  ASSERT_FALSE(icon.empty()) << app->log().joined();
  const std::size_t mark = app->log().size();
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(desk->sendClientMessages(icon, {"WM_PROTOCOLS", 0, "WM_DELETE_WINDOW"}));
  }
  EXPECT_TRUE(app->waitForLine("^ignored a request from another program to close his tray icon, a window no "
                               "window manager manages$",
                               10, mark))
      << app->log().joined();
  // Clicked after them all (the server hands them to him in that order).
  openTrayMenu(*app);
  desk->xdotool({"key", "Escape"});
  EXPECT_EQ(trayIconWindow(*desk), icon);
  EXPECT_EQ(app->log().matching("^ignored a request from another program", mark).size(), 1u) << app->log().joined();
  EXPECT_TRUE(app->log().matching("the icon is in no tray", mark).empty()) << app->log().joined();
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
}

// A ClientMessage of a type the toolkit does not know, sent to a window of
// his, made the toolkit write "Unhandled client message" once each: 200,000
// from another program gave 12.6 MB of standard error in 30 s. A few of a
// kind are written in each stretch of ten seconds, and then one line says
// how many more there were: every one of 20,000 is accounted for.
TEST_F(Shell, MessagesOfUnknownTypesCostAFewToolkitLines) {
  auto app = desk->launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  const std::string icon = dockedIconWindow();
  ASSERT_FALSE(icon.empty()) << app->log().joined();
  constexpr std::size_t kSent = 20000;
  ASSERT_TRUE(desk->sendClientMessages(icon, {"_MOSSBIT_E2E_UNKNOWN", 0, "", false}, kSent));
  const char* kLeftOut = R"(^mossbit: left out ([0-9]+) more toolkit lines like ".*Unhandled client message")";
  std::size_t written = 0, leftOut = 0;
  waitUntil(
      [&] {
        written = app->log().matching("Unhandled client message").size();
        leftOut = 0;
        for (const std::string& line : app->log().matching(kLeftOut)) {
          --written;
          leftOut += static_cast<std::size_t>(e2e::numberIn(line, kLeftOut).value_or(0));
        }
        return written + leftOut >= kSent;
      },
      40);
  EXPECT_EQ(written + leftOut, kSent) << written << " written";
  EXPECT_LE(written, 20u);
  EXPECT_TRUE(app->process().running());
  EXPECT_EQ(app->quit(), 0);
}

TEST_F(Shell, CtrlCommaAndCtrlQAnswerWhileTheMenuIsOpen) {
  auto app = desk->launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  const auto settingsWindow = [&] {
    return !desk->runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Mossbit Settings$"}).out.empty();
  };
  ASSERT_FALSE(settingsWindow());

  openMenuOnHim(*app);
  const auto open = visibleWindows(*desk);
  ASSERT_EQ(desk->xdotool({"key", "ctrl+comma"}), 0);
  EXPECT_TRUE(waitUntil(settingsWindow, 10)) << app->log().joined();
  // The menu closed as the window opened: none of the windows open with it is left.
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto now = visibleWindows(*desk);
        return std::none_of(open.begin(), open.end(), [&](const std::string& id) {
          return now.contains(id) &&
                 desk->runCommand({"xprop", "-id", id, "_NET_WM_WINDOW_TYPE"}).out.find("MENU") != std::string::npos;
        });
      },
      5));

  openTrayMenu(*app);
  ASSERT_EQ(desk->xdotool({"key", "ctrl+q"}), 0);
  EXPECT_EQ(app->waitExit(10), 0) << app->log().joined();
}

TEST_F(Shell, QuitFromTheTrayMenuEndsWithStatusZero) {
  auto app = desk->launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  quitFromTray(*app);
  EXPECT_EQ(app->waitExit(10), 0) << app->log().joined();
}

TEST_F(Shell, QuitPutsBackAWindowTheAlarmHolds) {
  // A terminal above him, within a jump: he may move windows, and when the
  // timer that is due in a moment rings, the alarm shakes that terminal.
  auto term = desk->openXterm(desk->options().width / 2 - 300, 300, 600, 300);
  ASSERT_FALSE(term.id.empty());
  const auto home = desk->windowGeometry(term.id);
  ASSERT_TRUE(home);
  {
    const std::string dir = desk->home() + "/config/mossbit";
    std::filesystem::create_directories(dir);
    const double due = static_cast<double>(std::time(nullptr)) + 4 - 978'307'200.0;
    std::ostringstream timers;
    timers << R"([{"id":"6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F","label":"Tea","duration":60,"fireDate":)"
           << std::fixed << due << R"(,"notify":false,"rattle":true,"sound":""}])";
    std::ofstream(dir + "/defaults.json") << R"({"allowMovingWindows":true,"timers":)"
                                           << std::quoted(timers.str()) << "}";
  }
  auto app = desk->launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine(R"(^alarm: (head-butt|jump on) window [0-9]+ \|)", 15)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine(R"(^(bonk|rattle) 1 (under|on) window )" + term.id + " ", 10)) << app->log().joined();

  // His frames stand still while the menu is open: opened the moment the
  // window is seen off its place, it catches the window in mid-shake.
  const auto icon = trayIcon();
  ASSERT_TRUE(icon);
  const auto shown = visibleWindows(*desk);
  const auto off = [&] {
    const auto g = desk->windowGeometry(term.id);
    return g && (g->x != home->x || g->y != home->y);
  };
  // Each shake lasts a moment: the click that opens the menu is sent by a
  // helper that watches the window without a process per look.
  const std::string catcher = std::string(MOSSBIT_BINARY_DIR) + "/mossbit-e2e-catch";
  bool caught = false;
  for (int tries = 0; tries < 10 && !caught; ++tries) {
    const auto click = desk->runCommand({catcher, term.id, std::to_string(home->x), std::to_string(home->y),
                                         std::to_string(icon->first), std::to_string(icon->second), "10"});
    ASSERT_EQ(click.status, 0) << "never seen shaken\n" << click.err << app->log().joined();
    ASSERT_TRUE(waitUntil([&] { return menuOpenSince(shown); }, 10)) << app->log().joined();
    e2e::sleepFor(0.2);  // moves already sent land
    caught = off();
    if (!caught) {
      ASSERT_EQ(desk->xdotool({"key", "Escape"}), 0);
      ASSERT_TRUE(waitUntil([&] { return !menuOpenSince(shown); }, 10));
    }
  }
  ASSERT_TRUE(caught) << "the menu never opened during a shake";

  // "Quit Mossbit", the menu's last item: the window goes back where it was.
  ASSERT_EQ(desk->xdotool({"key", "Up", "Return"}), 0);
  EXPECT_EQ(app->waitExit(10), 0) << app->log().joined();
  EXPECT_TRUE(waitUntil(
      [&] {
        auto g = desk->windowGeometry(term.id);
        return g && g->x == home->x && g->y == home->y;
      },
      5));
}

// Ten thousand running timers: the Timers submenu opens as quickly as with
// one, and a SIGTERM while it is open ends him in order at once.
TEST_F(Shell, TenThousandTimersOpenTheSubmenuAndQuitAtOnce) {
  writeTimers(*desk, 10000);
  auto app = desk->launch({"--log-stderr"}, {{"MOSSBIT_TRACE_TICKS", "1"}});
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  const auto icon = trayIcon();
  ASSERT_TRUE(icon);
  const auto before = visibleWindows(*desk);
  ASSERT_EQ(desk->xdotool({"mousemove", std::to_string(icon->first), std::to_string(icon->second), "click", "1"}), 0);
  ASSERT_TRUE(waitUntil([&] { return visibleWindows(*desk).size() > before.size(); }, 5)) << app->log().joined();
  // Show, Bring Home, then Timers (no window to keep him off here); Right opens it.
  const auto menuOpen = visibleWindows(*desk);
  ASSERT_EQ(desk->xdotool({"key", "Down", "Down", "Down", "Right"}), 0);
  ASSERT_TRUE(waitUntil([&] { return visibleWindows(*desk).size() > menuOpen.size(); }, 10)) << app->log().joined();
  // Two seconds of his own with the submenu open, its titles counting down.
  const auto mark = app->log().size();
  const auto first = app->log().waitForIndex(kTicks, 10, mark);
  ASSERT_TRUE(first) << "his event loop stands still";
  ASSERT_TRUE(app->log().waitForIndex(kTicks, 10, *first)) << "his event loop stands still";
  app->process().signal(SIGTERM);
  EXPECT_EQ(app->waitExit(10), 0) << app->log().joined();
}

TEST_F(Shell, OfTwoStartedAtOnceOneRunsAndTheOtherSaysWhy) {
  auto a = desk->launch();
  auto b = desk->launch();
  std::optional<int> aEnd = a->waitExit(8);
  std::optional<int> bEnd = aEnd ? std::nullopt : b->waitExit(8);
  ASSERT_NE(aEnd.has_value(), bEnd.has_value()) << a->log().joined() << "\n---\n" << b->log().joined();
  e2e::App& loser = aEnd ? *a : *b;
  e2e::App& winner = aEnd ? *b : *a;
  EXPECT_EQ(aEnd ? *aEnd : *bEnd, 1);
  EXPECT_TRUE(loser.waitForLine("already running on display " + desk->display(), 1)) << loser.log().joined();
  EXPECT_TRUE(winner.waitForLine(kStartLine, 15)) << winner.log().joined();
  EXPECT_TRUE(winner.process().running());
}

}  // namespace

// With a notification server, for timers that ring.
struct ShellWithNotifications : Shell {
  Desktop::Options desktopOptions() const override {
    Desktop::Options o = Shell::desktopOptions();
    o.notifications = true;
    return o;
  }
};

TEST_F(ShellWithNotifications, TimersWindowFromTheMenuStartsATimerThatRings) {
  writeTimers(*desk, 0, kKeepsStill);  // not a first run
  auto app = desk->launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  const std::string shots = std::string(MOSSBIT_BINARY_DIR) + "/out/e2e";
  std::filesystem::create_directories(shots);

  // Timers ▸ New Timer…, the first item its submenu lets one choose. It
  // has the keyboard and floats above ordinary windows.
  const std::string window = openTimersWindow(*app);
  ASSERT_FALSE(window.empty()) << app->log().joined();
  EXPECT_NE(desk->runCommand({"xprop", "-id", window, "_NET_WM_STATE"}).out.find("_NET_WM_STATE_ABOVE"),
            std::string::npos);
  const auto empty = desk->windowGeometry(window);
  ASSERT_TRUE(empty);

  // The field has the length selected: typing replaces it, Return starts.
  // Long enough that a busy machine sees the submenu before it rings.
  ASSERT_EQ(desk->xdotool({"type", "--delay", "50", "0:20"}), 0);
  ASSERT_EQ(desk->xdotool({"key", "Return"}), 0);
  const double started = e2e::seconds();
  // Its list of running timers appears under the button: the window grows.
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto g = desk->windowGeometry(window);
        return g && g->height > empty->height;
      },
      5));
  EXPECT_TRUE(capture(window, shots + "/timers-window.png"));  // for people to look at

  // The Timers submenu lists it too and its title counts down: a picture of
  // the open submenu changes within a few seconds. Which new window is the
  // submenu is not told apart (the menu, its submenu, perhaps the icon's
  // tooltip): one of them must change.
  const auto beforeMenu = visibleWindows(*desk);
  openTrayMenu(*app);
  ASSERT_EQ(desk->xdotool({"key", "Down", "Down", "Down", "Right"}), 0);
  std::vector<std::string> opened;
  ASSERT_TRUE(waitUntil(
      [&] {
        opened.clear();
        for (const auto& id : visibleWindows(*desk)) {
          if (!beforeMenu.contains(id)) opened.push_back(id);
        }
        return opened.size() >= 2;
      },
      10));
  std::map<std::string, std::string> first;
  for (const auto& id : opened) {
    const std::string path = shots + "/timers-submenu-" + id + "-1.png";
    if (capture(id, path)) first[id] = path;
  }
  ASSERT_FALSE(first.empty());
  bool changed = false;
  const bool seen = waitUntil(
      [&] {
        for (const auto& [id, path] : first) {
          const std::string again = shots + "/timers-submenu-" + id + "-2.png";
          if (!capture(id, again)) continue;
          const auto diff = desk->runCommand({"compare", "-metric", "AE", path, again, "null:"});
          if (e2e::numberIn(diff.err, "^([0-9]+)").value_or(0) > 0) changed = true;
        }
        return changed;
      },
      6);
  EXPECT_TRUE(seen) << "no open menu window changed while the timer counted down";
  // Rung meanwhile, the submenu would have been rebuilt: that would prove nothing.
  EXPECT_TRUE(app->log().matching("^TIMER: ").empty()) << "the timer rang before the submenu was seen";
  ASSERT_EQ(desk->xdotool({"key", "Escape", "Escape"}), 0);

  // Twenty seconds after it started it rings: his alarm, and the notification
  // the notification server shows.
  ASSERT_TRUE(app->waitForLine(R"(^TIMER: Timer \(notify true, rattle true, sound Glass\))", 35))
      << app->log().joined();
  EXPECT_GE(e2e::seconds() - started, 19.5);
  EXPECT_TRUE(app->waitForLine("^alarm: ", 5)) << app->log().joined();
  EXPECT_TRUE(waitUntil([&] { return desk->runCommand({"dunstctl", "count", "displayed"}).out.find('1') == 0; }, 5));
  EXPECT_TRUE(capture(window, shots + "/timers-window-rung.png"));
  EXPECT_EQ(app->quit(), 0);
}

TEST_F(ShellWithNotifications, BringHomeFromTheTrayMenuWhileDoNotDisturbKeepsHimHome) {
  {
    const std::string dir = desk->home() + "/config/mossbit";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/defaults.json") << R"({"focusChoice": "goesHome"})";
  }
  ASSERT_EQ(desk->runCommand({"dunstctl", "set-paused", "true"}).status, 0);

  auto app = desk->launch();
  ASSERT_TRUE(app->waitForLine(R"(^Focus: opened during one that keeps him home \|)", 15)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine(R"(^gone home for the Focus \|)", 5)) << app->log().joined();

  const std::size_t mark = app->log().size();
  openTrayMenu(*app);
  // The second item, "Bring Friend Home".
  ASSERT_EQ(desk->xdotool({"key", "Down", "Down", "Return"}), 0);
  ASSERT_TRUE(app->waitForLine(R"(^back from home: (run|peek|dock|web|parachute|balloon) in from the (left|right) \|)", 10, mark))
      << app->log().joined();
  // Back while Do Not Disturb holds: his panel is shown again.
  EXPECT_TRUE(waitUntil(
      [&] {
        return !e2e::creatureWindows(*desk).empty();
      },
      10))
      << app->log().joined();
}

// The Timers window's keyboard, under two window managers.
struct ShellUnder : Shell, ::testing::WithParamInterface<std::string> {
  Desktop::Options desktopOptions() const override {
    Desktop::Options o = Shell::desktopOptions();
    o.windowManagerName = GetParam();
    o.compositor = GetParam() != "xfwm4";  // it composites itself
    return o;
  }
};

namespace {

// The settings file as it is now; empty while there is none.
std::string storedSettings(const Desktop& desk) {
  std::ifstream in(desk.home() + "/config/mossbit/defaults.json");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How many timers the settings file holds.
int storedTimers(const Desktop& desk) {
  const std::string text = storedSettings(desk);
  int n = 0;
  for (auto at = text.find("fireDate"); at != std::string::npos; at = text.find("fireDate", at + 1)) ++n;
  return n;
}

}  // namespace

TEST_P(ShellUnder, ReturnStartsTheTimerFromTheNotificationSwitchAndTheTimeField) {
  writeTimers(*desk, 0, kKeepsStill);  // not a first run
  auto app = desk->launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  const std::string window = openTimersWindow(*app);
  ASSERT_FALSE(window.empty()) << app->log().joined();
  const auto empty = desk->windowGeometry(window);
  ASSERT_TRUE(empty);

  // From the time field Tab goes to the label, then to the Notification
  // switch; Return there starts the timer (and leaves the switch as it was).
  ASSERT_EQ(desk->xdotool({"key", "Tab", "Tab", "Return"}), 0);
  EXPECT_TRUE(waitUntil([&] { return storedTimers(*desk) == 1; }, 10)) << storedSettings(*desk);
  EXPECT_NE(storedSettings(*desk).find(R"(\"notify\":true)"), std::string::npos) << storedSettings(*desk);
  // Its list of running timers appears under the button: the window grows.
  const auto heightOver = [&](int least) {
    std::optional<int> h;
    waitUntil(
        [&] {
          const auto g = desk->windowGeometry(window);
          if (g && g->height > least) h = g->height;
          return h.has_value();
        },
        5);
    return h;
  };
  const auto oneRow = heightOver(empty->height);
  ASSERT_TRUE(oneRow);

  // Start put the keyboard back in the time field, where Return commits the
  // field and starts one timer, not two: after one there, one from the
  // switch and two more there, there are five.
  ASSERT_EQ(desk->xdotool({"key", "Return"}), 0);
  const auto twoRows = heightOver(*oneRow);
  ASSERT_TRUE(twoRows);
  ASSERT_EQ(desk->xdotool({"key", "Tab", "Tab", "Return"}), 0);
  ASSERT_EQ(desk->xdotool({"key", "Return"}), 0);
  ASSERT_EQ(desk->xdotool({"key", "Return"}), 0);
  ASSERT_TRUE(waitUntil([&] { return storedTimers(*desk) >= 5; }, 10)) << storedSettings(*desk);
  EXPECT_EQ(storedTimers(*desk), 5);
  // Grown by five rows, the window is still whole on the screen.
  const int fiveRows = *oneRow + 4 * (*twoRows - *oneRow);
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto g = desk->windowGeometry(window);
        const auto f = e2e::frameOf(*desk, window);
        return g && f && g->height == fiveRows && f->y >= 0 && f->y + f->height <= desk->options().height;
      },
      5))
      << fiveRows << " " << desk->windowGeometry(window)->height << " " << e2e::frameOf(*desk, window)->y;
  EXPECT_EQ(app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ShellUnder, ::testing::Values("openbox", "xfwm4"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Fifteen thousand stored timers (2.6 MB): the Timers window opens the size
// it has with five, on screen, and the keyboard reaches the last timer.
TEST_F(Shell, FifteenThousandTimersOpenAWindowThatFitsAndReachesTheLast) {
  writeTimers(*desk, 15000, kKeepsStill);
  auto app = desk->launch();
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  // The first running timer in the submenu opens the window.
  const std::string window = openTimersWindow(*app);
  ASSERT_FALSE(window.empty()) << app->log().joined();
  const auto g = desk->windowGeometry(window);
  ASSERT_TRUE(g);
  EXPECT_GE(g->y, 0);
  EXPECT_LE(g->y + g->height, desk->options().height) << g->y << " " << g->height;
  EXPECT_LE(g->height, desk->options().height * 7 / 8);

  // From the time field Shift+Tab goes back to the list's last row; End
  // scrolls to the last timer and Space cancels it, and only it.
  ASSERT_EQ(desk->xdotool({"key", "shift+Tab", "End"}), 0);
  const std::string shots = std::string(MOSSBIT_BINARY_DIR) + "/out/e2e";
  std::filesystem::create_directories(shots);
  ASSERT_EQ(desk->xdotool({"key", "space"}), 0);
  EXPECT_TRUE(waitUntil([&] { return storedSettings(*desk).find("Tea 14999") == std::string::npos; }, 10));
  EXPECT_EQ(storedTimers(*desk), 14999);
  EXPECT_NE(storedSettings(*desk).find("Tea 14998"), std::string::npos);
  EXPECT_TRUE(capture(window, shots + "/timers-window-many.png"));  // for people to look at
  EXPECT_EQ(app->quit(), 0);
}
