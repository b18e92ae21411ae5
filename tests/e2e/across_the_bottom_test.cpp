// A bar across the whole bottom of the screen: icewm's taskbar (his dock as
// an estimate) and i3bar (a DOCK window). It has no end he could walk out
// past, so dropped below its top he gets out over it onto its top, and he
// never goes back behind it.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/harness.h"
#include "e2e/log_place.h"
#include "e2e/shots.h"

namespace {

using e2e::Desktop;
using e2e::waitUntil;

constexpr int kScreenWidth = 1280, kScreenHeight = 800;
const char* kStartLine = R"(^settings applied \(windows on\) \| \w+ x=(-?[0-9]+) y=(-?[0-9]+))";

using e2e::placeIn;

// Standing (any state but the off-ground ones) on the screen's bottom.
bool onTheGround(const e2e::LogPlace& w) { return !e2e::offHisFeet(w.state) && std::abs(w.y) <= 1; }

// A screenshot showing him above row `top` (his feet at it), with a box
// around him there; none after a few tries.
std::optional<std::pair<e2e::Shot, e2e::Box>> seenAbove(const Desktop& desk, const std::string& name, int top) {
  for (int i = 0; i < 8; ++i) {
    auto s = e2e::screenshot(desk, name);
    if (s) {
      // Above the bar only: his tray icon may sit in it.
      const e2e::Box him = e2e::coralBox(*s, 0, top - 80, s->width, top - 1);
      if (!him.empty() && him.maxY >= top - 12 && s->coralIn(0, top - 80, s->width, top - 1) >= 200)
        return std::pair{std::move(*s), him};
    }
    e2e::sleepFor(0.5);
  }
  return std::nullopt;
}

struct AcrossTheBottom : ::testing::TestWithParam<const char*> {};

TEST_P(AcrossTheBottom, DroppedBelowTheBarsTopHeStandsOnItWithinSecondsAndNeverGoesBehindIt) {
  const std::string wm = GetParam();
  Desktop::Options o;
  o.windowManagerName = wm;
  Desktop desk(o);
  ASSERT_TRUE(desk.ok()) << desk.error();
  if (wm == "i3") {
    ASSERT_TRUE(waitUntil(
        [&] { return !desk.runCommand({"xdotool", "search", "--onlyvisible", "--class", "i3bar"}).out.empty(); },
        15));
  } else {
    ASSERT_TRUE(waitUntil(
        [&] { return desk.runCommand({"xprop", "-root", "_NET_WORKAREA"}).out.find(", 1280, 7") != std::string::npos; },
        15))
        << desk.runCommand({"xprop", "-root", "_NET_WORKAREA"}).out;
  }

  {
    // Never jumpy: on the ground behind the bar he would otherwise now and
    // then jump up onto it from its end by chance.
    const std::string dir = desk.home() + "/config/mossbit";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/defaults.json") << R"({"trait_jumpiness": 0})";
  }
  // A census line every second: his state and height all along.
  auto app = desk.launch({"--log-stderr", "--seed", "5", "--census-period", "1"});
  const auto census = app->waitForLine("census: ", 15);
  ASSERT_TRUE(census) << app->log().joined();
  ASSERT_NE(census->find(" [0.." + std::to_string(kScreenWidth) + "] ("), std::string::npos)
      << "the bar is not his dock across the whole width: " << *census;
  const auto start = app->waitForLine(kStartLine, 5);
  ASSERT_TRUE(start) << app->log().joined();
  // He starts on the bar's top, the one place in sight.
  const auto startWhere = placeIn(*start);
  ASSERT_TRUE(startWhere);
  const double top = startWhere->y;
  ASSERT_GT(top, 10) << *start;
  const int topRow = kScreenHeight - static_cast<int>(top);

  // Taken off the bar and let go with his feet 3 pixels above the screen's
  // bottom, well below the bar's top. Pressed at once, before a pointer
  // resting on him startles him away; again if he walked off meanwhile.
  std::optional<std::size_t> released;
  for (int attempt = 0; attempt < 5 && !released; ++attempt) {
    const auto seen = seenAbove(desk, wm + "-before-drop", topRow);
    ASSERT_TRUE(seen) << app->log().joined();
    const e2e::Box& him = seen->second;
    const int grabX = (him.minX + him.maxX) / 2, grabY = (him.minY + him.maxY) / 2;
    const int dropY = kScreenHeight - 3 - (topRow - grabY);
    const std::size_t before = app->log().size();
    ASSERT_EQ(desk.xdotool({"mousemove", std::to_string(grabX), std::to_string(grabY), "mousedown", "1", "sleep", "0.2",
                            "mousemove", std::to_string(grabX), std::to_string(grabY - 60), "sleep", "0.2",
                            "mousemove", std::to_string(grabX), std::to_string(dropY), "sleep", "0.4", "mouseup", "1",
                            "mousemove", "5", "5"}),
              0);
    if (app->log().waitForIndex("^land on ground", 5, before)) released = before;
  }
  // He came down on the ground behind the bar.
  ASSERT_TRUE(released) << app->log().joined();

  // On the bar's top within 10 seconds.
  std::optional<std::size_t> onTop;
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto lines = app->log().lines();
        for (std::size_t i = *released; i < lines.size(); ++i) {
          const auto w = placeIn(lines[i]);
          if (w && w->state != "airborne" && w->state != "dragged" && std::abs(w->y - top) <= 1) {
            onTop = i + 1;
            return true;
          }
        }
        return false;
      },
      10))
      << app->log().joined();
  const auto shown = seenAbove(desk, wm + "-on-bar-after-drop", topRow);
  EXPECT_TRUE(shown) << app->log().joined();
  if (shown && wm == "icewm") {
    // The picture for the README: once he stands, nothing of him (no legs
    // dangling as he sits) below the bar's top.
    const std::string dir = std::string(MOSSBIT_BINARY_DIR) + "/out/e2e";
    std::filesystem::create_directories(dir);
    waitUntil(
        [&] {
          const auto s = seenAbove(desk, "icewm-standing", topRow);
          if (!s) return false;
          const e2e::Box& him = s->second;
          if (s->first.coralIn(him.minX - 4, topRow + 2, him.maxX + 5, kScreenHeight) != 0) return false;
          return desk.screenshot(dir + "/icewm-taskbar-after-drop.png");
        },
        15);
  }

  // For a minute (60 census lines, one a second of his) he is never on the
  // ground behind it: neither they nor any other line find him there.
  ASSERT_TRUE(waitUntil([&] { return app->log().matching("^census: ", *onTop).size() >= 60; }, 120))
      << app->log().joined();
  const auto lines = app->log().lines();
  for (std::size_t i = *onTop; i < lines.size(); ++i) {
    const auto w = placeIn(lines[i]);
    if (w) {
      EXPECT_FALSE(onTheGround(*w)) << lines[i];
    }
  }
  EXPECT_EQ(app->quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, AcrossTheBottom, ::testing::Values("icewm", "i3"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
