// The shopping day on a real desktop (the wall clock set with faketime to
// the day after Thanksgiving 2026): he takes a cart and pushes it, and its
// panel goes along with him on the screen; quitting mid-outing leaves no
// prop window behind; while the user is on another desktop his cart is not
// shown there, and it is back beside him when the user comes back.

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "e2e/faketime.h"
#include "e2e/harness.h"

namespace {

// Settings that keep him on the ground, undressed, deciding often.
void writeDefaults(const e2e::Desktop& desk, const std::string& extra = "") {
  const std::string config = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(config);
  std::ofstream(config + "/defaults.json")
      << R"({"friendName": "Bob", "trait_shyness": 0, "trait_curiosity": 0, "trait_jumpiness": 0,)"
      << R"( "trait_climbing": 0, "trait_balloon": 0, "trait_skating": 0, "trait_webs": 0, "trait_laziness": 0,)"
      << R"( "trait_fishing": 0, "env_wind": 0, "holiday_dressUp": 0)" << extra << "}";
}

std::unique_ptr<e2e::App> launchOn(const e2e::Desktop& desk, const std::string& date, const std::string& seed) {
  return e2e::launchOn(desk, date, {"--log-stderr", "--seed", seed, "--census-period", "2"});
}

// His feet's x in a log line, in root pixels.
std::optional<int> herX(const std::string& line) {
  const auto x = e2e::numberIn(line, R"( x=(-?[0-9]+))");
  if (!x) return std::nullopt;
  return static_cast<int>(*x);
}

// The middle of the cart's red handle grip on a screenshot, or none.
std::optional<double> gripX(const e2e::Desktop& desk, const std::string& name) {
  const std::string dir = std::string(MOSSBIT_BINARY_DIR) + "/out/e2e";
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/" + name + "-" + std::to_string(::getpid()) + ".png";
  if (!desk.screenshot(png)) return std::nullopt;
  const QImage img(QString::fromStdString(png));
  if (img.isNull()) return std::nullopt;
  double sum = 0;
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (std::abs(qRed(p) - 224) < 10 && std::abs(qGreen(p) - 46) < 10 && std::abs(qBlue(p) - 51) < 10) {
        sum += x;
        ++n;
      }
    }
  if (n < 4) return std::nullopt;
  return sum / n;
}

// Whether a screenshot shows nothing but the background: every pixel the
// colour of the top left one.
bool blankScreen(const e2e::Desktop& desk, const std::string& name) {
  const auto shot = desk.screenshotPixels(name);
  if (!shot) return false;
  for (std::size_t i = 3; i < shot->rgb.size(); ++i)
    if (shot->rgb[i] != shot->rgb[i % 3]) return false;
  return true;
}

// His panels of the kinds named by `kinds` (a pattern, "cart|gift") that
// the server shows now, by their names.
std::vector<std::string> shownPanels(const e2e::Desktop& desk, const std::string& kinds) {
  const auto found = desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^mossbit (" + kinds + ")$"});
  std::vector<std::string> ids;
  std::istringstream in(found.out);
  for (std::string id; in >> id;) ids.push_back(id);
  return ids;
}

// The mapped top-level windows that are not in `before`.
std::vector<std::string> newWindows(const e2e::Desktop& desk, const std::vector<std::string>& before) {
  std::vector<std::string> added;
  for (const auto& id : desk.mappedTopLevels())
    if (std::find(before.begin(), before.end(), id) == before.end()) added.push_back(id);
  return added;
}

