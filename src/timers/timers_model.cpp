/*
 * Holds the choices for the next timer while they are edited and turns them into a FriendTimer
 * when it starts. The constructor reads the stored choices; start() writes them back. A setter
 * given the value already held returns early, so a view that writes back what it shows sets off no
 * further onChange, while refresh() and requestFocus() call it regardless.
 */
#include "timers/timers_model.h"

#include <cmath>

#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/facilities.h"
#include "timers/notifier.h"
#include "timers/quick_timer.h"
#include "timers/time_entry.h"

namespace mossbit {

TimersModel::TimersModel(TimerStore& store, Notifier& notifier, Facilities& sys)
    : store(store), notifier_(notifier), sys_(sys) {
  const TimerChoices last = lastTimerChoices(store.defaults);
  seconds_ = last.seconds;
  notify_ = last.notify;
  rattle_ = last.rattle;
  sound_ = last.sound;
  trusted_ = sys_.accessibility->trusted();
  now_ = sys_.clock->wallNow();
}

void TimersModel::changed() {
  if (onChange) onChange();
}

void TimersModel::setSeconds(double seconds) {
  // Written as !(seconds >= 1) so that NaN, which fails every comparison, is refused too;
  // isfinite() then stops infinity.
  if (!(seconds >= 1) || !std::isfinite(seconds) || seconds == seconds_) return;
  seconds_ = seconds;
  changed();
}

void TimersModel::setLabel(std::string label) {
  if (label == label_) return;
  label_ = std::move(label);
  changed();
}

void TimersModel::setNotify(bool on) {
  if (on == notify_) return;
  notify_ = on;
  changed();
}

void TimersModel::setRattle(bool on) {
  if (on == rattle_) return;
  rattle_ = on;
  changed();
}

void TimersModel::setSound(std::string name) {
  if (name == sound_) return;
  sound_ = std::move(name);
  // Reads sound_, since name has just been moved from.
  notifier_.playTimerSound(sound_);
  changed();
}

void TimersModel::refresh() {
  now_ = sys_.clock->wallNow();
  trusted_ = sys_.accessibility->trusted();
  changed();
}

void TimersModel::requestFocus() {
  ++focusRequest_;
  changed();
}

bool TimersModel::canStart() const { return seconds_ >= 1 && (notify_ || rattle_); }

void TimersModel::start() {
  if (!canStart()) return;
  Defaults& d = store.defaults;
  // Set before store.add(), whose save then writes the choices out together with the timer.
  d.set("timer_notify", notify_);
  d.set("timer_rattle", rattle_);
  d.set("timer_sound", sound_);
  // Fractions are kept: 90 seconds are stored as 1.5.
  d.set("timer_minutes", seconds_ / 60);
  if (notify_) notifier_.requestPermission();

  FriendTimer t;
  t.id = Uuid::random(*sys_.random);
  t.label = std::string(trimSpaces(label_));
  t.duration = seconds_;
  // A fresh reading, because now_ dates from the last refresh() and would make the timer due
  // early.
  t.fireDate = sys_.clock->wallNow() + seconds_;
  t.notify = notify_;
  t.rattle = rattle_;
  t.sound = sound_;
  store.add(std::move(t));

  // Cleared directly: setLabel() would call onChange just before refresh() does.
  label_.clear();
  refresh();
}

void TimersModel::cancel(const Uuid& id) {
  store.remove(id);
  refresh();
}

}  // namespace mossbit
