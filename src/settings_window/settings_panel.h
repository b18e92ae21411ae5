#pragma once
// The Settings window: one per process, made on first use and kept; closing
// it only hides it. A sidebar of eight panes and the chosen pane beside it,
// 700 by 540 points, staying above ordinary windows.
//
//   SettingsPanel panel(settings, sys, [] { return dockIsExact; });
//   panel.show(/*welcome=*/true);   // the first run: Appearance, with the welcome

#include <QWidget>

#include <functional>
#include <map>

#include "settings_window/settings_model.h"

class QLabel;
class QListWidget;
class QStackedWidget;

namespace mossbit {

class Pane;

// The sidebar and the detail area.
class SettingsView : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsView(SettingsModel& model, QWidget* parent = nullptr);
  // The pane's view, made when it is first shown.
  Pane* pane(SettingsPane which);
  Pane* currentPane() const;
  QListWidget* sidebar() const { return sidebar_; }
  QLabel* title() const { return title_; }
  // Reads everything the shown pane shows again.
  void refresh();

 private:
  void showPane(SettingsPane which);
  SettingsModel& model_;
  QListWidget* sidebar_;
  QLabel* title_;
  QStackedWidget* detail_;
  std::map<SettingsPane, Pane*> panes_;
  bool refreshing_ = false;
  bool again_ = false;
};

class SettingsPanel : public QWidget {
  Q_OBJECT
 public:
  SettingsPanel(Settings& settings, Facilities& sys, std::function<bool()> dockIsExact,
                QWidget* parent = nullptr);
  SettingsModel& model() { return model_; }
  SettingsView& view() { return *view_; }

  // With the welcome: the Appearance pane with its welcome section. Then
  // the panes read everything again and the window comes to the front.
  void show(bool welcome);
  // The menu's "Settings…": read again, to the front.
  void present();

 protected:
  bool event(QEvent* e) override;

 private:
  SettingsModel model_;
  SettingsView* view_;
};

}  // namespace mossbit
