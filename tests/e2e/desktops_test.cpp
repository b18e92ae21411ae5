// Desktops on a real window manager (openbox, four desktops): he follows the
// user to another desktop, also when the window manager started after him,
// hides for a full-screen window (and only for one), and goes home while
// dunst is paused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "e2e/harness.h"
#include "e2e/shots.h"

namespace {

using e2e::Desktop;
using e2e::waitUntil;

const std::vector<std::string> kArgs = {"--log-stderr", "--census-period", "2"};
const char* kStartLine = R"(^desktops: 4 on [^,]+, he's on space 1 \|)";
const char* kNoDesktopsLine = R"(^desktops: none known yet, he's on space 0 \(desktop calls missing: on every desktop\) \|)";

void writeDefaults(const Desktop& desk, const std::string& json) {
  const std::string dir = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/defaults.json") << json;
}

// His panel is mapped: shown on this desktop.
bool panelShown(const Desktop& desk) { return !e2e::creatureWindows(desk).empty(); }

// His colour shows on a screenshot (saved under `name`) within 5 s.
bool hisColourShows(const Desktop& desk, const std::string& name) {
  return waitUntil(
      [&] {
        const auto shot = e2e::screenshot(desk, name);
        return shot && !e2e::coralBox(*shot).empty();
      },
      5);
}

int wmctrl(const Desktop& desk, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"wmctrl"};
  argv.insert(argv.end(), args.begin(), args.end());
  return desk.runCommand(argv).status;
}

TEST(Desktops, HeFollowsYouToAnotherDesktopAfterHisDelay) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk, R"({"trait_loyalty": 1, "trait_laziness": 0})");
  auto first = desk.openXterm(100, 150, 600, 300, "first");
  auto second = desk.openXterm(500, 250, 600, 300, "second");
  ASSERT_FALSE(first.id.empty());
  ASSERT_FALSE(second.id.empty());
  ASSERT_EQ(wmctrl(desk, {"-i", "-r", second.id, "-t", "1"}), 0);

  auto app = desk.launch(kArgs);
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  ASSERT_TRUE(waitUntil([&] { return panelShown(desk); }, 5));

  const std::size_t mark = app->log().size();
  ASSERT_EQ(wmctrl(desk, {"-s", "1"}), 0);
  const auto left = app->waitForLine(R"(^left on (.+); after you to (.+) in ([0-9.]+)s \|)", 10, mark);
  ASSERT_TRUE(left) << app->log().joined();
  const auto delay = e2e::numberIn(*left, R"( in ([0-9.]+)s \|)");
  ASSERT_TRUE(delay);
  EXPECT_GT(*delay, 0.4);
  EXPECT_LT(*delay, 1.6);
  // The user went right: he comes in from the left.
  ASSERT_TRUE(app->waitForLine(R"(^after you: .+ -> .+, (run|peek|dock|web|parachute|balloon) in from the left \|)", 10, mark))
      << app->log().joined();
  ASSERT_TRUE(app->waitForLine("^arrived, excited", 20, mark)) << app->log().joined();

  // Desktop 2 is on screen, and he is on it.
  ASSERT_TRUE(waitUntil([&] { return panelShown(desk); }, 5)) << app->log().joined();
  EXPECT_TRUE(hisColourShows(desk, "desktops-followed")) << "his colour is nowhere on desktop 2\n"
                                                 << app->log().joined();
}

