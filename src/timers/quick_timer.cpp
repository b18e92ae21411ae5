#include "timers/quick_timer.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/defaults.h"
#include "timers/notifier.h"

namespace mossbit {

namespace {

// How the last timer rang: all a quick timer takes of the last choices.
TimerChoices lastRingChoices(const Defaults& defaults) {
  TimerChoices c;
  const auto flag = [&](const char* key, bool fallback) {
    const auto* v = defaults.object(key);
    return v && v->is_boolean() ? v->get<bool>() : fallback;
  };
  c.rattle = flag("timer_rattle", true);
  c.notify = flag("timer_notify", true);
  if (const auto* v = defaults.object("timer_sound"); v && v->is_string()) c.sound = v->get<std::string>();
  return c;
}

}  // namespace

TimerChoices lastTimerChoices(const Defaults& defaults) {
  TimerChoices c = lastRingChoices(defaults);
  if (defaults.object("timer_minutes")) {
    // A value that is no number reads as 0 minutes (and is logged with the
    // length it gives), so the window offers its shortest length, as for 0
    // or a negative number.
    const double s = defaults.numberValue("timer_minutes", "1 second").value_or(0) * 60;  // may overflow to infinity
    if (std::isfinite(s)) c.seconds = std::clamp(std::round(s), 1.0, 86400.0);
  }
  return c;
}

FriendTimer makeQuickTimer(double minutes, const Defaults& defaults, double wallNow, Random& random) {
  double seconds = minutes * 60;
  seconds = std::isfinite(seconds) ? std::clamp(seconds, 1.0, 86400.0) : (seconds > 0 ? 86400.0 : 1.0);
  // Not the last length: a quick timer has its own, so a stored one that is
  // no number is for the Timers window to tell of.
  const TimerChoices c = lastRingChoices(defaults);
  FriendTimer t;
  t.id = Uuid::random(random);
  t.duration = seconds;
  t.fireDate = wallNow + seconds;
  t.notify = c.notify || !c.rattle;  // a timer always does one of the two
  t.rattle = c.rattle;
  t.sound = c.sound;
  return t;
}

FriendTimer startQuickTimer(double minutes, TimerStore& store, Notifier* notifier, Random& random) {
  FriendTimer t = makeQuickTimer(minutes, store.defaults, store.clock.wallNow(), random);
  if (t.notify && notifier) notifier->requestPermission();
  store.add(t);
  return t;
}

}  // namespace mossbit
