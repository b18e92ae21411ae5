// A bar along the whole bottom of the screen on real window managers:
// icewm's taskbar (his dock as an estimate) and i3bar (a DOCK window). He
// stands on the bar's drawn top; let go by his middle low on the bar he
// lands there; a window he rides down behind it leaves him on its top; a
// Focus walks him off the screen along it; held, he is in front of it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/harness.h"
#include "e2e/log_place.h"
#include "e2e/shots.h"

namespace {

using e2e::Desktop;
using e2e::waitUntil;

constexpr int kScreenWidth = 1280, kScreenHeight = 800;
const char* kStartLine = R"(^settings applied \(windows on\) \| \w+ x=(-?[0-9]+) y=(-?[0-9]+))";

using e2e::offHisFeet;
using e2e::placeIn;

// A desktop with the bar along its bottom and him started on it, with a
// census line every second (his state and place all along).
struct OnTheBar {
  Desktop desk;
  std::unique_ptr<e2e::App> app;
  double top = 0;  // the bar's top, his height standing on it
  int topRow = 0;  // the screen row just under his feet there

  static Desktop::Options options(const std::string& wm, bool notifications) {
    Desktop::Options o;
    o.windowManagerName = wm;
    o.notifications = notifications;
    return o;
  }

  OnTheBar(const std::string& wm, const std::string& defaults, bool notifications = false)
      : desk(options(wm, notifications)) {
    if (!desk.ok()) return;
    if (wm == "i3") {
      waitUntil([&] { return !barWindow().empty(); }, 15);
    } else {
      waitUntil([&] { return desk.runCommand({"xprop", "-root", "_NET_WORKAREA"}).out.find(", 1280, 7") != std::string::npos; },
                15);
    }
    const std::string dir = desk.home() + "/config/mossbit";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/defaults.json") << defaults;
    app = desk.launchNamed({"--log-stderr", "--seed", "5", "--census-period", "1"});
    const auto census = app->waitForLine("census: ", 15);
    if (!census || census->find(" [0.." + std::to_string(kScreenWidth) + "] (") == std::string::npos) return;
    const auto start = app->waitForLine(kStartLine, 5);
    const auto w = start ? placeIn(*start) : std::nullopt;
    if (!w) return;
    top = w->y;
    topRow = kScreenHeight - static_cast<int>(top);
  }
  // Ready: the bar is his dock across the whole width, and he stands on it.
  bool ok() const { return app && top > 10; }

  std::string barWindow() const {
    std::istringstream in(desk.runCommand({"xdotool", "search", "--onlyvisible", "--class", "i3bar"}).out);
    std::string id;
    in >> id;
    return id;
  }

  // A screenshot showing him standing on the bar's top (or anywhere above
  // it when `anywhere`), and where he is in it; none after a few tries.
  std::optional<std::pair<e2e::Shot, e2e::Box>> seenAbove(const std::string& name, bool anywhere = false) const {
    const int from = anywhere ? 0 : topRow - 80;
    for (int i = 0; i < 8; ++i) {
      auto s = e2e::screenshot(desk, name);
      if (s) {
        const e2e::Box him = e2e::coralBox(*s, 0, from, s->width, topRow);
        if (!him.empty() && (anywhere || him.maxY >= topRow - 12) && s->coralIn(0, from, s->width, topRow) >= 200)
          return std::pair{std::move(*s), him};
      }
      e2e::sleepFor(0.5);
    }
    return std::nullopt;
  }