// Started at login before the window manager: on a bare X server he is on
// every desktop; once openbox publishes its two desktops he lives on the
// first alone, and a switch leaves him behind until he follows.
TEST(Desktops, AWindowManagerThatStartsAfterHimGivesHimDesktopsToFollowYouAcross) {
  Desktop::Options o;
  o.windowManager = false;
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk, R"({"trait_loyalty": 1, "trait_laziness": 0})");
  auto app = desk.launch(kArgs);
  ASSERT_TRUE(app->waitForLine(kNoDesktopsLine, 15)) << app->log().joined();
  ASSERT_TRUE(waitUntil([&] { return panelShown(desk); }, 5));

  const std::string config = desk.home() + "/openbox-two-desktops.xml";
  std::ofstream(config) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                           "  <desktops><number>2</number></desktops>\n"
                           "</openbox_config>\n";
  desk.spawn({"openbox", "--sm-disable", "--config-file", config});
  ASSERT_TRUE(app->waitForLine(R"(^desktops appeared: 2 on [^,]+, he's on space 1 \|)", 20)) << app->log().joined();
  ASSERT_TRUE(waitUntil([&] { return panelShown(desk); }, 5)) << "on desktop 1, the one on screen";
  // Publishing them took openbox several root properties, none of them a switch.
  EXPECT_TRUE(app->log().matching("^desktop changed").empty()) << app->log().joined();

  const std::size_t mark = app->log().size();
  ASSERT_EQ(wmctrl(desk, {"-s", "1"}), 0);
  ASSERT_TRUE(app->waitForLine(R"(^left on (.+); after you to (.+) in ([0-9.]+)s \|)", 10, mark)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine(R"(^after you: .+ -> .+, (run|peek|dock|web|parachute|balloon) in from the left \|)", 10, mark))
      << app->log().joined();
  ASSERT_TRUE(app->waitForLine("^arrived, ", 20, mark)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("^desktop changed", mark).empty()) << app->log().joined();
  ASSERT_TRUE(waitUntil([&] { return panelShown(desk); }, 5)) << app->log().joined();
  EXPECT_TRUE(hisColourShows(desk, "desktops-appeared-followed")) << "his colour is nowhere on desktop 2\n"
                                                 << app->log().joined();
}

// A window manager publishes its desktops one root property at a time, in
// either order; only the last of them completes them, and none is a switch.
TEST(Desktops, DesktopsPublishedOnePropertyAtATimeAppearWithoutASwitch) {
  const std::vector<std::vector<std::string>> orders = {
      {"_NET_NUMBER_OF_DESKTOPS", "_NET_DESKTOP_NAMES", "_NET_CURRENT_DESKTOP"},
      {"_NET_CURRENT_DESKTOP", "_NET_DESKTOP_NAMES", "_NET_NUMBER_OF_DESKTOPS"},
  };
  for (const auto& order : orders) {
    SCOPED_TRACE(order.front() + " first");
    Desktop::Options o;
    o.windowManager = false;
    Desktop desk(o);
    ASSERT_TRUE(desk.ok()) << desk.error();
    auto app = desk.launch(kArgs);
    ASSERT_TRUE(app->waitForLine(kNoDesktopsLine, 15)) << app->log().joined();
    for (std::size_t i = 0; i < order.size(); ++i) {
      const std::string& name = order[i];
      std::vector<std::string> set = {"xprop", "-root", "-f", name, "32c", "-set", name};
      if (name == "_NET_NUMBER_OF_DESKTOPS") set.push_back("3");
      if (name == "_NET_CURRENT_DESKTOP") set.push_back("1");
      if (name == "_NET_DESKTOP_NAMES") set = {"xprop", "-root", "-f", name, "8u", "-set", name, "Mail"};
      ASSERT_EQ(desk.runCommand(set).status, 0) << name;
      if (i + 1 == order.size()) break;
      // Two census lines later (2 s apart) he has long read the change.
      const std::size_t mark = app->log().size();
      const auto census = app->log().waitForIndex("^census: ", 10, mark);
      ASSERT_TRUE(census) << app->log().joined();
      ASSERT_TRUE(app->log().waitForIndex("^census: ", 10, *census)) << app->log().joined();
      EXPECT_TRUE(app->log().matching("^desktops appeared").empty()) << "complete after " << name;
    }
    ASSERT_TRUE(app->waitForLine(R"(^desktops appeared: 3 on [^,]+, he's on space 2 \|)", 10)) << app->log().joined();
    EXPECT_TRUE(app->log().matching("^desktop changed").empty()) << app->log().joined();
  }
}

