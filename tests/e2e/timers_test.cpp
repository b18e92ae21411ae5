// Timers that ring on a real desktop: the notification reaches the
// notification server and opening it stops the alarm; the alarm shakes a
// window only with the user's consent, and puts it back where it was when
// it stops or the program ends.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>

#include "e2e/harness.h"
#include "e2e/shots.h"

namespace {

// Writes his settings with one timer due `inSeconds` from now, as the
// timer list stores it (due date in seconds since 2001-01-01 UTC).
void writeDefaults(const e2e::Desktop& desk, double inSeconds, bool rattle, bool consent) {
  const double unixNow =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  char timers[512];
  std::snprintf(timers, sizeof timers,
                R"([{"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","label":"Tea","duration":%.1f,)"
                R"("fireDate":%.3f,"notify":true,"rattle":%s,"sound":""}])",
                inSeconds, unixNow - 978307200.0 + inSeconds, rattle ? "true" : "false");
  // The list is stored as text inside the settings object.
  std::string escaped;
  for (const char c : std::string(timers)) {
    if (c == '"') escaped += '\\';
    escaped += c;
  }
  const std::string config = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(config);
  std::ofstream(config + "/defaults.json")
      << R"({"friendName": "Bob", "trait_shyness": 0, "trait_curiosity": 0, "trait_jumpiness": 0,)"
      << R"( "trait_climbing": 0, "trait_balloon": 0, "trait_skating": 0, "trait_webs": 0, "env_wind": 0,)"
      << R"( "allowMovingWindows": )" << (consent ? "true" : "false") << R"(, "timers": ")" << escaped << R"("})";
}

bool sameGeometry(const std::optional<e2e::WindowGeometry>& a, const std::optional<e2e::WindowGeometry>& b) {
  return a && b && a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
}

// Waits up to 4 s for the notification server to show one notification.
bool oneNotificationShown(const e2e::Desktop& desk) {
  for (int i = 0; i < 40; ++i) {
    if (desk.runCommand({"dunstctl", "count", "displayed"}).out.find('1') != std::string::npos) return true;
    e2e::sleepFor(0.1);
  }
  return false;
}

// Polls until the window is seen off `rest`, for up to `seconds`.
bool displaced(const e2e::Desktop& desk, const std::string& id, const e2e::WindowGeometry& rest, double seconds) {
  const double end = e2e::seconds() + seconds;
  while (e2e::seconds() < end) {
    if (auto g = desk.windowGeometry(id); g && (g->x != rest.x || g->y != rest.y)) return true;
  }
  return false;
}

// Polls until the window is back at `rest`, for up to `seconds`.
bool backAt(const e2e::Desktop& desk, const std::string& id, const e2e::WindowGeometry& rest, double seconds) {
  const double end = e2e::seconds() + seconds;
  while (true) {
    if (sameGeometry(desk.windowGeometry(id), rest)) return true;
    if (e2e::seconds() > end) return false;
    e2e::sleepFor(0.05);
  }
}

// A terminal whose bottom is within a jump above the floor he starts on, and
// a rattling timer due in 4 s; he is launched with or without consent to
// move windows.
struct UnderATerminal {
  UnderATerminal(bool consent, const e2e::Desktop::Options& options = {}) : desk(options) {
    if (!desk.ok()) return;
    term = desk.openXterm(300, 300, 500, 300, "target");
    if (term.id.empty()) return;
    before = desk.windowGeometry(term.id);
    writeDefaults(desk, 4, /*rattle=*/true, consent);
    app = desk.launch();
  }
  // Why the setup failed, empty when it did not.
  std::string error() const {
    if (!desk.ok()) return desk.error();
    return term.id.empty() ? "no terminal" : !before ? "no terminal geometry" : "";
  }

  e2e::Desktop desk;
  e2e::Xterm term;
  std::optional<e2e::WindowGeometry> before;
  std::unique_ptr<e2e::App> app;
};

}  // namespace

TEST(Timers, NotificationReachesTheServerAndOpeningItStopsTheAlarm) {
  e2e::Desktop::Options options;
  options.notifications = true;
  e2e::Desktop desk(options);
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk, 4, /*rattle=*/false, /*consent=*/false);

  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine(R"(TIMER: Tea \(notify true, rattle false, sound none\))", 20)) << app->log().joined();
  // Shown by the server: one notification on screen.
  ASSERT_TRUE(oneNotificationShown(desk)) << app->log().joined();

  // The user opens it (its default action).
  ASSERT_EQ(desk.runCommand({"dunstctl", "action", "0"}).status, 0);
  EXPECT_TRUE(app->waitForLine(R"(alarm for Tea stopped \(notification clicked\) after 0 hits)", 10))
      << app->log().joined();

  // What the server received, from its history once closed.
  desk.runCommand({"dunstctl", "close-all"});
  e2e::sleepFor(0.3);
  const std::string history = desk.runCommand({"dunstctl", "history"}).out;
  EXPECT_NE(history.find("\"Tea\""), std::string::npos) << history;
  EXPECT_NE(history.find("Time's up. Click Bob to stop the racket."), std::string::npos) << history;

  EXPECT_EQ(app->quit(), 0);
}

