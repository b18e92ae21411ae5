// The plain tray icon takes the colour the tray asks for
// (_NET_SYSTEM_TRAY_COLORS): light on a dark tray, dark on a light one,
// drawn again when the tray changes its colours or another tray takes over.
// A tray that names no colours (trayer) gets a figure that stands out from
// the tray's own colour around the icon.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e/harness.h"

namespace {

using e2e::Desktop;
using e2e::waitUntil;

// The test tray: a bar at the top right of the 1280-pixel screen.
constexpr int kTrayX = 1080, kTrayY = 0, kTrayW = 200, kTrayH = 32;

std::string trayPath() { return std::string(MOSSBIT_BINARY_DIR) + "/mossbit-e2e-tray"; }

e2e::Process& startTray(Desktop& desk, const std::string& background, const std::string& foreground) {
  std::vector<std::string> argv{trayPath(), std::to_string(kTrayX), std::to_string(kTrayY), std::to_string(kTrayW),
                                std::to_string(kTrayH), background};
  if (!foreground.empty()) argv.push_back(foreground);
  auto& tray = desk.spawn(argv, {}, true);
  EXPECT_TRUE(tray.out().waitForLine("^ready$", 10)) << tray.err().joined();
  return tray;
}

// Pixels of the tray's icon area near `rgb` (each component within 40).
int pixelsNear(const e2e::Pixels& shot, int r, int g, int b) {
  int n = 0;
  for (int y = kTrayY; y < kTrayY + kTrayH; ++y)
    for (int x = kTrayX; x < kTrayX + 40; ++x) {
      const unsigned char* p = shot.at(x, y);
      n += p && std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    }
  return n;
}

// Waits until a screenshot shows the figure in about `rgb` on the tray; the
// last screenshot is kept under `name`.
bool figureShows(const Desktop& desk, const std::string& name, int r, int g, int b) {
  return waitUntil(
      [&] {
        const auto shot = desk.screenshotPixels(name);
        return shot && pixelsNear(*shot, r, g, b) > 40;
      },
      20);
}

TEST(TrayColors, ThePlainIconTakesTheTraysForegroundAndFollowsItsChanges) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string dir = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/defaults.json") << R"({"plainMenuIcon": true, "settingsPane": "general"})";

  auto* dark = &startTray(desk, "202124", "eeeeec");
  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine("tray: the tray asks for icons drawn in #eeeeec", 20)) << app->log().joined();
  ASSERT_TRUE(dark->out().waitForLine("^docked", 30)) << app->log().joined();
  EXPECT_TRUE(figureShows(desk, "plain-icon-dark-tray", 0xee, 0xee, 0xec)) << app->log().joined();

  // The tray changes its colours.
  std::size_t from = app->log().size();
  dark->writeLine("colors ff3030");
  ASSERT_TRUE(app->waitForLine("drawn in #ff3030", 20, from)) << app->log().joined();
  EXPECT_TRUE(figureShows(desk, "plain-icon-red-tray", 0xff, 0x30, 0x30));

  // Another tray takes over: a light one.
  from = app->log().size();
  dark->stop();
  ASSERT_TRUE(app->waitForLine("tray: the tray went away", 20, from)) << app->log().joined();
  auto& light = startTray(desk, "f2f2f0", "2e3436");
  ASSERT_TRUE(app->waitForLine("drawn in #2e3436", 20, from)) << app->log().joined();
  ASSERT_TRUE(light.out().waitForLine("^docked", 30)) << app->log().joined();
  EXPECT_TRUE(figureShows(desk, "plain-icon-light-tray", 0x2e, 0x34, 0x36)) << app->log().joined();

  // A tray that stops naming colours leaves the choice to the theme.
  from = app->log().size();
  light.writeLine("nocolors");
  EXPECT_TRUE(app->waitForLine("tray: the tray offers no colours", 20, from)) << app->log().joined();
}

// With no tray there are no tray colours to speak of: the log tells of a
// tray's colours once there is one, and of its going.
TEST(TrayColors, NothingIsSaidOfATraysColoursUntilThereIsOne) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine("no system tray yet", 20)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine("settings applied", 20)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("tray: the tray").empty()) << app->log().joined();

  auto& tray = startTray(desk, "202124", "");
  ASSERT_TRUE(app->waitForLine("tray: the tray offers no colours", 20)) << app->log().joined();
  const std::size_t from = app->log().size();
  tray.stop();
  ASSERT_TRUE(app->waitForLine("tray: the tray went away", 20, from)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("tray: the tray offers", from).empty()) << app->log().joined();
}

// trayer names no colours, and the program has no platform theme here, so
// the palette is the light default: the figure must still stand out from a
// dark tray, and from a light one. trayer grows from the right edge of the
// screen's bottom strip to take the icon in.
TEST(TrayColors, ThePlainIconStandsOutFromATrayThatNamesNoColours) {
  Desktop desk(Desktop::Options{.width = 1280, .height = 800});
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string dir = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/defaults.json") << R"({"plainMenuIcon": true, "settingsPane": "general"})";
  auto trayer = [&desk](std::vector<std::string> look) -> e2e::Process& {
    std::vector<std::string> argv{"trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                                  "--height", "24", "--SetDockType", "true"};
    argv.insert(argv.end(), look.begin(), look.end());
    return desk.spawn(argv);
  };
  // The figure's pixels in the strip trayer occupies, near `rgb`.
  auto figureShows = [&desk](const std::string& name, int r, int g, int b) {
    return waitUntil(
        [&] {
          const auto shot = desk.screenshotPixels(name);
          if (!shot) return false;
          int n = 0;
          for (int y = 800 - 24; y < 800; ++y)
            for (int x = 1280 - 80; x < 1280; ++x) {
              const unsigned char* p = shot->at(x, y);
              n += p && std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
            }
          return n > 40;
        },
        20);
  };

  // Dark: its background tinted #202124, not see-through.
  auto* dark = &trayer({"--transparent", "true", "--alpha", "0", "--tint", "0x202124"});
  ASSERT_TRUE(waitUntil([&] { return desk.selectionOwner("_NET_SYSTEM_TRAY_S0").has_value(); }, 10));
  auto app = desk.launch();
  ASSERT_TRUE(app->waitForLine("tray: the tray offers no colours; its own colour around the icon, else the "
                               "desktop's theme, decides the plain icon's colour",
                               20))
      << app->log().joined();
  ASSERT_TRUE(app->waitForLine("tray: the tray shows #[0-3][0-9a-f]{5} around the icon", 30)) << app->log().joined();
  EXPECT_TRUE(figureShows("plain-icon-dark-trayer", 0xff, 0xff, 0xff)) << app->log().joined();

  // Light: trayer's own toolkit background.
  std::size_t from = app->log().size();
  dark->stop();
  trayer({"--transparent", "false"});
  ASSERT_TRUE(app->waitForLine("tray: the tray shows #[c-f][0-9a-f]{5} around the icon", 30, from))
      << app->log().joined();
  EXPECT_TRUE(figureShows("plain-icon-light-trayer", 0, 0, 0)) << app->log().joined();
}

}  // namespace
