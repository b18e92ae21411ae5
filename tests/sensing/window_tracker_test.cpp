/*
 * Feeds made-up window lists to the tracker and checks what it keeps: usable windows from front to
 * back, the notification banner's rectangle, the bundle identifier of each process and the ids of
 * the windows that exist. The tests fill the simulated window server or workspace, call a refresh
 * or a lookup, then read the tracker's public fields. A refresh works from the list as it stands
 * at that moment, so a test can change the list and refresh again to see what is dropped, kept or
 * cleared.
 */
#include "sensing/window_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "made_up_own_pid.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"

namespace mossbit {
namespace {

using sim::SimWindow;

class TrackerTest : public ::testing::Test {
 protected:
  // The tracker is already built when this body runs, so the tests also depend on the screen
  // height being looked up at each conversion and not kept from construction.
  TrackerTest() {
    // One screen 1000 points high, so top-left and bottom-left readings differ.
    desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1600, 1000), Rect(0, 0, 1600, 975), "S1", 1}});
  }
  // Keeps the tracker's own order, so comparing the result checks the stacking as well as which
  // windows were kept.
  std::vector<std::uint32_t> ids() const {
    std::vector<std::uint32_t> out;
    for (const auto& w : tracker.windows) out.push_back(w.id);
    return out;
  }
  sim::SimDesktop desk;
  sim::SimWindowServer& ws = desk.extras->windowServer;
  sim::SimWorkspace& apps = desk.extras->workspace;
  // Must stay below desk: members are initialised in the order they are declared, and the tracker
  // is built from the desktop.
  WindowTracker tracker{withMadeUpOwnPid(desk)};
};

TEST_F(TrackerTest, KeepsWindowsFrontToBackWithTheirValues) {
  apps.addApplication(501, "org.example.Editor", "Editor");
  const auto back = ws.addWindow(Rect(10, 20, 300, 200), 501, "Editor");
  // A window added later goes in front of the earlier ones, so this one is expected at index 0 and
  // the editor at index 1.
  const auto front = ws.addWindow(Rect(50, 60, 400, 300), 502, "Term");
  tracker.refresh();
  ASSERT_EQ(ids(), (std::vector<std::uint32_t>{front, back}));
  const TrackedWindow& w = tracker.windows[1];
  EXPECT_EQ(w.pid, 501);
  EXPECT_EQ(w.owner, "Editor");
  EXPECT_EQ(w.bundleID, "org.example.Editor");
  EXPECT_EQ(w.frame, Rect(10, 20, 300, 200));
  EXPECT_EQ(tracker.windows[0].bundleID, std::nullopt);  // no running application for 502
}

// The limits are inclusive: 60 by 40 is kept while 59 or 39 is not, and alpha 0.05 is kept while
// 0.04 is not. A missing alpha does not count against a window.
TEST_F(TrackerTest, SizeAndAlphaThresholds) {
  struct Case {
    double w, h;
    std::optional<double> alpha;
    bool kept;
  } cases[] = {
      {59, 40, 1.0, false}, {60, 39, 1.0, false}, {60, 40, 1.0, true},
      {200, 200, 0.04, false}, {200, 200, 0.05, true}, {200, 200, std::nullopt, true},
      {-200, 200, 1.0, false},  // a negative size never reads as a standing place
  };
  for (const Case& c : cases) {
    ws.removeAll();
    ws.addEntry(SimWindow{7, 0, Rect(100, 100, c.w, c.h), 600, "App", c.alpha, true});
    tracker.refresh();
    // A missing alpha is printed as -1 in the failure message, a value none of the cases uses.
    EXPECT_EQ(tracker.windows.size(), c.kept ? 1u : 0u) << c.w << "x" << c.h << " alpha " << c.alpha.value_or(-1);
  }
}