// The other window managers, started after him, publish their desktops in
// their own orders; under each they appear once, with no switch.
TEST(Desktops, UnderOtherWindowManagersStartedAfterHimTheDesktopsAppearWithoutASwitch) {
  struct Manager {
    std::string name;
    std::vector<std::string> argv;
  };
  const Manager managers[] = {
      {"fluxbox", {"fluxbox"}},
      {"icewm", {"icewm"}},
      {"xfwm4", {"xfwm4", "--compositor=off"}},
      {"i3", {"i3", "-c", "I3CONFIG"}},
  };
  for (Manager m : managers) {
    SCOPED_TRACE(m.name);
    Desktop::Options o;
    o.windowManager = false;
    Desktop desk(o);
    ASSERT_TRUE(desk.ok()) << desk.error();
    if (m.name == "i3") {
      m.argv[2] = desk.home() + "/i3.conf";
      std::ofstream(m.argv[2]) << "# i3 config file (v4)\nfont pango:DejaVu Sans 8\n";
    }
    auto app = desk.launch(kArgs);
    ASSERT_TRUE(app->waitForLine(kNoDesktopsLine, 15)) << app->log().joined();
    desk.spawn(m.argv);
    ASSERT_TRUE(app->waitForLine(R"(^desktops appeared: [0-9]+ on [^,]+, he's on space 1 \|)", 20))
        << app->log().joined();
    EXPECT_TRUE(app->log().matching("^desktop changed").empty()) << app->log().joined();
  }
}

TEST(Desktops, AManagerThatNamesNoDesktopWhileSwitchingDoesNotUnsettleHim) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk, R"({"trait_loyalty": 0})");
  auto app = desk.launch(kArgs);
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();

  const std::size_t mark = app->log().size();
  // "None" for a moment, as some window managers write while they switch,
  // then the switch itself.
  ASSERT_EQ(desk.runCommand({"xprop", "-root", "-f", "_NET_CURRENT_DESKTOP", "32c", "-set", "_NET_CURRENT_DESKTOP",
                             "4294967295"})
                .status,
            0);
  ASSERT_EQ(wmctrl(desk, {"-s", "1"}), 0);
  ASSERT_TRUE(app->waitForLine(R"(^left on (.+); he'll wait for you there \|)", 10, mark)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("^desktop changed", mark).empty()) << app->log().joined();
}

// He never follows (loyalty 0), but a name given while he waits on his
// desktop brings him over at once, and its fanfare happens where the user
// is: his panel and his name in lights are mapped on the desktop the user
// is on. Three names given on three other desktops in turn.
TEST(Desktops, ANameGivenWhileHeWaitsOnAnotherDesktopBringsHimOver) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk, R"({"trait_loyalty": 0, "trait_laziness": 0})");
  ASSERT_TRUE(waitUntil(
      [&] { return desk.runCommand({"xprop", "-root", "_NET_CURRENT_DESKTOP"}).out.find(" = ") != std::string::npos; },
      10));
  auto app = desk.launchNamed(kArgs);
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  ASSERT_TRUE(waitUntil([&] { return panelShown(desk); }, 5));

  const char* names[] = {"Zed", "Ada", "Pip"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    std::size_t mark = app->log().size();
    ASSERT_EQ(wmctrl(desk, {"-s", std::to_string(i + 1)}), 0);
    ASSERT_TRUE(app->waitForLine(R"(^left on .+; he'll wait for you there \|)", 10, mark)) << app->log().joined();
    ASSERT_TRUE(waitUntil([&] { return !panelShown(desk); }, 5)) << "not left behind on his desktop";

    mark = app->log().size();
    ASSERT_TRUE(app->process().writeLine(std::string("name ") + names[i]));
    ASSERT_TRUE(app->waitForLine(std::string("^named ") + names[i] + " \\|", 10, mark)) << app->log().joined();
    ASSERT_TRUE(app->waitForLine(R"(^called over: .+ -> .+, \w+ in from the (left|right) \|)", 10, mark))
        << app->log().joined();
    ASSERT_TRUE(app->waitForLine(std::string("^his name in lights: ") + names[i] + " \\|", 20, mark))
        << app->log().joined();
    EXPECT_TRUE(waitUntil([&] { return panelShown(desk); }, 5)) << app->log().joined();
    const auto signShown = [&] {
      return !desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^mossbit marquee$"}).out.empty();
    };
    EXPECT_TRUE(waitUntil(signShown, 5)) << "his name in lights is not on the desktop the user is on\n"
                                         << app->log().joined();
    EXPECT_TRUE(app->log().matching("^you're back after ", mark).empty()) << app->log().joined();
    // The fanfare ends (the sign goes) before the next desktop.
    ASSERT_TRUE(waitUntil([&] { return !signShown(); }, 15)) << app->log().joined();
  }
}

