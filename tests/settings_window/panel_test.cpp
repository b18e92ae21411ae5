// The window and its model: which pane it opens on and keeps, the welcome,
// re-reading on every change, the trait accessor and launch at login.

#include <QListWidget>
#include <QPushButton>

#include "platform/sim/sim_login_item.h"
#include "settings_window/appearance_pane.h"
#include "settings_window/general_pane.h"
#include "settings_window/trait_panes.h"
#include "settings_window/windows_pane.h"
#include "window_fixture.h"

namespace mossbit::testing {
namespace {

using Panel = WindowTest;

TEST_F(Panel, OpensOnTheStoredPaneOnlyForAnExactRawValue) {
  const struct {
    const char* stored;
    SettingsPane opens;
  } cases[] = {{"holidays", SettingsPane::holidays}, {"windows", SettingsPane::windows},
               {"Holidays", SettingsPane::general},  {"Windows & Dock", SettingsPane::general},
               {"", SettingsPane::general}};
  for (const auto& c : cases) {
    sim::SimDesktop here;
    here.defaults->set(kSettingsPaneKey, c.stored);
    Settings s(*here.defaults, here.clock);
    SettingsPanel p(s, here.facilities(), {});
    EXPECT_EQ(p.model().pane(), c.opens) << c.stored;
    EXPECT_EQ(p.view().sidebar()->currentRow(), static_cast<int>(c.opens)) << c.stored;
    // An unknown string stays until a pane is chosen.
    EXPECT_EQ(here.defaults->stringValue(kSettingsPaneKey), c.stored);
  }
}

TEST_F(Panel, SidebarListsThePanesInOrderAndStoresTheChoiceAtOnce) {
  open<Pane>(SettingsPane::general);
  QListWidget* list = panel->view().sidebar();
  QStringList titles;
  for (int i = 0; i < list->count(); ++i) titles << list->item(i)->text();
  EXPECT_EQ(titles, (QStringList{"General", "Appearance", "Personality", "Moves", "Windows & Dock", "Environment",
                                 "Focus", "Holidays"}));
  list->setCurrentRow(4);
  EXPECT_EQ(defaults().stringValue(kSettingsPaneKey), "windows");
  EXPECT_EQ(panel->view().title()->text(), "Windows & Dock");
  EXPECT_NE(dynamic_cast<WindowsPane*>(panel->view().currentPane()), nullptr);
}

TEST_F(Panel, TheWelcomeOpensAppearanceAndStaysForTheRestOfTheRun) {
  open<Pane>(SettingsPane::personality);
  panel->show(/*welcome=*/true);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(model().pane(), SettingsPane::appearance);
  EXPECT_EQ(defaults().stringValue(kSettingsPaneKey), "appearance");
  auto& appearance = *static_cast<AppearancePane*>(panel->view().currentPane());
  EXPECT_TRUE(appearance.welcome->isVisible());
  EXPECT_EQ(appearance.welcomeTitle->text(), "Meet your new friend");

  // Another pane and back: still welcomed. A later show without it keeps it too.
  panel->view().sidebar()->setCurrentRow(0);
  panel->view().sidebar()->setCurrentRow(1);
  EXPECT_TRUE(appearance.welcome->isVisible());
  panel->show(false);
  EXPECT_TRUE(model().welcome());

  // Closing only hides the window: the same one comes back on the same pane.
  panel->close();
  EXPECT_FALSE(panel->isVisible());
  panel->present();
  EXPECT_EQ(panel->view().currentPane(), &appearance);
}

TEST_F(Panel, WithoutTheWelcomeTheAppearancePaneHasNoWelcome) {
  auto& a = open<AppearancePane>(SettingsPane::appearance);
  EXPECT_FALSE(a.welcome->isVisible());
}

TEST_F(Panel, IsAFixedFloatingWindowThatClosingDoesNotDestroy) {
  open<Pane>(SettingsPane::general);
  EXPECT_EQ(panel->windowTitle(), "Mossbit Settings");
  EXPECT_EQ(panel->size(), QSize(700, 540));
  EXPECT_EQ(panel->minimumSize(), panel->maximumSize());
  EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(panel->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(panel->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(Panel, AChangeByAnyWriterShowsAtOnceAndActivationReadsTheRestAgain) {
  auto& general = open<GeneralPane>(SettingsPane::general);
  EXPECT_FALSE(general.showOverFullScreen->isChecked());
  defaults().set("showOverFullScreen", true);  // another writer: the creature, a second window
  EXPECT_TRUE(general.showOverFullScreen->isChecked());

  EXPECT_EQ(general.consent->allowButton()->text(), QString::fromUtf8("Allow\u2026"));
  desk.extras->accessibility.setTrusted(true);
  EXPECT_TRUE(general.consent->allowed()->isVisibleTo(&general));
  EXPECT_EQ(general.consent->allowed()->text(), "Allowed");

  // What changes without a write (the login entry, removed by hand) is seen
  // when the window becomes active again.
  desk.extras->loginItem.current = LoginItem::Status::enabled;
  EXPECT_FALSE(general.launchAtLogin->isChecked());
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(panel.get(), &activate);
  EXPECT_TRUE(general.launchAtLogin->isChecked());
}

TEST_F(Panel, TraitAccessorClampsReadsAndWrites) {
  open<Pane>(SettingsPane::personality);
  // A stored value of the wrong type reads as the registered default.
  defaults().remove("trait_bravery");
  const double registered = model().trait(Trait::bravery);
  const struct {
    nlohmann::json stored;
    std::optional<double> reads;  // none: the registered default
  } cases[] = {{1.7, 1}, {-0.2, 0}, {0.3, 0.3}, {"lots", std::nullopt}, {nullptr, std::nullopt}};
  for (const auto& c : cases) {
    defaults().set("trait_bravery", c.stored);
    EXPECT_DOUBLE_EQ(model().trait(Trait::bravery), c.reads.value_or(registered)) << c.stored.dump();
  }
  defaults().remove("trait_bravery");
  EXPECT_DOUBLE_EQ(model().trait(Trait::bravery), 0.1);  // its registered default
  changes = 0;
  model().setTrait(Trait::bravery, 1.4);
  EXPECT_EQ(defaults().doubleValue("trait_bravery"), 1.0);
  EXPECT_EQ(changes, 1);
}

TEST_F(Panel, LaunchAtLoginShowsTheServiceStatusAndItsRefusal) {
  auto& login = desk.extras->loginItem;
  auto& general = open<GeneralPane>(SettingsPane::general);
  EXPECT_FALSE(general.launchAtLogin->isChecked());

  general.launchAtLogin->click();
  EXPECT_EQ(login.registers, 1);
  EXPECT_TRUE(general.launchAtLogin->isChecked());
  EXPECT_TRUE(alerts.empty());
  general.launchAtLogin->click();
  EXPECT_EQ(login.unregisters, 1);
  EXPECT_FALSE(general.launchAtLogin->isChecked());

  // Refused: the one alert of the window, and the switch shows the real status.
  login.refuseWith = "The autostart folder is read-only.";
  general.launchAtLogin->click();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], "Couldn't change Launch at Login | The autostart folder is read-only.");
  EXPECT_FALSE(general.launchAtLogin->isChecked());

  // Waiting for approval is not on.
  login.current = LoginItem::Status::requiresApproval;
  model().announce();
  EXPECT_FALSE(general.launchAtLogin->isChecked());
  login.current = LoginItem::Status::enabled;
  model().announce();
  EXPECT_TRUE(general.launchAtLogin->isChecked());
}

}  // namespace
}  // namespace mossbit::testing
