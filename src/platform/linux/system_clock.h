#pragma once
// The system's clocks: frame time from the monotonic clock (with a large
// offset, so that 0 keeps meaning "never"), dates from the wall clock and the
// local time zone.

#include "platform/clock.h"

namespace mossbit::native {

class SystemClock : public Clock {
 public:
  static constexpr double kOffset = 1'000'000.0;
  double now() const override;
  double wallNow() const override;
  // A reading that is not a number or lies beyond the year 5000 either way
  // answers the epoch's day (the calendar functions cannot take it).
  LocalDateTime localDateTime(double wallSeconds) const override;
  double startOfLocalDay(double wallSeconds) const override;
};

}  // namespace mossbit::native