  // The first line from `from` on that finds him standing at height y
  // (within a point); its index, none within `seconds`.
  std::optional<std::size_t> standingAt(double y, std::size_t from, double seconds) const {
    std::optional<std::size_t> found;
    waitUntil(
        [&] {
          const auto lines = app->log().lines();
          for (std::size_t i = from; i < lines.size(); ++i) {
            const auto w = placeIn(lines[i]);
            if (w && !offHisFeet(w->state) && std::abs(w->y - y) <= 1) {
              found = i;
              return true;
            }
          }
          return false;
        },
        seconds);
    return found;
  }
};

std::string wmName(const ::testing::TestParamInfo<const char*>& info) { return info.param; }

// Takes him by his middle (where a screenshot shows him, on the bar's top
// or anywhere above it), carries him to (x, y) and holds him there for
// `hold` seconds (a census line or more finds him held), then lets go.
// Pressed at once after the screenshot, before a pointer resting on him
// startles him away, and again when he got away. The index of the first
// census line that finds him held; none when he could not be taken.
std::optional<std::size_t> carryByHisMiddle(OnTheBar& bar, int x, int y, double hold = 1.5, bool anywhere = false,
                                            int feetAboveY = -1) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const auto seen = bar.seenAbove("before-carry", anywhere);
    if (!seen) continue;
    const e2e::Box& him = seen->second;
    const int grabX = (him.minX + him.maxX) / 2, grabY = (him.minY + him.maxY) / 2;
    // Let go with his feet that far above y, rather than the pointer at y.
    const int letGoY = feetAboveY >= 0 ? y - feetAboveY - (him.maxY - grabY) : y;
    const std::size_t before = bar.app->log().size();
    bar.desk.xdotool({"mousemove", std::to_string(grabX), std::to_string(grabY), "mousedown", "1", "sleep", "0.2",
                      "mousemove", std::to_string(grabX), std::to_string(grabY - 60), "sleep", "0.2", "mousemove",
                      std::to_string(x), std::to_string(letGoY), "sleep", std::to_string(hold), "mouseup", "1",
                      "mousemove", "5", "5"});
    if (const auto held = bar.app->log().waitForIndex(R"(^census: .*\| dragged )", 2, before)) return *held - 1;
  }
  return std::nullopt;
}

// The first line after `from` that finds him out of the hand.
std::optional<std::size_t> letGo(const OnTheBar& bar, std::size_t from) {
  const auto lines = bar.app->log().lines();
  for (std::size_t i = from; i < lines.size(); ++i) {
    const auto w = placeIn(lines[i]);
    if (w && w->state != "dragged") return i;
  }
  return std::nullopt;
}

struct BarUnder : ::testing::TestWithParam<const char*> {};

