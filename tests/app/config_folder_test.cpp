// A settings folder that cannot be used (a file in its place, a link that
// loops, another user's folder): the user is told at start, once, in the
// alert of a failed save, and what he changes stays in memory.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/app_delegate.h"
#include "app_fixture.h"
#include "platform/sim/sim_desktop.h"

namespace mossbit {
namespace {

TEST(UnusableFolder, IsToldAtStartOnceWithTheFolderAndTheReason) {
  testing::ensureApplication();
  sim::SimDesktop desk;
  Defaults unsaved(std::make_unique<UnusableFolderStorage>("/home/pat/.config/mossbit", "it is a file, not a folder"),
                   &desk.runLoop, &desk.log);
  desk.facilities().defaults = &unsaved;

  std::vector<std::pair<QString, QString>> alerts;
  int welcomes = 0;
  auto d = std::make_unique<AppDelegate>(desk.facilities());
  d->alert = [&](const QString& message, const QString& informative) { alerts.emplace_back(message, informative); };
  d->showSettingsPanel = [&](bool welcome) { welcomes += welcome ? 1 : 0; };
  d->applicationDidFinishLaunching();
  ASSERT_EQ(alerts.size(), 1u) << "told at start, before any change";
  EXPECT_EQ(alerts[0].first, "Couldn't save the settings");
  EXPECT_TRUE(alerts[0].second.startsWith(
      "Mossbit can't keep its settings in /home/pat/.config/mossbit (it is a file, not a folder)."))
      << alerts[0].second.toStdString();
  EXPECT_FALSE(alerts[0].second.contains("tried again")) << alerts[0].second.toStdString();
  EXPECT_EQ(desk.log.count("telling the user that the settings cannot be saved (/home/pat/.config/mossbit: it is a file, "
                           "not a folder)"),
            1u);

  // Nothing stored: the welcome still opens, as at every first run.
  desk.runLoop.runFor(2.5);
  EXPECT_EQ(welcomes, 1);

  d->settings.setSize(PetSize::large);
  desk.runLoop.runFor(1.5);
  d->settings.setSpeed(PetSpeed::fast);
  desk.runLoop.runFor(1.5);
  EXPECT_EQ(alerts.size(), 1u);
  EXPECT_EQ(d->settings.size(), PetSize::large);
  EXPECT_EQ(d->settings.speed(), PetSpeed::fast);
  d.reset();
}

}  // namespace
}  // namespace mossbit
