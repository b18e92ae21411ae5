// The shell's side of saving the settings: a save that fails is told to the
// user once, with the folder and the reason, while what was changed stays in
// memory; settings another instance saved are applied as a change made here.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/app_delegate.h"
#include "app_fixture.h"
#include "platform/sim/sim_desktop.h"

namespace mossbit {
namespace {

TEST(SaveFailure, IsToldOnceWithTheFolderAndTheReason) {
  testing::ensureApplication();
  sim::SimDesktop desk;
  auto storage = std::make_unique<MemoryDefaultsStorage>();
  MemoryDefaultsStorage* stored = storage.get();
  stored->failSaves = true;
  Defaults refusing(std::move(storage), &desk.runLoop, &desk.log);
  desk.facilities().defaults = &refusing;

  std::vector<std::pair<QString, QString>> alerts;
  auto d = std::make_unique<AppDelegate>(desk.facilities());
  d->alert = [&](const QString& message, const QString& informative) { alerts.emplace_back(message, informative); };
  d->showSettingsPanel = [](bool) {};
  d->applicationDidFinishLaunching();

  d->settings.setSize(PetSize::large);
  desk.runLoop.runFor(1.5);
  d->settings.setSpeed(PetSpeed::fast);
  desk.runLoop.runFor(1.5);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].first, "Couldn't save the settings");
  EXPECT_TRUE(alerts[0].second.contains("the stored settings (the storage refused it)")) << alerts[0].second.toStdString();
  EXPECT_EQ(d->settings.size(), PetSize::large);
  EXPECT_EQ(d->settings.speed(), PetSpeed::fast);

  // Once a save went through, a new failure is told again.
  stored->failSaves = false;
  d->settings.setSize(PetSize::small);
  desk.runLoop.runFor(1.5);
  EXPECT_FALSE(refusing.dirty());
  stored->failSaves = true;
  d->settings.setSize(PetSize::medium);
  desk.runLoop.runFor(1.5);
  EXPECT_EQ(alerts.size(), 2u);

  // Not at the end: no one would read it.
  d->settings.setSize(PetSize::large);
  stored->failSaves = false;
  d->applicationWillTerminate();
  stored->failSaves = true;
  d->settings.setSize(PetSize::small);
  refusing.flush();
  EXPECT_EQ(alerts.size(), 2u);
  d.reset();
}

// Two instances on two displays share one configuration folder: a size set
// on the other is applied here once this one takes it in.
TEST(SharedSettings, WhatAnotherInstanceSavedIsAppliedHere) {
  testing::ensureApplication();
  sim::SimDesktop desk;
  sim::SimDesktop other(2, desk.defaultsStore());
  AppDelegate d(desk.facilities());
  d.showSettingsPanel = [](bool) {};
  d.applicationDidFinishLaunching();
  ASSERT_TRUE(d.pet);
  desk.runLoop.runFor(1.5);

  Settings there(*other.defaults, other.clock);
  there.setSize(PetSize::large);
  other.defaults->flush();
  const std::size_t applied = desk.log.count("settings applied");
  desk.defaults->takeInOutsideChanges();
  EXPECT_EQ(d.settings.size(), PetSize::large);
  EXPECT_EQ(desk.log.count("settings applied"), applied);  // not from inside the save
  desk.runLoop.runFor(0.1);
  EXPECT_EQ(desk.log.count("settings applied"), applied + 1);
}

}  // namespace
}  // namespace mossbit
