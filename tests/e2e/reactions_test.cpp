// He notices the desktop's notification popups and his new name, on a real
// X server with a real notification server.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "e2e/harness.h"

namespace {

// A calm creature that does not go off climbing, jumping or floating while
// a test watches him, nor warm up on a busy machine.
void calmCreature(const e2e::Desktop& desk) {
  const std::string config = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(config);
  std::ofstream(config + "/defaults.json")
      << R"({"trait_curiosity": 0, "trait_jumpiness": 0, "trait_climbing": 0, "trait_balloon": 0,)"
      << R"( "trait_skating": 0, "trait_webs": 0, "trait_laziness": 0, "env_wind": 0, "reactToCPU": false})";
}

// The index just past the first line matching `pattern` from `from`, or a
// failure naming what did not come.
std::size_t expectLine(e2e::App& app, const std::string& pattern, std::size_t from, double timeout = 15) {
  const auto at = app.log().waitForIndex(pattern, timeout, from);
  EXPECT_TRUE(at) << "no \"" << pattern << "\" in:\n" << app.log().joined();
  return at ? *at : from;
}

// A desktop with dunst, set as `dunstrc` says (empty: as the system's is).
e2e::Desktop::Options withDunst(const std::string& dunstrc = {}) {
  e2e::Desktop::Options options;
  options.notifications = true;
  options.dunstrc = dunstrc;
  return options;
}

// Him, calm, on `desk`, once his settings are applied.
std::unique_ptr<e2e::App> launchCalm(const e2e::Desktop& desk) {
  calmCreature(desk);
  auto app = desk.launch({"--log-stderr", "--seed", "11"});
  EXPECT_TRUE(app->waitForLine("settings applied", 20)) << app->log().joined();
  return app;
}

}  // namespace

TEST(Reactions, FourPopupsWithinHalfAMinuteMakeHimStartCoverHisEarsAndStomp) {
  e2e::Desktop desk(withDunst());
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto app = launchCalm(desk);

  // Each popup is closed before the next comes. One that comes within
  // 0.4 s of the last one going counts as its replacement, not a new ding,
  // so each comes a while after; and should his frame have been late to see
  // the last one go, the popup is simply shown again.
  const char* expected[] = {
      "ding: a notification|ding, but he's asleep",
      "ding: a notification|ding, but he's asleep",
      "notification 3 in half a minute: hands over his ears",
      "notification 4 in half a minute: that's enough",
  };
  const auto closeAll = [&] {
    desk.runCommand({"dunstctl", "close-all"});
    const double since = e2e::seconds();
    while (desk.runCommand({"dunstctl", "count", "displayed"}).out.rfind('0', 0) != 0 && e2e::seconds() - since < 10) {
    }
    e2e::sleepFor(0.8);
  };
  std::size_t from = app->log().size();
  for (int i = 0; i < 4; ++i) {
    std::optional<std::size_t> seen;
    for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
      if (attempt > 0) closeAll();
      ASSERT_EQ(desk.runCommand({"notify-send", "-t", "60000", "Mossbit test", "popup " + std::to_string(i + 1)}).status,
                0);
      seen = app->log().waitForIndex(expected[i], 4, from);
    }
    ASSERT_TRUE(seen) << "no \"" << expected[i] << "\" in:\n" << app->log().joined();
    from = *seen;
    if (i < 3) closeAll();
  }
  expectLine(*app, R"(dance stomp for [12]\.[0-9]s)", from);
  desk.runCommand({"dunstctl", "close-all"});
}

// dunst draws every popup it shows in one window: it grows the window for
// each new one, and takes it away when the last one's time runs out, to map
// it again for the next. Each popup dings all the same: the third covers his
// ears, the fourth makes him stomp.
const char* const kFourDings[] = {
    "ding: a notification|ding, but he's asleep",
    "ding: a notification|ding, but he's asleep",
    "notification 3 in half a minute: hands over his ears",
    "notification 4 in half a minute: that's enough",
};

void popup(const e2e::Desktop& desk, int n) {
  ASSERT_EQ(desk.runCommand({"notify-send", "Mossbit test", "popup " + std::to_string(n)}).status, 0);
}

