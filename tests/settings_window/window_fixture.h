#pragma once
// The Settings window's tests: a QApplication (offscreen), a simulated
// desktop, the settings over its defaults with a counted change callback,
// and the window, opened on a pane.

#include <QAbstractButton>
#include <QApplication>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drawing/look/marquee_view.h"
#include "drawing/marquee_painter.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "settings/settings.h"
#include "settings_window/pane_pieces.h"
#include "settings_window/settings_panel.h"

namespace mossbit::testing {

inline void ensureApplication() {
  static int argc = 1;
  static char arg0[] = "test_settings_window";
  static char* argv[] = {arg0, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

struct WindowTest : ::testing::Test {
  WindowTest() {
    ensureApplication();
    // The sign's font measures names, as the program installs it at start.
    MarqueeView::setNameMeasure(&marqueeNameWidth);
    settings.onChange = [this] { ++changes; };
  }

  // The window showing `pane`, with its alerts and file choices captured.
  template <class P>
  P& open(SettingsPane pane) {
    if (!panel) {
      panel = std::make_unique<SettingsPanel>(settings, desk.facilities(), [this] { return dockExact; });
      SettingsModel& m = panel->model();
      m.alert = [this](QWidget*, const QString& message, const QString& informative) {
        alerts.push_back((message + " | " + informative).toStdString());
      };
      m.chooseApplications = [this](QWidget*, const QString& message) {
        chooserMessages.push_back(message.toStdString());
        return chosenFiles;
      };
      m.requestAccessibility = [this](QWidget*) { ++consentAsked; };
    }
    panel->model().setPane(pane);
    panel->present();
    return *static_cast<P*>(panel->view().pane(pane));
  }
  SettingsModel& model() { return panel->model(); }
  Defaults& defaults() { return *desk.defaults; }
  sim::SimWorkspace& workspace() { return desk.extras->workspace; }

  // The widget of type W shown under `root` whose text (or accessible name) is `text`.
  template <class W>
  static W* find(QWidget* root, const QString& text) {
    for (W* w : root->findChildren<W*>()) {
      if (!w->isVisibleTo(root)) continue;  // on a tab not shown
      if (w->accessibleName() == text) return w;
      if constexpr (requires { w->text(); }) {
        if (w->text() == text) return w;
      }
    }
    ADD_FAILURE() << "no widget " << text.toStdString();
    return nullptr;
  }
  // A footnote under `root` whose text begins with `start`; empty when none.
  static QString footnote(QWidget* root, const QString& start) {
    for (Footnote* f : root->findChildren<Footnote*>()) {
      if (f->text().startsWith(start)) return f->text();
    }
    return {};
  }

  // A slider moved by the user to `v` (0...1).
  static void drag(QSlider* slider, double v) { slider->setValue(static_cast<int>(v * slider->maximum())); }

  sim::SimDesktop desk;
  Settings settings{*desk.defaults, desk.clock};
  int changes = 0;
  bool dockExact = false;
  std::vector<std::string> alerts;
  std::vector<std::string> chooserMessages;
  QStringList chosenFiles;
  int consentAsked = 0;
  std::unique_ptr<SettingsPanel> panel;
};

}  // namespace mossbit::testing
