// The shell's Timers window: opened from the Timers submenu, one per
// program, its "Allow…" asking the program's one consent question.

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/app_delegate.h"
#include "app/consent_dialog.h"
#include "app_fixture.h"
#include "platform/sim/sim_desktop.h"
#include "timers/window/running_list.h"
#include "timers/window/timers_panel.h"
#include "timers/window/timers_view.h"

namespace mossbit {
namespace {

QAction* item(QMenu& menu, const QString& startsWith) {
  for (QAction* a : menu.actions()) {
    if (a->text().startsWith(startsWith)) return a;
  }
  return nullptr;
}

TEST(TimersWindowLink, NewTimerAndEachRunningTimerOpenTheOneTimersWindow) {
  testing::ensureApplication();
  sim::SimDesktop desk;
  AppDelegate d(desk.facilities());
  int terminations = 0;
  d.terminate = [&] { ++terminations; };
  d.applicationDidFinishLaunching();
  EXPECT_EQ(d.timersPanel, nullptr);  // made on first use

  ASSERT_NE(item(*d.timersMenu, "New Timer\u2026"), nullptr);
  item(*d.timersMenu, "New Timer\u2026")->trigger();
  ASSERT_NE(d.timersPanel, nullptr);
  TimersPanel* panel = d.timersPanel.get();
  EXPECT_TRUE(panel->isVisible());
  panel->close();
  EXPECT_EQ(terminations, 0);

  item(*d.timersMenu, "5 Minutes")->trigger();
  QAction* running = item(*d.timersMenu, "Timer \u2014 ");
  ASSERT_NE(running, nullptr);
  running->trigger();
  EXPECT_EQ(d.timersPanel.get(), panel);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->view->runningList->rows.size(), 1u);

  // Rattling needs consent: "Allow…" asks over the window.
  panel->view->allowButton->click();
  ASSERT_NE(d.consent->question(), nullptr);
  EXPECT_EQ(d.consent->question()->parentWidget(), panel);
}

}  // namespace
}  // namespace mossbit