// Each entry differs from a usable one in the respect noted beside it, so a wrongly kept id names
// the check that failed.
TEST_F(TrackerTest, EntriesWithMissingOrForeignValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ws.addEntry(SimWindow{1, std::nullopt, Rect(0, 0, 100, 100), 600, "A", 1.0, true});   // no layer
  ws.addEntry(SimWindow{2, 3, Rect(0, 0, 100, 100), 600, "A", 1.0, true});              // layer above 0
  ws.addEntry(SimWindow{3, 0, Rect(0, 0, 100, 100), std::nullopt, "A", 1.0, true});     // no pid
  ws.addEntry(SimWindow{4, 0, Rect(0, 0, 100, 100), desk.facilities().ownPid, "A", 1.0, true});  // ourselves
  ws.addEntry(SimWindow{5, 0, Rect(0, 0, 100, 100), 600, "Dock", 1.0, true});           // ignored owner
  ws.addEntry(SimWindow{6, 0, Rect(0, 0, 100, 100), 600, "dock", 1.0, true});           // case matters
  ws.addEntry(SimWindow{7, 0, std::nullopt, 600, "A", 1.0, true});                      // no bounds
  ws.addEntry(SimWindow{8, 0, Rect(nan, 0, 100, 100), 600, "A", 1.0, true});            // unusable bounds
  ws.addEntry(SimWindow{std::nullopt, 0, Rect(0, 0, 100, 100), 600, std::nullopt, std::nullopt, true});
  tracker.refresh();
  // The entry without an id is kept under id 0, and its missing owner reads as an empty string. It
  // comes before 6 because entries added later are listed further to the front.
  ASSERT_EQ(ids(), (std::vector<std::uint32_t>{0, 6}));
  EXPECT_EQ(tracker.windows[0].owner, "");
  for (const auto name : WindowTracker::ignoredOwners()) {
    ws.removeAll();
    // Everything but the owner matches entry 6 above, which was kept, so only the name can be what
    // excludes this window.
    ws.addEntry(SimWindow{9, 0, Rect(0, 0, 100, 100), 600, std::string(name), 1.0, true});
    tracker.refresh();
    EXPECT_TRUE(tracker.windows.empty()) << name;
  }
}

TEST_F(TrackerTest, NotificationBanner) {
  const std::string nc = kNotificationOwnerName;
  // On layer 0 it is an ignored owner and no banner.
  ws.addEntry(SimWindow{1, 0, Rect(900, 800, 400, 100), 77, nc, 1.0, true});
  tracker.refresh();
  EXPECT_TRUE(tracker.windows.empty());
  EXPECT_EQ(tracker.notificationOverlay, std::nullopt);
  // Too narrow on layer 25.
  ws.removeAll();
  // One point short of the 300 wide entry used further down, and not marked as a popup, so its
  // width alone must rule it out.
  ws.addEntry(SimWindow{2, 25, Rect(900, 800, 299, 100), 77, nc, 1.0, true});
  tracker.refresh();
  EXPECT_EQ(tracker.notificationOverlay, std::nullopt);
  // A window that says it is a notification popup is one however narrow
  // (a notification server set to draw them 250 wide).
  ws.removeAll();
  ws.showBanner(Rect(900, 800, 250, 60));
  tracker.refresh();
  EXPECT_EQ(tracker.notificationOverlay, Rect(900, 800, 250, 60));
  // Two qualifying: the one further back wins.
  ws.removeAll();
  // Entry 4 is added first and so lies behind entry 3; its rectangle is the one expected. The
  // application window behind both must still be tracked.
  ws.addEntry(SimWindow{4, 25, Rect(900, 600, 350, 80), 77, nc, 1.0, true});
  ws.addEntry(SimWindow{3, 25, Rect(900, 700, 300, 80), 77, nc, 1.0, true});
  ws.addWindowBehind(Rect(0, 0, 500, 500), 600, "App");
  tracker.refresh();
  ASSERT_TRUE(tracker.notificationOverlay);
  EXPECT_EQ(*tracker.notificationOverlay, Rect(900, 600, 350, 80));
  EXPECT_EQ(tracker.windows.size(), 1u);
  // An unreadable list empties the windows but keeps the banner.
  ws.onScreenListReadable = false;
  tracker.refresh();
  EXPECT_TRUE(tracker.windows.empty());
  EXPECT_TRUE(tracker.notificationOverlay);
  // A readable list without a banner clears it.
  ws.onScreenListReadable = true;
  // Only the application window is left, so the list is readable and not empty when the banner is
  // cleared.
  ws.removeWindow(3);
  ws.removeWindow(4);
  tracker.refresh();
  EXPECT_EQ(tracker.notificationOverlay, std::nullopt);
}

TEST_F(TrackerTest, TopLeftRectanglesTurnIntoBottomLeftOnes) {
  // The new y is height - y - window height: 1000 - 100 - 300 = 600. The x and the size stay as
  // they are.
  EXPECT_EQ(WindowTracker::cocoaRect(Rect(5, 100, 200, 300), 1000), Rect(5, 600, 200, 300));
  EXPECT_EQ(tracker.cocoaRect(Rect(5, 100, 200, 300)), Rect(5, 600, 200, 300));
  // With no screen the height counts as 0, so y becomes 0 - 100 - 300 = -400 and the conversion
  // still gives an answer.
  desk.screens.setScreens({});
  EXPECT_EQ(tracker.cocoaRect(Rect(5, 100, 200, 300)), Rect(5, -400, 200, 300));
}