// Let go by his middle with the pointer 5 pixels above the screen's bottom
// (his feet below it), he lands where he was let go and stands on the bar's
// top within 10 s, never put back in the middle of the screen. On i3 he
// stands on i3bar's drawn top, with no strip of desktop under his feet.
TEST_P(BarUnder, LetGoByHisMiddleLowOnTheBarHeStandsOnItsTopWhereHeWasLetGo) {
  const std::string wm = GetParam();
  OnTheBar bar(wm, R"({"trait_jumpiness": 0})");
  ASSERT_TRUE(bar.desk.ok()) << bar.desk.error();
  ASSERT_TRUE(bar.ok()) << bar.app->log().joined();
  if (wm == "i3") {
    const auto g = bar.desk.windowGeometry(bar.barWindow());
    ASSERT_TRUE(g);
    ASSERT_EQ(g->y + g->height, kScreenHeight);
    EXPECT_EQ(bar.top, g->height) << "he stands above i3bar's top row (" << kScreenHeight - g->height << ")";
  }
  // Three drops, each from the bar's top, at places far from the middle.
  for (const int dropX : {300, 1000, 200}) {
    SCOPED_TRACE(dropX);
    const auto held = carryByHisMiddle(bar, dropX, kScreenHeight - 5);
    ASSERT_TRUE(held) << bar.app->log().joined();
    ASSERT_TRUE(waitUntil([&] { return letGo(bar, *held).has_value(); }, 5)) << bar.app->log().joined();
    const std::size_t released = *letGo(bar, *held);
    const auto onTop = bar.standingAt(bar.top, released, 10);
    ASSERT_TRUE(onTop) << bar.app->log().joined();
    const auto lines = bar.app->log().lines();
    const auto where = placeIn(lines[*onTop]);
    EXPECT_LT(std::abs(where->x - dropX), 100) << lines[*onTop];
    // Every rest after the release came of a landing, none of being put back.
    bool landed = false;
    for (std::size_t i = released; i <= *onTop; ++i) {
      if (lines[i].rfind("land on ", 0) == 0) landed = true;
      if (lines[i].rfind("idle for ", 0) == 0) {
        EXPECT_TRUE(landed) << lines[i] << "\n" << bar.app->log().joined();
      }
    }
    EXPECT_TRUE(landed);
  }
  EXPECT_EQ(bar.app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, BarUnder, ::testing::Values("icewm", "i3"), wmName);

// A window he stands on, dragged down until its top is behind icewm's
// taskbar: he ends on the taskbar's top, not on the window's behind it.
TEST(BottomBar, RiddenDownBehindTheTaskbarHeEndsOnItsTop) {
  OnTheBar bar("icewm", R"({"trait_jumpiness": 0, "trait_curiosity": 0, "trait_balloon": 0, "trait_climbing": 0})");
  ASSERT_TRUE(bar.desk.ok()) << bar.desk.error();
  auto term = bar.desk.openXterm(450, 300, 400, 200);
  ASSERT_FALSE(term.id.empty());
  ASSERT_TRUE(bar.ok()) << bar.app->log().joined();
  const auto frame = e2e::frameOf(bar.desk, term.id);
  ASSERT_TRUE(frame);
  // Set down on its top (he stays on a window he is dropped on), from
  // wherever he is.
  const auto held = carryByHisMiddle(bar, frame->x + frame->width / 2, frame->y, 1.5, true, 3);
  ASSERT_TRUE(held) << bar.app->log().joined();
  ASSERT_TRUE(bar.app->log().waitForIndex("^dropped on window", 5, *held)) << bar.app->log().joined();
  const auto offset = e2e::moveOffset(bar.desk, term.id);
  ASSERT_TRUE(offset);
  const auto standing = e2e::frameOf(bar.desk, term.id);
  ASSERT_TRUE(standing);
  const std::size_t mark = bar.app->log().size();
  // Down until its top is 12 rows under the taskbar's top.
  const auto down = e2e::moveFrameSlowly(bar.desk, term.id, *offset, 0, bar.topRow + 12 - standing->y);
  ASSERT_TRUE(down);
  ASSERT_EQ(down->y, bar.topRow + 12);
  ASSERT_TRUE(bar.standingAt(bar.top, mark, 10)) << bar.app->log().joined();
  // Once the window has stopped, he stays off its hidden top. While it still
  // moves, he may ride its last step of 3 pixels down behind the bar before
  // he gets out over it; the first census after the move may have been
  // written then, so the watch starts at the second.
  const auto first = bar.app->log().waitForIndex("^census: ", 10, bar.app->log().size());
  ASSERT_TRUE(first) << bar.app->log().joined();
  const auto second = bar.app->log().waitForIndex("^census: ", 10, *first);
  ASSERT_TRUE(second) << bar.app->log().joined();
  const auto onTop = bar.standingAt(bar.top, *second - 1, 10);
  ASSERT_TRUE(onTop) << bar.app->log().joined();
  // No line finds him standing under the taskbar's top for the next ten
  // seconds.
  ASSERT_TRUE(waitUntil([&] { return bar.app->log().matching("^census: ", *onTop).size() >= 10; }, 30));
  const auto lines = bar.app->log().lines();
  std::string under;
  for (std::size_t i = *onTop; i < lines.size(); ++i) {
    const auto w = placeIn(lines[i]);
    if (w && !offHisFeet(w->state) && w->y < bar.top - 1) under += lines[i] + "\n";
  }
  EXPECT_EQ(under, "") << "standing under the taskbar's top (" << bar.top << ")\n" << bar.app->log().joined();
  EXPECT_EQ(bar.app->quit(), 0);
}

// Do Not Disturb with the choice "Goes home" along icewm's taskbar: with no
// floor beside it, he walks along its top to an edge of the screen and runs
// off it, rather than slipping away on the spot.
TEST(BottomBar, AFocusWalksHimOffAnEdgeAlongTheTaskbar) {
  OnTheBar bar("icewm", R"({"focusChoice": "goesHome", "trait_laziness": 0})", true);
  ASSERT_TRUE(bar.desk.ok()) << bar.desk.error();
  ASSERT_TRUE(bar.ok()) << bar.app->log().joined();
  ASSERT_TRUE(bar.app->waitForLine("^Focus: Do Not Disturb read from dunst", 10)) << bar.app->log().joined();
  // Past his first seconds (five more census lines), when a Focus sends
  // him away at once.
  ASSERT_TRUE(waitUntil([&] { return bar.app->log().matching("^census: ").size() >= 6; }, 20));
  std::size_t mark = bar.app->log().size();
  ASSERT_EQ(bar.desk.runCommand({"dunstctl", "set-paused", "true"}).status, 0);
  ASSERT_TRUE(bar.app->waitForLine(R"(^Focus: time to go home \|)", 10, mark)) << bar.app->log().joined();
  ASSERT_TRUE(bar.app->waitForLine(R"(^Focus: off to the (left|right) edge \|)", 45, mark)) << bar.app->log().joined();
  const auto out = bar.app->waitForLine(R"(^Focus: out he goes \|)", 45, mark);
  ASSERT_TRUE(out) << bar.app->log().joined();
  const auto w = placeIn(*out);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->y, bar.top) << "he runs off along the taskbar's top";
  EXPECT_TRUE(w->x < 60 || w->x > kScreenWidth - 60) << *out;
  ASSERT_TRUE(bar.app->waitForLine(R"(^gone home for the Focus \|)", 10, mark)) << bar.app->log().joined();
  EXPECT_TRUE(bar.app->log().matching("no way out on foot", mark).empty()) << bar.app->log().joined();

  mark = bar.app->log().size();
  ASSERT_EQ(bar.desk.runCommand({"dunstctl", "set-paused", "false"}).status, 0);
  ASSERT_TRUE(bar.app->waitForLine(R"(^Focus over \|)", 10, mark)) << bar.app->log().joined();
  EXPECT_EQ(bar.app->quit(), 0);
}

