/*
 * Drives the update state on a simulated desktop and counts its two callbacks: one for a change in
 * whether an update waits, one for activation. The tests feed it the calls an updater would make
 * and compare the counters after each step. They also cover the version text and the controller,
 * whose switch and feed address live in the desktop's defaults store.
 */
#include "app/updates.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_desktop.h"

namespace mossbit {
namespace {

// The desktop and counters stand before the object under test, which takes a raw pointer to the
// defaults and so must be destroyed first.
struct UpdatesTest : ::testing::Test {
  sim::SimDesktop desk;
  int changes = 0;
  int activations = 0;
  Updates updates{desk.defaults.get(), [this] { ++activations; }};
  void SetUp() override {
    updates.onChange = [this] { ++changes; };
  }
};

TEST_F(UpdatesTest, WaitingChangesCallBackOncePerChange) {
  updates.didReceiveUserAttention();  // nothing waits yet
  EXPECT_EQ(changes, 0);
  updates.willShowUpdate(false);
  // A repeat while one already waits adds no change: the count stays 1.
  updates.willShowUpdate(false);
  EXPECT_TRUE(updates.waiting());
  EXPECT_EQ(changes, 1);
  updates.didReceiveUserAttention();
  EXPECT_FALSE(updates.waiting());
  EXPECT_EQ(changes, 2);
}

TEST_F(UpdatesTest, AnUpdateTheUpdaterShowsItselfActivatesAndLeavesWaiting) {
  updates.willShowUpdate(true);
  EXPECT_EQ(activations, 1);
  EXPECT_FALSE(updates.waiting());
  updates.willShowUpdate(false);
  // True neither sets nor clears waiting, so the one change comes from the call before.
  updates.willShowUpdate(true);
  EXPECT_TRUE(updates.waiting());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(updates.gentleRemindersSupported());
  EXPECT_TRUE(updates.shouldHandleScheduledUpdate(true));
  EXPECT_FALSE(updates.shouldHandleScheduledUpdate(false));
}

TEST(UpdatesVersion, VersionText) {
  struct Case {
    std::optional<std::string> version, build;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{"2.3", "41", "2.3 (41)"},
                                         {"2.3", std::nullopt, "2.3 (?)"},
                                         {std::nullopt, "41", "? (41)"},
                                         {std::nullopt, std::nullopt, "? (?)"}}) {
    EXPECT_EQ(Updates::versionString({c.version, c.build}), c.text);
  }
  // Adjacent literals join at compile time, so both macros must expand to string literals.
  EXPECT_EQ(Updates::versionString(mainBundleVersion()), MOSSBIT_VERSION " (" MOSSBIT_BUILD ")");
}

TEST_F(UpdatesTest, ControllerNeverChecksKeepsItsSwitchAndForgetsAFeed) {
  UpdateController& c = updates.controller();
  EXPECT_EQ(&c, &updates.controller());
  EXPECT_FALSE(c.canCheckForUpdates());
  c.checkForUpdates();
  EXPECT_FALSE(updates.waiting());

  EXPECT_FALSE(c.automaticallyChecksForUpdates());
  c.setAutomaticallyChecksForUpdates(true);
  EXPECT_TRUE(desk.defaults->boolValue(UpdateController::kAutomaticChecksKey));
  EXPECT_TRUE(c.automaticallyChecksForUpdates());

  // No stored address: nothing is written.
  desk.defaults->flush();
  // Flushed first, so a dirty store could only come from this call.
  EXPECT_EQ(c.clearFeedURLFromUserDefaults(), std::nullopt);
  EXPECT_FALSE(desk.defaults->dirty());

  desk.defaults->set(UpdateController::kFeedKey, "https://example.com/feed.xml");
  EXPECT_EQ(c.clearFeedURLFromUserDefaults(), "https://example.com/feed.xml");
  EXPECT_FALSE(desk.defaults->hasPersisted(UpdateController::kFeedKey));
}

}  // namespace
}  // namespace mossbit
