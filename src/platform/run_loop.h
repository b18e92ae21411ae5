#pragma once
// Timers and deferred work on the main thread.

#include <cstdint>
#include <functional>

namespace mossbit {

using TimerId = std::uint64_t;  // 0 is never a valid id

class RunLoop {
 public:
  virtual ~RunLoop() = default;
  // A repeating timer firing every `interval` seconds, allowed to be late by
  // `tolerance`. It keeps firing while menus are open.
  virtual TimerId scheduleRepeating(double interval, double tolerance, std::function<void()> fn) = 0;
  // A one-shot timer after `delay` seconds.
  virtual TimerId scheduleOnce(double delay, std::function<void()> fn) = 0;
  // Stops a timer; unknown or already finished ids are ignored.
  virtual void cancel(TimerId id) = 0;
  // Runs `fn` on the main thread soon, after the current work (a main-queue
  // hop). Safe to call from any thread.
  virtual void post(std::function<void()> fn) = 0;
  // Interval of a live repeating timer, 0 when there is no such timer.
  virtual double intervalOf(TimerId id) const = 0;
};

}  // namespace mossbit
