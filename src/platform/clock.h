#pragma once
// Time. Frame time and every throttle use now(): seconds on a clock that never
// goes backwards and starts far from 0 (0 means "never" throughout the
// program). The wall clock and the local calendar serve dates only: timer due
// dates, holidays, the day he was named.

#include <cstdint>

namespace mossbit {

// A day and time on the local calendar (Gregorian, local time zone).
struct LocalDateTime {
  int year = 1970;
  int month = 1;    // 1...12
  int day = 1;      // 1...31
  int hour = 0;
  int minute = 0;
  double second = 0;
  int weekday = 5;  // 1 Sunday ... 7 Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds with a large fixed offset; never goes backwards.
  virtual double now() const = 0;
  // Seconds since the Unix epoch (UTC), for dates only.
  virtual double wallNow() const = 0;
  // The local calendar's reading of a wall-clock time.
  virtual LocalDateTime localDateTime(double wallSeconds) const = 0;
  // The wall-clock time of the local midnight that starts the day of `wallSeconds`.
  virtual double startOfLocalDay(double wallSeconds) const = 0;
};

}  // namespace mossbit
