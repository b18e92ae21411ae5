#pragma once
// The Settings window's model: the pane shown (kept under "settingsPane"),
// the first-run welcome, the settings that live outside the settings store
// (launch at login, automatic update checks), the trait accessor the trait
// sliders use, and one signal, changed(), sent whenever anything a pane
// shows may have changed. Panes keep no copies: on changed() they read
// every value again.
//
// It announces a change on every write to the defaults (whoever wrote),
// when the Do Not Disturb choice's effect changes (the shell calls
// announce()), when the window becomes active, when it is shown, after every
// launch-at-login attempt, and when the pane or the welcome flag changes.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/defaults.h"
#include "platform/facilities.h"
#include "settings/settings.h"
#include "settings_window/settings_pane.h"

class QWidget;

namespace mossbit {

class ColorPanelBridge;

// The defaults key of the pane last shown.
inline constexpr const char* kSettingsPaneKey = "settingsPane";

class SettingsModel : public QObject {
  Q_OBJECT

 public:
  SettingsModel(Settings& settings, Facilities& sys, QObject* parent = nullptr);
  ~SettingsModel() override;
  SettingsModel(const SettingsModel&) = delete;
  SettingsModel& operator=(const SettingsModel&) = delete;

  Settings& settings;
  Facilities& sys;
  Defaults& defaults() const { return settings.defaults(); }

  // The pane in the detail area; every change is stored at once. The pane
  // the welcome opens on is the program's choice, not a change of the
  // user's (`by`).
  SettingsPane pane() const { return pane_; }
  void setPane(SettingsPane pane, Defaults::By by = Defaults::By::user);

  // The Appearance pane shows its welcome; once set, it stays set.
  bool welcome() const { return welcome_; }
  void setWelcome(bool on);

  // A trait's value, 0...1 (a stored value out of range or not a number
  // reads clamped); writing clamps, stores, then calls Settings::onChange.
  double trait(Trait t) const;
  void setTrait(Trait t, double value);

  // Whether the program starts at login, as the login-item service says.
  // Writing registers or unregisters it; a failure is shown in an alert.
  // Either way the model then announces a change, so that the toggle shows
  // the service's real status.
  bool launchAtLogin() const;
  void setLaunchAtLogin(bool on);

  // Sends changed().
  void announce();

  // The colour dialog's link to his colour; made on first use.
  ColorPanelBridge& colorPanel();

  // ---- what the shell provides; each has a harmless default ----
  // Whether the creature knows the Dock (a bottom panel) exactly.
  std::function<bool()> dockIsExact = [] { return false; };
  // Asks the user's consent to move other applications' windows, over `parent`.
  std::function<void(QWidget* parent)> requestAccessibility = [](QWidget*) {};
  // The automatic update check (there is no updater: packages update the program).
  std::function<bool()> checksForUpdates = [] { return false; };
  std::function<void(bool)> setChecksForUpdates = [](bool) {};
  // "1.2 (3)"
  std::function<QString()> versionText = [] { return QStringLiteral("? (?)"); };
  // The busy share of the processors as last sampled by the creature, 0...1.
  std::function<double()> cpuLoad = [] { return 0.0; };
  // Do Not Disturb is on and sends him home.
  std::function<bool()> focusGoesHome = [] { return false; };
  // Shows a modal alert over `parent` with a message and an informative text.
  std::function<void(QWidget* parent, const QString& message, const QString& informative)> alert;
  // Lets the user choose application entries over `parent`; their paths.
  std::function<QStringList(QWidget* parent, const QString& message)> chooseApplications;
  // The widget dialogs are shown over (the Settings window).
  QWidget* dialogParent = nullptr;

 signals:
  void changed();
  void paneChanged(SettingsPane pane);

 private:
  SettingsPane pane_ = SettingsPane::general;
  bool welcome_ = false;
  Defaults::ObserverId observer_ = 0;
  std::unique_ptr<ColorPanelBridge> colorPanel_;
};

}  // namespace mossbit
