#pragma once
// The holiday calendar: how many days are left until Halloween (October 31)
// or Thanksgiving (the fourth Thursday of November), which phase of its
// season a date falls in, and whether it is the Halloween season at all.
// Dates are read on the Gregorian calendar in the local time zone, afresh at
// every call, so a change of date or time zone counts at the next call.
//
// `thanksgiving` names the holiday throughout: false is Halloween, true is
// Thanksgiving with its shopping day after it.

#include <optional>

#include "creature/activity_kinds.h"

namespace mossbit {

class Clock;

// Whole days from the start of the local day of `wallSeconds` to the holiday
// of the same year: 0 on the day, negative once it has passed (there is no
// roll-over to the next year); none when the holiday's date cannot be formed.
std::optional<int> daysUntilHoliday(const Clock& clock, double wallSeconds, bool thanksgiving);

// Halloween: October 1-16 season, 17-30 run-up, 31 the day, November 1 the
// day after, anything else off. Thanksgiving: 1-14 days before it run-up,
// the day itself, the day after, any other day of November season, else off.
SeasonPhase seasonPhase(const Clock& clock, bool thanksgiving, double wallSeconds);

// Any day of October (November 1 is not in the season).
bool isHalloweenSeason(const Clock& clock, double wallSeconds);

// Which holiday is on: from its run-up until the day after it.
struct HolidayToday {
  bool thanksgiving = false;
  SeasonPhase phase = SeasonPhase::off;
};

}  // namespace mossbit
