// The shell's side of the timers: the Timers submenu and window, the timer
// store's and the notifications' callbacks, and the windows being shaken at
// the end.

#include <QMenu>

#include "app/app_delegate.h"
#include "app/consent_dialog.h"
#include "app/timers_menu.h"
#include "platform/clock.h"
#include "timers/quick_timer.h"
#include "timers/window/timers_panel.h"

namespace mossbit {

void AppDelegate::wireTimers() {
  // Opening any of the timers' notifications stops a ringing alarm,
  // whichever timer it belonged to.
  pet->notifier.onOpened = [this](const Uuid&) {
    if (pet) pet->stopAlarm("notification clicked");
  };
  timerStore.onChange = [this] {
    if (pet) pet->timersChanged();
    rebuildTimersMenu();
    keepTimerTitlesTicking();
  };
}

void AppDelegate::keepTimerTitlesTicking() {
  if (timerStore.timers.empty()) {
    if (timerTick != 0) sys.runLoop->cancel(timerTick);
    timerTick = 0;
  } else if (timerTick == 0) {
    timerTick = sys.runLoop->scheduleRepeating(1.0, 0, [this] { refreshTimerTitles(); });
  }
}

void AppDelegate::rebuildTimersMenu() {
  if (timersMenu == nullptr) return;
  TimersMenuCommands commands;
  commands.stopAlarm = [this] {
    if (pet) pet->stopAlarm("menu");
  };
  commands.showTimers = [this] { showTimers(); };
  commands.quickTimer = [this](int minutes) {
    startQuickTimer(minutes, timerStore, pet ? &pet->notifier : nullptr, *sys.random);
  };
  fillTimersMenu(*timersMenu, timerStore.timers, sys.clock->wallNow(),
                 pet ? pet->ringingAlarmLabel() : std::nullopt, commands);
}

void AppDelegate::showTimers() {
  if (!pet) return;  // only offered once launched
  if (!timersPanel) {
    timersPanel = std::make_unique<TimersPanel>(timerStore, pet->notifier, sys,
                                                [this] { requestAccessibility(timersPanel.get()); });
  }
  timersPanel->show();
}

void AppDelegate::requestAccessibility(QWidget* over) { consent->request(over); }

void AppDelegate::refreshTimerTitles() {
  if (timersMenu == nullptr) return;
  refreshTimersMenuTitles(*timersMenu, timerStore.timers, sys.clock->wallNow());
}

void AppDelegate::releaseShakers() {
  if (pet) pet->releaseShakers();
}

}  // namespace mossbit