// Four popups 1.5 s apart, each while the others show, from a dunst set to
// draw them 250 wide (narrower than the banners he knew).
TEST(Reactions, FourPopupsInOneGrowingNarrowWindowDingFourTimes) {
  e2e::Desktop desk(withDunst("[global]\n    width = 250\n"));
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto app = launchCalm(desk);

  std::size_t from = app->log().size();
  for (int i = 0; i < 4; ++i) {
    if (i > 0) e2e::sleepFor(1.5);
    popup(desk, i + 1);
    from = expectLine(*app, kFourDings[i], from);
  }
  expectLine(*app, R"(dance stomp for [12]\.[0-9]s)", from);
  // One line each: no popup counted twice.
  EXPECT_EQ(app->log().matching(kFourDings[0]).size(), 2u) << app->log().joined();
  EXPECT_EQ(app->log().matching("in half a minute").size(), 2u) << app->log().joined();
  desk.runCommand({"dunstctl", "close-all"});
}

// Popups at 0, 10, 20 and 25 s with dunst's own 10 s each: the second and
// the third come as the one before runs out (dunst's window goes and comes
// back), the fourth while the third shows (the window grows).
TEST(Reactions, PopupsAtZeroTenTwentyAndTwentyFiveSecondsCoverHisEarsThenMakeHimStomp) {
  e2e::Desktop desk(withDunst());
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto app = launchCalm(desk);

  const auto runOut = [&] {
    const double since = e2e::seconds();
    while (desk.runCommand({"dunstctl", "count", "displayed"}).out.rfind('0', 0) != 0) {
      ASSERT_LT(e2e::seconds() - since, 30) << "dunst's popup never ran out";
      e2e::sleepFor(0.05);
    }
  };
  std::size_t from = app->log().size();
  for (int i = 0; i < 4; ++i) {
    if (i == 1 || i == 2) runOut();
    if (i == 3) e2e::sleepFor(5);
    popup(desk, i + 1);
    from = expectLine(*app, kFourDings[i], from);
  }
  expectLine(*app, R"(dance stomp for [12]\.[0-9]s)", from);
  desk.runCommand({"dunstctl", "close-all"});
}

TEST(Reactions, ANewNameShowsInLightsAboveHim) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  calmCreature(desk);
  auto app = desk.launchNamed({"--log-stderr", "--seed", "5"});
  ASSERT_TRUE(app->waitForLine("settings applied", 20)) << app->log().joined();

  // The sign's wine-red face, somewhere over his head: between his feet and
  // some 260 points above them, within 200 points of his x (he hops, and
  // the sign is kept on the screen). The screen is 800 pixels high.
  const auto signPixels = [](const e2e::Pixels& shot, int x, int y) {
    int n = 0;
    const int feet = 800 - y;
    for (int py = std::max(0, feet - 260); py < feet - 40; ++py)
      for (int px = x - 200; px < x + 200; ++px)
        if (const unsigned char* c = shot.at(px, py); c && c[0] > 40 && c[0] < 130 && c[1] < 40 && c[2] > 20 &&
                                                      c[2] < 80 && c[0] > c[2])
          ++n;
    return n;
  };
  // The sign stands for some five seconds. On a busy machine a screenshot
  // can take most of that, or catch the screen before the compositor has
  // drawn the sign; then he is given another new name, which lights up a
  // sign of its own.
  int best = 0;
  std::size_t from = app->log().size();
  for (int attempt = 0; attempt < 4 && best < 500; ++attempt) {
    const std::string name = attempt == 0 ? "Pip" : "Pip" + std::to_string(attempt + 1);
    ASSERT_TRUE(app->process().writeLine("name " + name));
    const auto at = app->log().waitForIndex("his name in lights: " + name + R"( \| \w+ x=-?[0-9]+ y=-?[0-9]+)", 20, from);
    ASSERT_TRUE(at) << app->log().joined();
    from = *at;
    const std::string lit = app->log().lines()[*at - 1];
    const auto x = e2e::numberIn(lit, R"( x=(-?[0-9]+))");
    const auto y = e2e::numberIn(lit, R"( y=(-?[0-9]+))");
    ASSERT_TRUE(x && y);
    const double start = e2e::seconds();
    while (e2e::seconds() - start < 5 && best < 500) {
      if (auto shot = desk.screenshotPixels("name-in-lights"))
        best = std::max(best, signPixels(*shot, static_cast<int>(*x), static_cast<int>(*y)));
    }
    // Each fanfare runs to its end before the next name is given.
    ASSERT_TRUE(app->log().waitForIndex("dance spin for 1.4s", 20, from)) << app->log().joined();
  }
  EXPECT_GE(best, 500) << "no sign over him in any screenshot";
}
