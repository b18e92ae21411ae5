// Timers that ring on a real desktop: the notification reaches the
// notification server and opening it stops the alarm; the alarm takes hold
// of a window only with the user's consent, and the window stays where it
// was.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "e2e/harness.h"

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
  bool shown = false;
  for (int i = 0; i < 40 && !shown; ++i) {
    shown = desk.runCommand({"dunstctl", "count", "displayed"}).out.find('1') != std::string::npos;
    if (!shown) e2e::sleepFor(0.1);
  }
  ASSERT_TRUE(shown) << app->log().joined();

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

TEST(Timers, WithConsentTheAlarmHoldsTheWindowAndLeavesItWhereItWas) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  // A window whose bottom is within a jump above the floor he starts on.
  auto term = desk.openXterm(300, 300, 500, 300, "target");
  ASSERT_FALSE(term.id.empty());
  const auto before = desk.windowGeometry(term.id);
  ASSERT_TRUE(before);
  writeDefaults(desk, 4, /*rattle=*/true, /*consent=*/true);

  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine("TIMER: Tea", 20)) << app->log().joined();
  const auto plan = app->waitForLine("alarm: ", 5);
  ASSERT_TRUE(plan) << app->log().joined();
  EXPECT_EQ(*plan, *app->waitForLine("alarm: head-butt window " + term.id, 1)) << app->log().joined();
  EXPECT_EQ(plan->find("no Accessibility"), std::string::npos) << *plan;
  e2e::sleepFor(1.0);
  EXPECT_TRUE(sameGeometry(desk.windowGeometry(term.id), before));

  // Nudged 20 pixels while held, then the program is ended by a signal: the
  // window goes back where it rested.
  desk.xdotool({"windowmove", "--sync", term.id, std::to_string(before->x + 20), std::to_string(before->y)});
  e2e::sleepFor(0.5);
  ASSERT_FALSE(sameGeometry(desk.windowGeometry(term.id), before));
  EXPECT_EQ(app->quit(), 0);
  bool back = false;
  for (int i = 0; i < 30 && !back; ++i) {
    back = sameGeometry(desk.windowGeometry(term.id), before);
    if (!back) e2e::sleepFor(0.1);
  }
  EXPECT_TRUE(back) << "at " << desk.windowGeometry(term.id)->x << "," << desk.windowGeometry(term.id)->y
                    << ", was at " << before->x << "," << before->y;
}

TEST(Timers, WithoutConsentNothingIsMoved) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto term = desk.openXterm(300, 300, 500, 300, "target");
  ASSERT_FALSE(term.id.empty());
  const auto before = desk.windowGeometry(term.id);
  writeDefaults(desk, 4, /*rattle=*/true, /*consent=*/false);

  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine(R"(alarm: head-butt window \d+ \(can't move it: no Accessibility\))", 20))
      << app->log().joined();
  e2e::sleepFor(1.0);
  EXPECT_TRUE(sameGeometry(desk.windowGeometry(term.id), before));
  // Moved by the user, it stays where the user put it after the program ends.
  desk.xdotool({"windowmove", "--sync", term.id, std::to_string(before->x + 20), std::to_string(before->y)});
  e2e::sleepFor(0.5);
  const auto moved = desk.windowGeometry(term.id);
  EXPECT_EQ(app->quit(), 0);
  e2e::sleepFor(0.5);
  EXPECT_TRUE(sameGeometry(desk.windowGeometry(term.id), moved));
}