TEST(Timers, WithConsentTheAlarmShakesTheWindowAndPutsItBackWhenStopped) {
  e2e::Desktop::Options options;
  options.notifications = true;  // the alarm is stopped from its notification
  UnderATerminal t(/*consent=*/true, options);
  ASSERT_EQ(t.error(), "");
  auto& [desk, term, before, app] = t;

  ASSERT_TRUE(app->waitForLine("TIMER: Tea", 20)) << app->log().joined();
  const auto plan = app->waitForLine("alarm: ", 5);
  ASSERT_TRUE(plan) << app->log().joined();
  EXPECT_EQ(*plan, *app->waitForLine("alarm: head-butt window " + term.id, 1)) << app->log().joined();
  EXPECT_EQ(plan->find("no Accessibility"), std::string::npos) << *plan;

  // His head-butts really shake it.
  ASSERT_TRUE(app->waitForLine("bonk 1 under window " + term.id, 10)) << app->log().joined();
  EXPECT_TRUE(displaced(desk, term.id, *before, 5)) << app->log().joined();

  // Opening the notification stops the alarm; measured after that, the
  // window is back where it was and stays there.
  ASSERT_TRUE(oneNotificationShown(desk)) << app->log().joined();
  ASSERT_EQ(desk.runCommand({"dunstctl", "action", "0"}).status, 0);
  const auto stopped = app->waitForLine(R"(alarm for Tea stopped \(notification clicked\) after [0-9]+ hits)", 10);
  ASSERT_TRUE(stopped) << app->log().joined();
  EXPECT_GT(e2e::numberIn(*stopped, R"(after ([0-9]+) hits)").value_or(0), 0) << *stopped;
  EXPECT_TRUE(backAt(desk, term.id, *before, 3));
  e2e::sleepFor(1.0);
  EXPECT_TRUE(sameGeometry(desk.windowGeometry(term.id), before));
  EXPECT_EQ(app->quit(), 0);
  EXPECT_TRUE(sameGeometry(desk.windowGeometry(term.id), before));
}

TEST(Timers, EndedByASignalWhileShakingTheWindowPutsItBack) {
  UnderATerminal t(/*consent=*/true);
  ASSERT_EQ(t.error(), "");
  auto& [desk, term, before, app] = t;
  ASSERT_TRUE(app->waitForLine("bonk 1 under window " + term.id, 20)) << app->log().joined();
  // The signal comes while a shake has the window off its place.
  ASSERT_TRUE(displaced(desk, term.id, *before, 5)) << app->log().joined();
  EXPECT_EQ(app->quit(), 0);
  EXPECT_TRUE(backAt(desk, term.id, *before, 3));
}

TEST(Timers, WithoutConsentNothingIsMoved) {
  UnderATerminal t(/*consent=*/false);
  ASSERT_EQ(t.error(), "");
  auto& [desk, term, before, app] = t;

  ASSERT_TRUE(app->waitForLine("alarm: head-butt window " + term.id + R"( \(can't move it: no Accessibility\))", 20))
      << app->log().joined();
  // He head-butts it all the same, and it does not budge.
  ASSERT_TRUE(app->waitForLine("bonk 1 under window " + term.id, 10)) << app->log().joined();
  EXPECT_FALSE(displaced(desk, term.id, *before, 1.5));
  // Moved by the user, it stays where the user put it after the program ends.
  desk.xdotool({"windowmove", "--sync", term.id, std::to_string(before->x + 20), std::to_string(before->y)});
  e2e::sleepFor(0.5);
  const auto moved = desk.windowGeometry(term.id);
  EXPECT_EQ(app->quit(), 0);
  e2e::sleepFor(0.5);
  EXPECT_TRUE(sameGeometry(desk.windowGeometry(term.id), moved));
}

// Rattled for ninety hits under icewm and under i3, a window ends exactly
// where it rested. Each of their notices of a move names the client's inside
// corner with the border it once asked for, which a reading must not add
// again; and each hit shakes the window about where it rested when the alarm
// began, never about where a reading last found it.
struct RattledUnder : ::testing::TestWithParam<const char*> {};

