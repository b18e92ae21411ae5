// The Settings window: made on first use, kept for the life of the program,
// and given what it shows of the rest of the program (the Dock, the
// consent dialog, the version, the load, the Do Not Disturb state).

#include "app/app_delegate.h"
#include "platform/log.h"
#include "settings_window/settings_panel.h"

namespace mossbit {

SettingsPanel& AppDelegate::settingsWindow() {
  if (settingsPanel) return *settingsPanel;
  settingsPanel = std::make_unique<SettingsPanel>(settings, sys, [this] {
    return pet && pet->tracker && pet->tracker->dock && pet->tracker->dock->exact;
  });
  SettingsModel& model = settingsPanel->model();
  model.requestAccessibility = [this](QWidget* over) { requestAccessibility(over); };
  model.checksForUpdates = [this] { return updates.controller().automaticallyChecksForUpdates(); };
  model.setChecksForUpdates = [this](bool on) { updates.controller().setAutomaticallyChecksForUpdates(on); };
  model.versionText = [] { return QString::fromStdString(Updates::versionString(mainBundleVersion())); };
  model.cpuLoad = [this] { return pet ? pet->load.cpu : 0.0; };
  if (pet) {
    model.focusGoesHome = [this] { return pet && pet->focusFilter.goesHome(); };
    // The Focus pane says whether Do Not Disturb sends him home right now.
    pet->focusFilter.addHomeChangedObserver([this] {
      if (settingsPanel) settingsPanel->model().announce();
    });
  }
  return *settingsPanel;
}

void AppDelegate::openSettings(bool welcome) {
  SettingsPanel& panel = settingsWindow();
  if (welcome) {
    panel.show(true);
  } else {
    panel.present();
  }
  sys.log->write(std::string("settings window: shown on the ") + rawValue(panel.model().pane()) + " pane" +
                 (welcome ? " with the welcome" : ""));
}

}  // namespace mossbit
