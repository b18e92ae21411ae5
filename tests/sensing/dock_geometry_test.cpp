#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "made_up_own_pid.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "sensing/window_tracker.h"

namespace mossbit {
namespace {

ScreenInfo screenWithGap(Rect frame, double gap) {
  return ScreenInfo{frame, Rect(frame.minX(), frame.minY() + gap, frame.width(), frame.height() - gap - 25), "S", 1};
}

class DockTest : public ::testing::Test {
 protected:
  DockTest() { desk.screens.setScreens({screenWithGap(Rect(0, 0, 1440, 900), 70)}); }
  // Dock preferences as the Dock stores them.
  void setPreferences(nlohmann::json values) { ws.preferences = DockPreferences{true, std::move(values)}; }
  static nlohmann::json pinned(int n) {
    nlohmann::json apps = nlohmann::json::array();
    for (int i = 0; i < n; ++i) apps.push_back({{"tile-data", {{"bundle-identifier", "pin." + std::to_string(i)}}}});
    return apps;
  }
  sim::SimDesktop desk;
  sim::SimWindowServer& ws = desk.extras->windowServer;
  sim::SimWorkspace& apps = desk.extras->workspace;
  WindowTracker tracker{withMadeUpOwnPid(desk)};
};

// A DOCK window (i3bar, tint2, trayer) draws to its frame's top: his Dock
// is that frame, so that he stands on the bar, not on the desktop above it.
TEST_F(DockTest, ExactDockRectangleIsTheDockWindowsFrame) {
  ws.setDock(Rect(400, 0, 640, 60));
  tracker.refreshDock();
  ASSERT_TRUE(tracker.dock);
  EXPECT_EQ(tracker.dock->frame, Rect(400, 0, 640, 60));
  EXPECT_TRUE(tracker.dock->exact);
  EXPECT_EQ(tracker.dock->source, "dock");
  EXPECT_EQ(tracker.dock->screen.frame, Rect(0, 0, 1440, 900));
  EXPECT_EQ(tracker.dockDebug, "dock window status=0 rect=400,840 640x60");
}

TEST_F(DockTest, ExactRectangleLimits) {
  struct Case {
    Rect rect;
    const char* source;  // the source that answers
  } cases[] = {
      {Rect(400, 0, 50, 60), "accessibility"},   // 50 wide: refused
      {Rect(400, 0, 51, 60), "dock"},            // 51 wide: taken
      {Rect(400, 0, 300, 10), "accessibility"},  // 10 high: refused
      {Rect(400, 0, 300, 400), "accessibility"}, // 400 high: refused
      {Rect(400, 70, 300, 60), "accessibility"}, // floats at the gap's top: does not fit
      {Rect(-2, 0, 300, 60), "accessibility"},   // hangs off the screen's left side
  };
  for (const Case& c : cases) {
    ws.setDock(c.rect);
    ws.strutOverride = Rect(300, 0, 800, 70);
    tracker.refreshDock();
    ASSERT_TRUE(tracker.dock);
    EXPECT_EQ(tracker.dock->source, c.source) << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << "x"
                                              << c.rect.height();
    if (std::string(c.source) == "accessibility") {
      EXPECT_EQ(tracker.dock->frame, Rect(300, 0, 800, 70));
    }
  }
}

TEST_F(DockTest, DebugLineTruncatesAndNamesAMissingLookup) {
  ws.setDock(Rect(400.9, 0, 640.7, 60.2));
  tracker.refreshDock();
  EXPECT_EQ(tracker.dockDebug, "dock window status=0 rect=400,839 640x60");
  ws.setDock(Rect::null());
  tracker.refreshDock();
  EXPECT_EQ(tracker.dockDebug, "dock window status=1 rect=0,0 0x0");
  ws.dockLookupAvailable = false;
  tracker.refreshDock();
  EXPECT_EQ(tracker.dockDebug, "dock window lookup not available");
}

TEST_F(DockTest, ScreensWithoutABottomGapHaveNoDock) {
  ws.setDock(Rect(400, 0, 640, 60));
  desk.screens.setScreens({screenWithGap(Rect(0, 0, 1440, 900), 1)});
  tracker.refreshDock();
  EXPECT_EQ(tracker.dock, std::nullopt);
  EXPECT_EQ(tracker.dockDebug, "not asked yet");

  // 1.5 points is a gap: with no exact source the estimate is that high.
  ws.setDock(Rect::null());
  ws.preferences = DockPreferences{false, {}};
  desk.screens.setScreens({screenWithGap(Rect(0, 0, 1440, 900), 1.5)});
  tracker.refreshDock();
  ASSERT_TRUE(tracker.dock);
  EXPECT_EQ(tracker.dock->frame.height(), 1.5);
  EXPECT_EQ(tracker.dock->source, "estimate");
  EXPECT_FALSE(tracker.dock->exact);
}

TEST_F(DockTest, TheDockBelongsToTheFirstScreenWithAGap) {
  desk.screens.setScreens({screenWithGap(Rect(0, 0, 1440, 900), 0), screenWithGap(Rect(1440, 0, 1920, 1080), 60)});
  ws.setDock(Rect(1800, 0, 700, 56));
  tracker.refreshDock();
  ASSERT_TRUE(tracker.dock);
  EXPECT_EQ(tracker.dock->screen.frame, Rect(1440, 0, 1920, 1080));
  EXPECT_EQ(tracker.dock->source, "dock");
}

// A bottom strip reserved by a bar that is no Dock window (icewm's taskbar,
// fluxbox's toolbar) and no Dock preferences: the estimate is the strip, as
// wide as the widest window that fills it, else the screen's width.
TEST_F(DockTest, WithoutExactSourcesOrPreferencesTheReservedStripIsEstimated) {
  EXPECT_EQ(tracker.estimatedDockWidth(), std::nullopt);
  struct Case {
    const char* what;
    std::vector<Rect> unlisted;  // windows outside the lists
    std::vector<Rect> listed;    // managed windows
    Rect expected;
  } cases[] = {
      {"nothing fills the strip", {}, {}, Rect(0, 0, 1440, 70)},
      {"a taskbar across the screen", {Rect(0, 0, 1440, 70)}, {}, Rect(0, 0, 1440, 70)},
      {"a toolbar two thirds wide", {Rect(240, 0, 960, 70)}, {}, Rect(240, 0, 960, 70)},
      {"a managed bar", {}, {Rect(100, 0, 600, 60)}, Rect(100, 0, 600, 70)},
      {"the widest of two", {Rect(0, 0, 300, 70), Rect(500, 0, 800, 70)}, {}, Rect(500, 0, 800, 70)},
      // Up to a point off the screen (the window servers' slack) counts as
      // within the strip, and is cut at the screen's side.
      {"a point off the screen's left side", {Rect(-1, 0, 700, 70)}, {}, Rect(0, 0, 699, 70)},
      {"a point off the screen's right side", {Rect(741, 0, 700, 70)}, {}, Rect(741, 0, 699, 70)},
      {"wider than the screen by a point each side", {Rect(-1, 0, 1442, 70)}, {}, Rect(0, 0, 1440, 70)},
      // Further off, it is not within the strip: the screen's width.
      {"hanging far off the screen's sides", {Rect(-20, 0, 900, 70)}, {}, Rect(0, 0, 1440, 70)},
      {"a tooltip under half the strip high", {Rect(600, 0, 200, 30)}, {}, Rect(0, 0, 1440, 70)},
      {"50 points wide", {Rect(600, 0, 50, 70)}, {}, Rect(0, 0, 1440, 70)},
      {"a window reaching above the strip", {}, {Rect(200, 0, 600, 300)}, Rect(0, 0, 1440, 70)},
      {"a bar on the floor above the strip", {Rect(200, 60, 600, 30)}, {}, Rect(0, 0, 1440, 70)},
  };
  for (const Case& c : cases) {
    ws.removeAll();
    ws.unlistedWindows = c.unlisted;
    for (const Rect& r : c.listed) ws.addWindow(r);
    tracker.refreshDock();
    ASSERT_TRUE(tracker.dock) << c.what;
    EXPECT_EQ(tracker.dock->frame, c.expected) << c.what;
    EXPECT_EQ(tracker.dock->source, "estimate") << c.what;
    EXPECT_FALSE(tracker.dock->exact) << c.what;
  }

  // A real Dock window still wins over the bar.
  ws.unlistedWindows = {Rect(0, 0, 1440, 70)};
  ws.setDock(Rect(400, 0, 640, 60));
  tracker.refreshDock();
  ASSERT_TRUE(tracker.dock);
  EXPECT_EQ(tracker.dock->source, "dock");

  // On the second screen the strip is that screen's: a bar on the first
  // screen's bottom is not it.
  ws.setDock(Rect::null());
  desk.screens.setScreens({screenWithGap(Rect(0, 0, 1440, 900), 0), screenWithGap(Rect(1440, 0, 1920, 1080), 30)});
  ws.unlistedWindows = {Rect(0, 0, 1440, 30), Rect(1600, 0, 1200, 30)};
  tracker.refreshDock();
  ASSERT_TRUE(tracker.dock);
  EXPECT_EQ(tracker.dock->frame, Rect(1600, 0, 1200, 30));
  EXPECT_EQ(tracker.dock->screen.frame, Rect(1440, 0, 1920, 1080));
}

TEST_F(DockTest, EstimateFromPreferences) {
  ws.dockLookupAvailable = false;
  apps.addApplication(10, "run.a", "A");
  apps.addApplication(11, "run.b", "B");
  apps.addApplication(12, "pin.0", "Pinned and running");
  apps.addApplication(13, "bg.c", "Background", false);
  setPreferences({{"tilesize", 0},
                  {"persistent-apps", pinned(5)},
                  {"show-recents", false},
                  {"persistent-others", nlohmann::json::array({"x"})}});
  EXPECT_DOUBLE_EQ(*tracker.estimatedDockWidth(), 0.7 * 48 + 50 * 9);
  tracker.refreshDock();
  ASSERT_TRUE(tracker.dock);
  EXPECT_DOUBLE_EQ(tracker.dock->frame.width(), 483.6);
  EXPECT_DOUBLE_EQ(tracker.dock->frame.midX(), 720);
  EXPECT_EQ(tracker.dock->frame.minY(), 0);
  EXPECT_EQ(tracker.dock->frame.height(), 70);

  // Limited to a narrow screen's width.
  desk.screens.setScreens({screenWithGap(Rect(100, 0, 300, 600), 50)});
  tracker.refreshDock();
  EXPECT_EQ(tracker.dock->frame, Rect(100, 0, 300, 50));
}

TEST_F(DockTest, EstimateReadsOfOddPreferences) {
  struct Case {
    nlohmann::json values;
    double n;  // tiles counted
    double tile;
  } cases[] = {
      {nlohmann::json::object(), 3, 48},                                      // recents shown when missing
      {{{"show-recents", true}, {"tilesize", 64}}, 3, 64},
      {{{"persistent-apps", {pinned(2)[0], 5}}}, 3, 48},                      // not all dictionaries: empty
      {{{"persistent-apps", nlohmann::json::array({{{"tile-data", 1}}})}}, 4, 48},  // counted, no identifier
      {{{"tilesize", -5}, {"show-recents", 0}}, 0, 48},
  };
  for (const Case& c : cases) {
    setPreferences(c.values);
    EXPECT_DOUBLE_EQ(*tracker.estimatedDockWidth(), c.tile * 0.7 + (c.tile + 2) * (c.n + 1)) << c.values.dump();
  }
  // Preferences that cannot be opened: the defaults.
  ws.preferences = DockPreferences{false, {{"tilesize", 100}}};
  EXPECT_DOUBLE_EQ(*tracker.estimatedDockWidth(), 48 * 0.7 + 50 * 4);
}

}  // namespace
}  // namespace mossbit