TEST(Shopping, OnTheDayAfterThanksgivingHePushesACartThatFollowsHimAndQuitLeavesNoProp) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  writeDefaults(desk);
  const auto before = desk.mappedTopLevels();
  auto app = launchOn(desk, "2026-11-27 12:00:00", "5");
  ASSERT_TRUE(app->waitForLine("shopping: a cart piled with presents", 150)) << app->log().joined();

  // While he pushes, the cart's grip stays within reach of him and moves as
  // he moves.
  std::optional<double> firstGrip, firstHim, lastGrip, lastHim;
  const double giveUp = e2e::seconds() + 60;
  int shots = 0;
  while (e2e::seconds() < giveUp && !(firstGrip && lastGrip && std::abs(*lastHim - *firstHim) > 60)) {
    const std::size_t from = app->log().size();
    const auto line = app->waitForLine("census: ", 5, from);
    if (!line) continue;
    const auto x = herX(*line);
    const auto grip = gripX(desk, "shopping-" + std::to_string(shots++));
    if (!x || !grip) continue;
    if (std::abs(*grip - *x) > 140) continue;  // between legs the cart may stand apart from him
    if (!firstGrip) {
      firstGrip = grip;
      firstHim = x;
    }
    lastGrip = grip;
    lastHim = x;
  }
  ASSERT_TRUE(firstGrip) << "no cart on the screen\n" << app->log().joined();
  ASSERT_GT(std::abs(*lastHim - *firstHim), 60) << "he never moved the cart\n" << app->log().joined();
  EXPECT_NEAR(*lastGrip - *firstGrip, *lastHim - *firstHim, 40) << "the cart did not go with him";

  // Mid-outing (the cart still up), the program quits: none of its windows
  // stays, by the server's own list.
  const auto ours = newWindows(desk, before);
  ASSERT_GE(ours.size(), 2u) << "his panel and the cart's";
  app->quit();
  const std::string tree = desk.runCommand({"xwininfo", "-root", "-tree"}).out;
  for (const auto& id : ours) {
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx ", std::stoul(id));
    EXPECT_EQ(tree.find(hex), std::string::npos) << hex << " is still there\n" << tree;
  }
  EXPECT_TRUE(newWindows(desk, before).empty());
}

TEST(Shopping, WhileYouAreOnAnotherDesktopHisCartIsNotShownThereAndComesBackWithYou) {
  e2e::Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  // He waits on his desktop rather than following.
  writeDefaults(desk, R"(, "trait_loyalty": 0)");
  // The window manager has published its desktops before he starts, so that
  // he finds them.
  ASSERT_TRUE(e2e::waitUntil(
      [&] {
        const std::string root = desk.runCommand({"xprop", "-root", "_NET_NUMBER_OF_DESKTOPS", "_NET_CURRENT_DESKTOP"}).out;
        return root.find("_NET_NUMBER_OF_DESKTOPS(CARDINAL) = ") != std::string::npos &&
               root.find("_NET_CURRENT_DESKTOP(CARDINAL) = ") != std::string::npos;
      },
      10));
  auto app = launchOn(desk, "2026-11-27 12:00:00", "5");
  ASSERT_TRUE(app->waitForLine(R"(^desktops: 4 on [^,]+, he's on space 1 \|)", 15)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine("shopping: a cart piled with presents", 150)) << app->log().joined();
  // The cart has faded in: its grip shows.
  ASSERT_TRUE(e2e::waitUntil([&] { return gripX(desk, "shopping-here").has_value(); }, 10)) << app->log().joined();

  std::size_t mark = app->log().size();
  ASSERT_EQ(desk.runCommand({"wmctrl", "-s", "1"}).status, 0);
  ASSERT_TRUE(app->waitForLine(R"(^left on .+; he'll wait for you there \|)", 10, mark)) << app->log().joined();
  // Nothing of his shows on the user's desktop: no panel of his by the
  // server's word, and nothing but the background on the screen.
  const std::string all = "creature|cart|gift|receipt|candy|changing screen|cobweb|fishing|web strand|marquee";
  EXPECT_TRUE(e2e::waitUntil([&] { return shownPanels(desk, all).empty(); }, 5))
      << shownPanels(desk, all).size() << " of his panels on desktop 2\n"
      << app->log().joined();
  // (The window manager's own note of the switch goes after a moment.)
  EXPECT_TRUE(e2e::waitUntil([&] { return blankScreen(desk, "shopping-away"); }, 5))
      << "something is in view on desktop 2";

  // Back on his desktop: the cart is there again, beside him.
  mark = app->log().size();
  ASSERT_EQ(desk.runCommand({"wmctrl", "-s", "0"}).status, 0);
  ASSERT_TRUE(app->waitForLine(R"(^you're back after )", 10, mark)) << app->log().joined();
  EXPECT_TRUE(e2e::waitUntil([&] { return !shownPanels(desk, "creature").empty() && !shownPanels(desk, "cart").empty(); }, 5))
      << app->log().joined();
  // Turning, the cart shows its grip edge-on: a few looks.
  EXPECT_TRUE(e2e::waitUntil([&] { return gripX(desk, "shopping-back").has_value(); }, 15)) << app->log().joined();
}

}  // namespace
