// Timers that ring on a real desktop: the notification reaches the
// notification server and opening it stops the alarm; the alarm shakes a
// window only with the user's consent, and puts it back where it was when
// it stops or the program ends; a window moved meanwhile by anyone else
// stays where it was put, a maximised one is not moved, and he stays where
// he is on the window he rattles.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <vector>

#include "e2e/harness.h"
#include "e2e/shots.h"

namespace {

// Writes his settings with one timer due `inSeconds` from now when given, as
// the timer list stores it (due date in seconds since 2001-01-01 UTC); quick
// timers rattle and play no sound.
void writeDefaults(const e2e::Desktop& desk, std::optional<double> inSeconds, bool rattle, bool consent) {
  const double unixNow =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  char timers[512] = "[]";
  if (inSeconds) {
    std::snprintf(timers, sizeof timers,
                  R"([{"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","label":"Tea","duration":%.1f,)"
                  R"("fireDate":%.3f,"notify":true,"rattle":%s,"sound":""}])",
                  *inSeconds, unixNow - 978307200.0 + *inSeconds, rattle ? "true" : "false");
  }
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
      << R"( "timer_rattle": true, "timer_sound": "",)"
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
  EXPECT_EQ(plan->find("can't move it"), std::string::npos) << *plan;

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

  ASSERT_TRUE(app->waitForLine(
      "alarm: head-butt window " + term.id + R"( \(can't move it: no consent to move windows\))", 20))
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

namespace {

// A terminal under a window manager (floating under i3) whose foot hangs 22
// pixels above his head as he stands where he starts, on the bar along the
// bottom or the screen's bottom: he is 44 tall, so that his head-butts are
// short. His settings hold a timer due in `timerIn` when given; `named`
// starts him with the tests' way in (quick timers and the menu's Stop Alarm
// on his standard input).
struct UnderHangingTerminal {
  UnderHangingTerminal(const std::string& wm, std::optional<double> timerIn, bool named)
      : desk(e2e::Desktop::Options{.windowManagerName = wm, .compositor = wm != "xfwm4"}) {
    if (!desk.ok()) {
      error = desk.error();
      return;
    }
    term = e2e::startXterm(desk, "target", "80x16+300+200");
    // xfwm4 publishes its stacking list only once it manages two windows:
    // one more, small and high out of his reach.
    if (term.id.empty() || (wm == "xfwm4" && e2e::startXterm(desk, "aside", "20x4+0+0").id.empty())) {
      error = "no terminal";
      return;
    }
    if (wm == "i3") {
      desk.runCommand({"i3-msg", "[id=" + term.id + "] floating enable"});
      if (!e2e::waitUntil(
              [&] {
                return desk.runCommand({"xprop", "-id", term.id, "I3_FLOATING_WINDOW"}).out.find("= 1") !=
                       std::string::npos;
              },
              5)) {
        error = "the terminal does not float";
        return;
      }
    }
    writeDefaults(desk, timerIn, /*rattle=*/true, /*consent=*/true);
    app = named ? desk.launchNamed() : desk.launch();
    const auto started = app->waitForLine(R"(^settings applied \(windows on\) \| \w+ x=-?[0-9]+ y=(-?[0-9]+))", 15);
    if (!started) {
      error = "he did not start\n" + app->log().joined();
      return;
    }
    feet = 800 - static_cast<int>(*e2e::numberIn(*started, R"( y=(-?[0-9]+))"));
    offset = e2e::moveOffset(desk, term.id);
    const auto frame = e2e::frameOf(desk, term.id);
    if (!offset || !frame) {
      error = "the terminal's frame cannot be read";
      return;
    }
    e2e::moveFrameTo(desk, term.id, frame->x, feet - 44 - 22 - frame->height);
    rest = e2e::frameOf(desk, term.id);
    client = e2e::outerOf(desk, term.id);
    if (!rest || !client) {
      error = "the terminal's frame cannot be read";
    } else if (std::abs(rest->y + rest->height - (feet - 66)) > 2) {
      error = "the window manager did not move the terminal";
    }
  }
  // " window ID", as his log names the terminal.
  std::string window() const { return " window " + term.id; }

  std::string error;  // empty when all is set
  e2e::Desktop desk;
  e2e::StartedXterm term;
  std::unique_ptr<e2e::App> app;
  int feet = 0;                                  // the row his feet stand on
  std::optional<e2e::MoveOffset> offset;         // of a move of the terminal (e2e::moveOffset)
  std::optional<e2e::WindowGeometry> rest;       // its frame where it hangs
  std::optional<e2e::WindowGeometry> client;     // and its own window's, within
};

// A frame's corner, for messages.
std::string where(const std::optional<e2e::WindowGeometry>& g) {
  return g ? std::to_string(g->x) + "," + std::to_string(g->y) : std::string("?");
}

// Tests named by the window manager they run under.
std::string wmName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

// Under the window manager the parameter names, with a terminal hanging over
// him, started with the tests' way in and no timer yet.
struct HangingTerminalTest : ::testing::TestWithParam<const char*> {
  void SetUp() override {
    t = std::make_unique<UnderHangingTerminal>(GetParam(), std::nullopt, /*named=*/true);
    ASSERT_EQ(t->error, "");
  }
  std::unique_ptr<UnderHangingTerminal> t;
};

}  // namespace

// Rattled for ninety hits under icewm and under i3, a window ends exactly
// where it rested. Each of their notices of a move names the client's inside
// corner with the border it once asked for, which a reading must not add
// again; and each hit shakes the window about where it rested when the alarm
// began, never about where a reading last found it.
struct RattledUnder : ::testing::TestWithParam<const char*> {};

TEST_P(RattledUnder, NinetyHeadButtsLeaveTheWindowWhereItRested) {
  const std::string wm = GetParam();
  UnderHangingTerminal t(wm, 20, /*named=*/false);
  ASSERT_EQ(t.error, "");
  auto& app = t.app;
  const auto& term = t.term;
  const auto& rest = t.rest;
  const auto& client = t.client;

  ASSERT_TRUE(app->waitForLine("TIMER: Tea", 30)) << app->log().joined();
  const auto plan = app->waitForLine("^alarm: ", 5);
  ASSERT_TRUE(plan) << app->log().joined();
  ASSERT_TRUE(std::regex_search(*plan, std::regex("^alarm: head-butt window " + term.id + "( \\||$)"))) << *plan;
  const auto ninetyFirst = app->waitForLine("bonk 91 under window " + term.id, 45);
  if (!ninetyFirst) {
    FAIL() << "no 91st bonk; the frame rested at " << where(rest) << " and is at "
           << where(e2e::frameOf(t.desk, term.id)) << "\n"
           << app->log().joined();
  }
  // Clicked where his body is both at rest and at a bonk's height.
  const int x = static_cast<int>(*e2e::numberIn(*ninetyFirst, R"( x=(-?[0-9]+))"));
  ASSERT_EQ(t.desk.xdotool({"mousemove", std::to_string(x), std::to_string(t.feet - 33), "click", "1", "mousemove",
                            "5", "5"}),
            0);
  const auto stopped = app->waitForLine(R"(alarm for Tea stopped \(clicked\) after [0-9]+ hits)", 10);
  ASSERT_TRUE(stopped) << app->log().joined();
  EXPECT_GE(e2e::numberIn(*stopped, R"(after ([0-9]+) hits)").value_or(0), 91) << *stopped;

  EXPECT_TRUE(e2e::waitUntil([&] { return sameGeometry(e2e::frameOf(t.desk, term.id), rest); }, 3))
      << app->log().joined();
  e2e::sleepFor(1.0);
  const auto end = e2e::frameOf(t.desk, term.id);
  const auto endClient = e2e::outerOf(t.desk, term.id);
  ASSERT_TRUE(end && endClient);
  std::cout << wm << ": " << *e2e::numberIn(*stopped, R"(after ([0-9]+) hits)") << " hits; xwininfo's corner "
            << client->x << "," << client->y << " before, " << endClient->x << "," << endClient->y
            << " after; the frame's " << rest->x << "," << rest->y << " " << rest->width << "x" << rest->height
            << " before, " << end->x << "," << end->y << " " << end->width << "x" << end->height << " after\n";
  EXPECT_TRUE(sameGeometry(end, rest));
  EXPECT_EQ(app->quit(), 0);
  EXPECT_TRUE(sameGeometry(e2e::frameOf(t.desk, term.id), rest));
}

INSTANTIATE_TEST_SUITE_P(Desktops, RattledUnder, ::testing::Values("icewm", "i3"), wmName);

// Moved 150 pixels while he rattles it, by the user's drag of its title bar
// (20 steps 40 ms apart, held half a second) or by another program's move,
// the window stays where it was put: no shake pulls it back, the shaking
// goes on about its new place, and when the alarm ends it is there to the
// pixel. Ten tries of each, taken in turn, each a quick timer's alarm
// stopped from the menu once the shaking has gone on.
struct MovedWhileRattledUnder : HangingTerminalTest {};

TEST_P(MovedWhileRattledUnder, ADraggedOrMovedWindowEndsWhereItWasPut) {
  const std::string wm = GetParam();
  UnderHangingTerminal& t = *this->t;
  e2e::App& app = *t.app;
  const std::string& id = t.term.id;
  auto rest = *t.rest;
  const int title = t.client->y - rest.y;  // the title bar's height
  ASSERT_GE(title, 10) << "no title bar to drag";

  std::ostringstream ends;
  std::size_t from = app.log().size();
  for (int i = 0; i < 20; ++i) {
    const bool drag = i % 2 == 0;
    const int dx = (i / 2) % 2 == 0 ? 150 : -150;
    const std::string what = std::string(drag ? "drag" : "program's move") + " " + std::to_string(i / 2 + 1);
    SCOPED_TRACE(what);
    ASSERT_TRUE(app.process().writeLine("timer 0.02"));
    const auto fired = app.log().waitForIndex("^TIMER: ", 10, from);
    ASSERT_TRUE(fired) << app.log().joined();
    const auto hit = app.log().waitForIndex("^(bonk|rattle) [0-9]+ (under|on)" + t.window() + " ", 10, *fired);
    ASSERT_TRUE(hit) << app.log().joined();
    e2e::sleepFor(0.1 * (i % 4));  // a different moment of the shake each time

    std::optional<e2e::WindowGeometry> put;
    if (drag) {
      const int px = rest.x + rest.width / 2, py = rest.y + title / 2;
      std::vector<std::string> steps{"mousemove", std::to_string(px), std::to_string(py), "mousedown", "1"};
      for (int k = 1; k <= 20; ++k)
        steps.insert(steps.end(), {"mousemove", std::to_string(px + dx * k / 20), std::to_string(py), "sleep", "0.04"});
      steps.insert(steps.end(), {"sleep", "0.5", "mouseup", "1", "mousemove", "5", "5"});
      ASSERT_EQ(t.desk.xdotool(steps), 0);
      // Where the drag left it: let be for a second after its last move, it
      // is not shaken yet. The drag began wherever a shake had it.
      put = e2e::frameOf(t.desk, id);
      ASSERT_TRUE(put);
      // About 150 pixels: some window managers snap a dragged window to
      // edges near it.
      EXPECT_NEAR(put->x, rest.x + dx, 20) << "the drag did not move it";
      EXPECT_NEAR(put->y, rest.y, 3) << "the drag did not move it";
    } else {
      ASSERT_EQ(t.desk.xdotool({"windowmove", id, std::to_string(rest.x + dx + t.offset->x),
                                std::to_string(rest.y + t.offset->y)}),
                0);
      put = e2e::WindowGeometry{rest.x + dx, rest.y, rest.width, rest.height};
    }
    // The shaking goes on about its new place.
    EXPECT_TRUE(displaced(t.desk, id, *put, 8)) << "not shaken again after the " << what;
    const std::size_t stopFrom = app.log().size();
    ASSERT_TRUE(app.process().writeLine("stop"));
    ASSERT_TRUE(app.log().waitForIndex(R"(^alarm for Timer stopped \(menu\))", 5, stopFrom)) << app.log().joined();
    EXPECT_TRUE(e2e::waitUntil([&] { return sameGeometry(e2e::frameOf(t.desk, id), put); }, 3));
    e2e::sleepFor(0.5);
    const auto end = e2e::frameOf(t.desk, id);
    EXPECT_TRUE(sameGeometry(end, put)) << "put at " << where(put) << ", ended at " << where(end);
    ends << wm << " " << what << ": put at " << where(put) << ", ended at " << where(end) << "\n";
    ASSERT_TRUE(end);
    rest = *end;
    from = app.log().size();
  }
  // Each move told once, and none of his own readings taken for one.
  const std::size_t told = app.log().matching("^alarm: window " + id + " was moved meanwhile").size();
  std::cout << ends.str() << told << " moves by someone else told in his log\n";
  EXPECT_EQ(told, 20u);
  EXPECT_EQ(app.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, MovedWhileRattledUnder,
                         ::testing::Values("openbox", "icewm", "i3", "fluxbox", "xfwm4"), wmName);

// A window maximised across the screen is not shaken: he head-butts it all
// the same and his plan says why it does not move; through the alarm it
// keeps its place and its state (xfwm4 drops the state when a maximised
// window is asked to move; fluxbox moves it).
struct MaximisedUnder : HangingTerminalTest {};

TEST_P(MaximisedUnder, AMaximisedWindowKeepsItsPlaceAndItsState) {
  const std::string wm = GetParam();
  UnderHangingTerminal& t = *this->t;
  e2e::App& app = *t.app;
  const std::string& id = t.term.id;
  const auto maximised = [&] {
    return t.desk.runCommand({"xprop", "-id", id, "_NET_WM_STATE"}).out.find("_NET_WM_STATE_MAXIMIZED_HORZ") !=
           std::string::npos;
  };
  ASSERT_EQ(t.desk.runCommand({"wmctrl", "-i", "-r", id, "-b", "add,maximized_horz"}).status, 0);
  ASSERT_TRUE(e2e::waitUntil(maximised, 5));
  std::optional<e2e::WindowGeometry> before;
  ASSERT_TRUE(e2e::waitUntil(
      [&] {
        before = e2e::frameOf(t.desk, id);
        return before && before->width >= 1200;
      },
      5));
  e2e::sleepFor(0.3);
  before = e2e::frameOf(t.desk, id);

  ASSERT_TRUE(app.process().writeLine("timer 0.02"));
  const auto plan = app.waitForLine("^alarm: ", 10);
  ASSERT_TRUE(plan) << app.log().joined();
  EXPECT_TRUE(std::regex_search(
      *plan, std::regex("^alarm: head-butt window " + id + R"( \(can't move it: maximised or full screen\))")))
      << *plan;
  // Never off its place while he head-butts it eleven times.
  const double end = e2e::seconds() + 20;
  bool moved = false, eleven = false;
  while (!eleven && e2e::seconds() < end) {
    moved = moved || !sameGeometry(e2e::frameOf(t.desk, id), before);
    eleven = !app.log().matching("^bonk 11 under" + t.window() + " ").empty();
  }
  ASSERT_TRUE(eleven) << app.log().joined();
  EXPECT_FALSE(moved);
  ASSERT_TRUE(app.process().writeLine("stop"));
  ASSERT_TRUE(app.waitForLine(R"(^alarm for Timer stopped \(menu\))", 5)) << app.log().joined();
  e2e::sleepFor(0.5);
  EXPECT_TRUE(maximised()) << t.desk.runCommand({"xprop", "-id", id, "_NET_WM_STATE"}).out;
  EXPECT_TRUE(sameGeometry(e2e::frameOf(t.desk, id), before));
  EXPECT_EQ(app.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, MaximisedUnder, ::testing::Values("xfwm4", "fluxbox", "openbox", "icewm"), wmName);

// Carried onto the terminal, he rattles it from its top: where he comes down
// after each hop is where he went up, for the whole alarm, never creeping
// along it and off its end. A second timer due while the first rings takes
// over, and the first is logged as stopped, and why.
struct RiddenWhileRattledUnder : HangingTerminalTest {};

TEST_P(RiddenWhileRattledUnder, HeStaysWhereHeIsOnTheWindowHeRattles) {
  const std::string wm = GetParam();
  UnderHangingTerminal& t = *this->t;
  e2e::App& app = *t.app;
  const auto& rest = *t.rest;
  const std::string landing = "^land on window id=" + t.term.id + " ";
  const auto carried = e2e::carriedOffTheBar(t.desk, app, wm + "-to-rattle", t.feet, rest.x + rest.width / 2, rest.y);
  ASSERT_TRUE(carried) << app.log().joined();
  ASSERT_TRUE(app.log().waitForIndex(landing, 5, *carried - 1)) << app.log().joined();

  ASSERT_TRUE(app.process().writeLine("timer 0.02"));
  const auto plan = app.log().waitForIndex("^alarm: ", 10, *carried);
  ASSERT_TRUE(plan) << app.log().joined();
  ASSERT_TRUE(std::regex_search(app.log().lines()[*plan - 1], std::regex("^alarm: jump on" + t.window() + "( \\||$)")))
      << app.log().lines()[*plan - 1];
  const auto thirtyFirst = app.log().waitForIndex("^rattle 31 on" + t.window() + " ", 30, *plan);
  ASSERT_TRUE(thirtyFirst) << app.log().joined();

  // Where each hop came down: on the window, always at the same place.
  std::vector<int> xs;
  const auto lines = app.log().lines();
  for (std::size_t i = *plan; i < *thirtyFirst; ++i) {
    if (std::regex_search(lines[i], std::regex(landing))) {
      xs.push_back(static_cast<int>(*e2e::numberIn(lines[i], R"( x=(-?[0-9]+))")));
    } else {
      EXPECT_NE(lines[i].rfind("land on ", 0), 0u) << "came down off the window: " << lines[i];
    }
  }
  ASSERT_GE(xs.size(), 30u) << app.log().joined();
  const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
  std::cout << wm << ": " << xs.size() << " hops on the rattled window came down at x " << *lo << " to " << *hi
            << "\n";
  EXPECT_LE(*hi - *lo, 1) << app.log().joined();

  // A second timer takes over; the first is logged as stopped, and why.
  const std::size_t second = app.log().size();
  ASSERT_TRUE(app.process().writeLine("timer 0.02"));
  const auto replaced =
      app.log().waitForIndex(R"(^alarm for Timer stopped \(replaced by Timer\) after [0-9]+ hits)", 10, second);
  EXPECT_TRUE(replaced) << app.log().joined();
  if (replaced) {
    EXPECT_GE(e2e::numberIn(app.log().lines()[*replaced - 1], R"(after ([0-9]+) hits)").value_or(0), 31);
  }
  EXPECT_TRUE(app.log().waitForIndex("^alarm: jump on" + t.window(), 10, second)) << app.log().joined();
  ASSERT_TRUE(app.process().writeLine("stop"));
  EXPECT_TRUE(app.log().waitForIndex(R"(^alarm for Timer stopped \(menu\))", 5, second)) << app.log().joined();
  EXPECT_EQ(app.quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, RiddenWhileRattledUnder, ::testing::Values("openbox", "icewm", "i3"), wmName);