// Held in the hand he is in front of every bar, icewm's taskbar too, also
// while a window of his own (his Settings) keeps his panel below it: his
// whole body shows over the taskbar where the pointer holds him against it.
TEST(BottomBar, HeldOverTheTaskbarHeIsInFrontOfIt) {
  OnTheBar bar("icewm", R"({"trait_jumpiness": 0, "settingsPane": "general"})");
  ASSERT_TRUE(bar.desk.ok()) << bar.desk.error();
  ASSERT_TRUE(bar.ok()) << bar.app->log().joined();
  bar.app->process().writeLine("settings");
  ASSERT_TRUE(bar.app->waitForLine("^settings window: shown", 10)) << bar.app->log().joined();
  // Three holds, each after he was let go on the taskbar again; held four
  // seconds each with his middle 6 rows inside the bar, away from the
  // Settings window, his tray icon and the Settings window's button.
  for (const int holdX : {800, 450, 800}) {
    SCOPED_TRACE(holdX);
    const int holdY = bar.topRow + 6;
    std::optional<int> inBar;
    std::thread hand([&] {
      const auto held = carryByHisMiddle(bar, holdX, holdY, 4);
      if (!held) inBar = -1;
    });
    waitUntil(
        [&] {
          if (inBar && *inBar < 0) return true;
          const auto last = bar.app->log().matching(R"(^census: )");
          const auto w = last.empty() ? std::nullopt : placeIn(last.back());
          if (!w || w->state != "dragged" || std::abs(w->x - holdX) > 40) return false;
          const auto shot = e2e::screenshot(bar.desk, "icewm-held-over-taskbar");
          if (!shot) return false;
          inBar = shot->coralIn(holdX - 60, bar.topRow, holdX + 60, kScreenHeight);
          return *inBar > 150;
        },
        12);
    hand.join();
    ASSERT_TRUE(inBar) << bar.app->log().joined();
    EXPECT_GT(*inBar, 150) << "pixels of him over the taskbar while he is held";
    ASSERT_TRUE(bar.standingAt(bar.top, bar.app->log().size(), 15)) << bar.app->log().joined();
  }
  EXPECT_EQ(bar.app->quit(), 0);
}

}  // namespace
