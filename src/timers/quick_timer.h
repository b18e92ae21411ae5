#pragma once
// Quick timers: a timer of a fixed number of minutes with the last choices
// made in the Timers window (notify, rattle, sound).

#include "timers/timer_store.h"

namespace mossbit {

class Defaults;
class Notifier;
class Random;

// The last choices made in the Timers window, read without writing them: a
// missing or ill-typed key takes its default (5 minutes, notify and rattle
// on, sound "Glass"), except the minutes, which read as 0 when they are no
// number. The length is rounded to whole seconds within 1 s ... 24 h; a
// stored number of minutes too large to be a length at all (the file may
// hold any number) counts as missing.
struct TimerChoices {
  double seconds = 300;
  bool notify = true;
  bool rattle = true;
  std::string sound = "Glass";
};
TimerChoices lastTimerChoices(const Defaults& defaults);

// A new timer of `minutes` (its length kept within 1 s ... 24 h) due
// `minutes` after `wallNow`, with an empty label and the last choices of
// how to ring (the last length is not read); it notifies when those choices
// would neither notify nor rattle.
FriendTimer makeQuickTimer(double minutes, const Defaults& defaults, double wallNow, Random& random);

// Makes the timer, asks for notification permission when it notifies, and
// adds it to the store (which saves and tells its listener).
FriendTimer startQuickTimer(double minutes, TimerStore& store, Notifier* notifier, Random& random);

}  // namespace mossbit