TEST_P(RattledUnder, NinetyHeadButtsLeaveTheWindowWhereItRested) {
  const std::string wm = GetParam();
  e2e::Desktop::Options options;
  options.windowManagerName = wm;
  e2e::Desktop desk(options);
  ASSERT_TRUE(desk.ok()) << desk.error();
  const auto term = e2e::startXterm(desk, "target", "80x16+300+200");
  ASSERT_FALSE(term.id.empty());
  if (wm == "i3") {
    ASSERT_EQ(desk.runCommand({"i3-msg", "[id=" + term.id + "] floating enable"}).status, 0);
    ASSERT_TRUE(e2e::waitUntil(
        [&] {
          return desk.runCommand({"xprop", "-id", term.id, "I3_FLOATING_WINDOW"}).out.find("= 1") != std::string::npos;
        },
        5));
  }
  writeDefaults(desk, 20, /*rattle=*/true, /*consent=*/true);
  auto app = desk.launch();
  const auto started = app->waitForLine(R"(^settings applied \(windows on\) \| \w+ x=-?[0-9]+ y=(-?[0-9]+))", 15);
  ASSERT_TRUE(started) << app->log().joined();
  // He starts on the bar along the bottom. The terminal's foot goes 22 pixels
  // above his head (he is 44 tall): short head-butts, so that ninety come well
  // within the alarm's 45 seconds.
  const int feet = 800 - static_cast<int>(*e2e::numberIn(*started, R"( y=(-?[0-9]+))"));
  auto frame = e2e::frameOf(desk, term.id);
  ASSERT_TRUE(frame);
  e2e::moveFrameTo(desk, term.id, frame->x, feet - 44 - 22 - frame->height);
  const auto rest = e2e::frameOf(desk, term.id);
  const auto client = e2e::outerOf(desk, term.id);
  ASSERT_TRUE(rest && client);
  ASSERT_NEAR(rest->y + rest->height, feet - 66, 2) << "the window manager did not move the terminal";

  ASSERT_TRUE(app->waitForLine("TIMER: Tea", 30)) << app->log().joined();
  const auto plan = app->waitForLine("^alarm: ", 5);
  ASSERT_TRUE(plan) << app->log().joined();
  ASSERT_TRUE(std::regex_search(*plan, std::regex("^alarm: head-butt window " + term.id + "( \\||$)"))) << *plan;
  const auto ninetyFirst = app->waitForLine("bonk 91 under window " + term.id, 45);
  if (!ninetyFirst) {
    const auto now = e2e::frameOf(desk, term.id);
    FAIL() << "no 91st bonk; the frame rested at " << rest->x << "," << rest->y << " and is at "
           << (now ? std::to_string(now->x) + "," + std::to_string(now->y) : std::string("?")) << "\n"
           << app->log().joined();
  }
  // Clicked where his body is both at rest and at a bonk's height.
  const int x = static_cast<int>(*e2e::numberIn(*ninetyFirst, R"( x=(-?[0-9]+))"));
  ASSERT_EQ(desk.xdotool({"mousemove", std::to_string(x), std::to_string(feet - 33), "click", "1", "mousemove", "5",
                          "5"}),
            0);
  const auto stopped = app->waitForLine(R"(alarm for Tea stopped \(clicked\) after [0-9]+ hits)", 10);
  ASSERT_TRUE(stopped) << app->log().joined();
  EXPECT_GE(e2e::numberIn(*stopped, R"(after ([0-9]+) hits)").value_or(0), 91) << *stopped;

  const auto same = [](const std::optional<e2e::WindowGeometry>& a, const std::optional<e2e::WindowGeometry>& b) {
    return a && b && a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
  };
  EXPECT_TRUE(e2e::waitUntil([&] { return same(e2e::frameOf(desk, term.id), rest); }, 3)) << app->log().joined();
  e2e::sleepFor(1.0);
  const auto end = e2e::frameOf(desk, term.id);
  const auto endClient = e2e::outerOf(desk, term.id);
  ASSERT_TRUE(end && endClient);
  std::cout << wm << ": " << *e2e::numberIn(*stopped, R"(after ([0-9]+) hits)") << " hits; xwininfo's corner "
            << client->x << "," << client->y << " before, " << endClient->x << "," << endClient->y
            << " after; the frame's " << rest->x << "," << rest->y << " " << rest->width << "x" << rest->height
            << " before, " << end->x << "," << end->y << " " << end->width << "x" << end->height << " after\n";
  EXPECT_TRUE(same(end, rest));
  EXPECT_EQ(app->quit(), 0);
  EXPECT_TRUE(same(e2e::frameOf(desk, term.id), rest));
}

INSTANTIATE_TEST_SUITE_P(Desktops, RattledUnder, ::testing::Values("icewm", "i3"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
