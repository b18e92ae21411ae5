// The shell's side of the timers: the Timers submenu, the timer store's and
// the notifications' callbacks, and the windows being shaken at the end.

#include <QMenu>

#include "app/app_delegate.h"

namespace mossbit {

void AppDelegate::wireTimers() {}

void AppDelegate::rebuildTimersMenu() {}

void AppDelegate::refreshTimerTitles() {}

void AppDelegate::releaseShakers() {}

}  // namespace mossbit
