// The status menu's two keep-off items over a creature that has a target:
// which item shows, its title, and what choosing it changes.

#include <QAction>

#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "app_fixture.h"
#include "creature/pet_controller.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {
namespace {

struct KeepOffMenuTest : ::testing::Test {
  KeepOffMenuTest() {
    testing::ensureApplication();
    desk.defaults->set("friendName", std::string("Bob"));
    desk.extras->workspace.addApplication(4242, std::string("org.example.Mail"), "Mail");
    mail = desk.extras->windowServer.addWindow(Rect(400, 300, 400, 200), 4242, "Mail");
    plain = desk.extras->windowServer.addWindow(Rect(900, 200, 300, 200), 1000, "Plain");
    d = std::make_unique<AppDelegate>(desk.facilities());
    d->applicationDidFinishLaunching();
  }
  // Puts him on the window's top, when it is walkable, and opens the menu.
  void standOnAndOpen(std::uint32_t id) {
    PetController& pet = *d->pet;
    pet.tracker->refreshAll();
    pet.takeCensus();
    for (const auto& pl : pet.census.visiblePlatforms) {
      if (pl.kind != geo::Platform::Kind::window || pl.windowID != id) continue;
      pet.ground.standing = pl;
      pet.x = (pl.minX + pl.maxX) / 2;
      pet.y = pl.y;
      pet.state = State::idle;
    }
    d->menuNeedsUpdate();
  }

  sim::SimDesktop desk;
  std::uint32_t mail = 0, plain = 0;
  std::unique_ptr<AppDelegate> d;
};

TEST_F(KeepOffMenuTest, BothItemsShowForAWindowOfAnApplicationWithAnId) {
  standOnAndOpen(mail);
  ASSERT_TRUE(d->keepOffTarget);
  EXPECT_TRUE(d->keepOffWindowItem->isVisible());
  EXPECT_TRUE(d->keepOffAppItem->isVisible());
  EXPECT_EQ(d->keepOffWindowItem->text(), "Keep Bob Off This Mail Window");
  EXPECT_EQ(d->keepOffAppItem->text(), "Keep Bob Off All Mail Windows");

  d->keepOffWindowItem->trigger();
  d->menuNeedsUpdate();  // still on it: he has not left yet
  EXPECT_EQ(d->keepOffWindowItem->text(), "Let Bob Back on This Mail Window");

  d->keepOffAppItem->trigger();
  EXPECT_EQ(d->settings.keepOffApps(), std::vector<std::string>{"org.example.Mail"});
  // Kept off as an application: only the application item is offered.
  d->menuNeedsUpdate();
  EXPECT_FALSE(d->keepOffWindowItem->isVisible());
  EXPECT_TRUE(d->keepOffAppItem->isVisible());
  EXPECT_EQ(d->keepOffAppItem->text(), "Let Bob Back on Mail Windows");
  d->keepOffAppItem->trigger();
  EXPECT_TRUE(d->settings.keepOffApps().empty());
  EXPECT_TRUE(d->pet->keepOff.keepOffOnce.empty());  // its window's own mark went too
}

TEST_F(KeepOffMenuTest, AWindowWithoutAnApplicationIdOffersOnlyTheWindowItem) {
  standOnAndOpen(plain);
  EXPECT_TRUE(d->keepOffWindowItem->isVisible());
  EXPECT_FALSE(d->keepOffAppItem->isVisible());
  EXPECT_EQ(d->keepOffWindowItem->text(), "Keep Bob Off This Plain Window");
  d->keepOffWindowItem->trigger();
  EXPECT_TRUE(d->pet->keepOff.keepOffOnce.contains(plain));
}

}  // namespace
}  // namespace mossbit
