#pragma once
// What the Timers window shows and changes: the length, label and ringing
// choices of the next timer, starting it in the shared store, cancelling a
// running one, and the clock the running list is drawn against.
//
//   TimersModel model(store, notifier, sys);   // reads the last choices
//   model.onChange = [&] { view.render(); };   // after every change
//   model.setSeconds(90);
//   model.setLabel("Tea");
//   model.start();                             // a 1:30 timer named Tea
//
// The length, switches and sound are remembered for the next run when a
// timer is started (the keys timer_minutes, timer_notify, timer_rattle and
// timer_sound); until then they live only here, kept while the window is
// closed and opened again.

#include <functional>
#include <string>

#include "timers/timer_store.h"

namespace mossbit {

class Notifier;
struct Facilities;

class TimersModel {
 public:
  TimersModel(TimerStore& store, Notifier& notifier, Facilities& sys);
  TimersModel(const TimersModel&) = delete;
  TimersModel& operator=(const TimersModel&) = delete;

  // Where started timers go; the running list is read from it.
  TimerStore& store;

  // Called after every change of the fields below.
  std::function<void()> onChange;

  // The committed length of the next timer, in seconds (at least 1).
  double seconds() const { return seconds_; }
  // The label as typed (trimmed only when the timer starts).
  const std::string& label() const { return label_; }
  bool notify() const { return notify_; }
  bool rattle() const { return rattle_; }
  // A timer sound's name; empty for none.
  const std::string& sound() const { return sound_; }
  // Whether the user allowed moving other applications' windows.
  bool trusted() const { return trusted_; }
  // The wall-clock time the running list is drawn against.
  double now() const { return now_; }
  // Raised each time the window asks for the time field's focus.
  int focusRequest() const { return focusRequest_; }

  // Lengths below one second are refused (the field snaps back instead).
  void setSeconds(double seconds);
  void setLabel(std::string label);
  void setNotify(bool on);
  void setRattle(bool on);
  // A sound other than the current one is played once as a preview.
  void setSound(std::string name);
  // Reads the clock and the consent again.
  void refresh();
  void requestFocus();

  // A timer needs a length and a notification or a rattle (a sound alone
  // does not make a timer).
  bool canStart() const;
  // Remembers the choices, adds the timer to the store (which saves it and
  // tells its listener) and clears the label; nothing unless canStart().
  void start();
  // Takes the timer out of the store (a timer already gone changes nothing
  // but a save).
  void cancel(const Uuid& id);

 private:
  void changed();

  Notifier& notifier_;
  Facilities& sys_;
  double seconds_ = 300;
  std::string label_;
  bool notify_ = true;
  bool rattle_ = true;
  std::string sound_ = "Glass";
  bool trusted_ = false;
  double now_ = 0;
  int focusRequest_ = 0;
};

}  // namespace mossbit