TEST(Desktops, AFullScreenWindowHidesHimAndAMaximisedOneDoesNot) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto term = desk.openXterm(200, 150, 500, 300, "film");
  ASSERT_FALSE(term.id.empty());
  auto app = desk.launch(kArgs);
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  ASSERT_TRUE(waitUntil([&] { return panelShown(desk); }, 5));

  std::size_t mark = app->log().size();
  ASSERT_EQ(wmctrl(desk, {"-i", "-r", term.id, "-b", "add,fullscreen"}), 0);
  ASSERT_TRUE(app->waitForLine(R"(^full-screen app, hiding \|)", 10, mark)) << app->log().joined();
  EXPECT_TRUE(waitUntil([&] { return !panelShown(desk); }, 5));

  mark = app->log().size();
  ASSERT_EQ(wmctrl(desk, {"-i", "-r", term.id, "-b", "remove,fullscreen"}), 0);
  ASSERT_TRUE(app->waitForLine(R"(^full-screen over, back \|)", 10, mark)) << app->log().joined();
  EXPECT_TRUE(waitUntil([&] { return panelShown(desk); }, 5));

  // Maximised, the window covers the whole screen too, but it did not ask
  // for full screen: two census lines after it has grown, he is still here.
  ASSERT_EQ(wmctrl(desk, {"-i", "-r", term.id, "-b", "add,maximized_vert,maximized_horz"}), 0);
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto g = desk.windowGeometry(term.id);
        return g && g->width > desk.options().width - 40;
      },
      10));
  mark = app->log().size();
  const auto census = app->log().waitForIndex("^census: ", 10, mark);
  ASSERT_TRUE(census) << app->log().joined();
  ASSERT_TRUE(app->log().waitForIndex("^census: ", 10, *census)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("^full-screen app, hiding", mark).empty()) << app->log().joined();
  EXPECT_TRUE(panelShown(desk));
}

TEST(Desktops, PausedNotificationsSendHimHomeAndUnpausingBringsHimBack) {
  Desktop::Options o;
  o.notifications = true;
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk, R"({"focusChoice": "goesHome", "trait_laziness": 0})");
  auto app = desk.launch(kArgs);
  ASSERT_TRUE(app->waitForLine(kStartLine, 15)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine("^Focus: Do Not Disturb read from dunst", 10)) << app->log().joined();
  // Past his first seconds (three more census lines, 2 s apart), a Focus
  // sends him off on foot rather than away at once.
  std::optional<std::size_t> at = 0;
  for (int i = 0; i < 4 && at; ++i) at = app->log().waitForIndex("^census: ", 10, *at);
  ASSERT_TRUE(at) << app->log().joined();

  std::size_t mark = app->log().size();
  ASSERT_EQ(desk.runCommand({"dunstctl", "set-paused", "true"}).status, 0);
  ASSERT_TRUE(app->waitForLine(R"(^Focus: time to go home \|)", 10, mark)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine(R"(^(Focus: out he goes|Focus: no way out on foot, he slips away) \|)", 45, mark))
      << app->log().joined();
  ASSERT_TRUE(app->waitForLine(R"(^gone home for the Focus \|)", 10, mark)) << app->log().joined();
  EXPECT_TRUE(waitUntil([&] { return !panelShown(desk); }, 5));

  mark = app->log().size();
  ASSERT_EQ(desk.runCommand({"dunstctl", "set-paused", "false"}).status, 0);
  ASSERT_TRUE(app->waitForLine(R"(^Focus over \|)", 10, mark)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine(R"(^back from home: (run|peek|dock|web|parachute|balloon) in from the (left|right) \|)", 10, mark))
      << app->log().joined();
  EXPECT_TRUE(waitUntil([&] { return panelShown(desk); }, 5));
}

}  // namespace