namespace mossbit {
namespace {

// No way round a Dock that leaves less than one and a half body widths of
// floor beside it on both sides: 43.2, 59.4 and 86.4 points by his size.
TEST(DockWayRound, LessThanOneAndAHalfBodyWidthsBesideItOnBothSides) {
  const ScreenInfo screen{Rect(100, 0, 1440, 900), Rect(100, 30, 1440, 845), "S", 1};
  struct Case {
    double minX, maxX, bodyWidth;
    bool noWayRound;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {100, 1540, 39.6, true},                // a taskbar across the whole screen
      {100 + 59.3, 1540 - 59.3, 39.6, true},  // just too little room on each side
      {100 + 59.5, 1540, 39.6, false},        // room on the left
      {100, 1540 - 59.5, 39.6, false},        // room on the right
      {100 + 43, 1540 - 43, 28.8, true},      // small: 43.2
      {100 + 43.3, 1540, 28.8, false},
      {100 + 86, 1540 - 86, 57.6, true},      // large: 86.4
      {100 + 86.5, 1540, 57.6, false},
      {100 + 245, 1540 - 245, 39.6, false},   // a toolbar at 66 %
      {1000, 1100, 39.6, false},              // a tray
      {nan, 1540, 39.6, false},               // an unreadable Dock keeps its way round
  };
  for (const Case& c : cases) {
    const DockGeometry dock{Rect(c.minX, 0, c.maxX - c.minX, 30), screen, true, "dock"};
    EXPECT_EQ(hasNoWayRound(dock, c.bodyWidth), c.noWayRound) << c.minX << ".." << c.maxX << " W " << c.bodyWidth;
  }
}

}  // namespace
}  // namespace mossbit