TEST_F(TrackerTest, BundleIdentifierCache) {
  apps.addApplication(700, std::nullopt, "NoId");
  EXPECT_EQ(tracker.bundleID(700), std::nullopt);
  EXPECT_EQ(tracker.bundleID(700), std::nullopt);
  EXPECT_EQ(apps.lookups, 1);  // cached as having none
  // The empty string marks a running application without an identifier; bundleID() turns it back
  // into nullopt. A process that was not found gets no entry at all.
  EXPECT_EQ(tracker.bundleIDs.at(700), "");

  EXPECT_EQ(tracker.bundleID(701), std::nullopt);
  EXPECT_EQ(tracker.bundleID(701), std::nullopt);
  EXPECT_EQ(apps.lookups, 3);  // no application: asked again
  EXPECT_FALSE(tracker.bundleIDs.contains(701));
  apps.addApplication(701, "org.example.Late", "Late");
  // Works only because the earlier misses were not cached; a stored miss would hide an application
  // that registers after its window was first seen.
  EXPECT_EQ(tracker.bundleID(701), "org.example.Late");
}

// A refresh drops cached identifiers of processes with no layer 0 window left. That is judged
// before the alpha check, so a fully transparent window still keeps its process cached.
TEST_F(TrackerTest, ProcessesStayCachedWhileTheyShowALayerZeroWindow) {
  apps.addApplication(800, "org.example.Ghost", "Ghost");
  const auto id = ws.addWindow(Rect(0, 0, 300, 300), 800, "Ghost");
  tracker.refresh();
  ASSERT_TRUE(tracker.bundleIDs.contains(800));
  ws.window(id)->alpha = 0.0;  // transparent: not kept, but alive
  tracker.refresh();
  EXPECT_TRUE(tracker.windows.empty());
  EXPECT_TRUE(tracker.bundleIDs.contains(800));
  ws.window(id)->layer = 3;  // no layer-0 window left
  tracker.refresh();
  EXPECT_FALSE(tracker.bundleIDs.contains(800));
}

TEST_F(TrackerTest, AllWindowIdentifiers) {
  const auto shown = ws.addWindow(Rect(0, 0, 300, 300));
  // Far below the 60 by 40 minimum and off screen too, yet its id must be listed: this set does
  // not use the filters that refresh() applies.
  const auto hidden = ws.addWindow(Rect(0, 0, 10, 10));
  ws.setOnScreen(hidden, false);
  ws.showBanner(Rect(0, 0, 400, 100));
  ws.addEntry(SimWindow{std::nullopt, 0, Rect(0, 0, 300, 300), 600, "A", 1.0, true});
  tracker.refreshAllWindowIDs();
  // Neither the banner nor the entry without an id is in the set.
  EXPECT_EQ(tracker.allWindowIDs.sorted(), (std::vector<std::uint32_t>{std::min(shown, hidden), std::max(shown, hidden)}));
  ws.allListReadable = false;
  ws.removeAll();
  tracker.refreshAllWindowIDs();
  // The server has no windows by now, but an unreadable list leaves the earlier two ids in place
  // instead of reading as "all gone".
  EXPECT_EQ(tracker.allWindowIDs.size(), 2u);
}

// The on-screen list is read at every call, the full list only when more than a second has passed
// since its last read. The first call reads both.
TEST_F(TrackerTest, RefreshAllThrottlesTheSlowReadsToOnceASecond) {
  tracker.refreshAll();
  EXPECT_EQ(tracker.lastDockRefresh, desk.clock.now());
  EXPECT_EQ(ws.allListCalls, 1);
  EXPECT_EQ(tracker.lastAllRefresh, desk.clock.now());
  desk.clock.advance(1.0);
  tracker.refreshAll();  // exactly one second: not yet
  EXPECT_EQ(ws.allListCalls, 1);
  EXPECT_EQ(ws.onScreenListCalls, 2);
  desk.clock.advance(0.01);
  // 1.01 seconds after the first full read, which is past the limit; the call at exactly 1.0 did
  // not move the limit forward.
  tracker.refreshAll();
  EXPECT_EQ(ws.allListCalls, 2);
}

}  // namespace
}  // namespace mossbit
