#pragma once
// The General pane: launch at login, staying over full-screen windows, the
// two things he needs from the desktop (consent to move windows, a Dock he
// can measure), updates and the version, and a tip about picking him up.

#include "settings_window/pane_pieces.h"

class QPushButton;
class QStackedWidget;

namespace mossbit {

// The consent control, here and in the Appearance pane's welcome: "Allowed"
// once the user has let him move windows, else a button "Allow…" that asks.
class ConsentControl : public QWidget {
  Q_OBJECT
 public:
  // `revocable`: next to "Allowed", a button that takes the consent back.
  ConsentControl(SettingsModel& model, bool revocable, QWidget* parent = nullptr);
  void refresh();
  StatusLabel* allowed() const { return allowed_; }
  QPushButton* allowButton() const { return allow_; }
  QPushButton* revokeButton() const { return revoke_; }

 private:
  SettingsModel& model_;
  QStackedWidget* stack_;
  QWidget* allowedPage_;
  StatusLabel* allowed_;
  QPushButton* allow_;
  QPushButton* revoke_ = nullptr;
};

class GeneralPane : public Pane {
  Q_OBJECT
 public:
  explicit GeneralPane(SettingsModel& model, QWidget* parent = nullptr);
  void refresh() override;

  SwitchButton* launchAtLogin = nullptr;
  SwitchButton* showOverFullScreen = nullptr;
  ConsentControl* consent = nullptr;
  StatusLabel* dockPosition = nullptr;
  SwitchButton* checkForUpdates = nullptr;
  QLabel* version = nullptr;
  Section* main = nullptr;
  Section* permissions = nullptr;
  Section* updates = nullptr;
  QLabel* tip = nullptr;
};

}  // namespace mossbit
