/*
 * Turns a wall-clock reading into a local date and places it relative to a holiday of the same
 * year. Dates become day counts since the epoch, so the distance between two of them is a plain
 * subtraction with no month or leap-year cases. Thanksgiving's phases are worked out from that
 * distance, while Halloween's follow from month and day alone. A date that cannot be formed yields
 * none or the off phase, so callers see no holiday rather than an error. The pet's own query
 * combines the phases with the user's two holiday settings.
 */
#include "creature/holiday_calendar.h"

#include <chrono>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

// The years the calendar forms dates in; a reading outside them is a fault
// of the clock, not a date.
constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

std::optional<long long> dayNumber(const std::chrono::year_month_day& date) {
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date).time_since_epoch().count();
}

std::optional<long long> holidayDay(int year, bool thanksgiving) {
  using namespace std::chrono;
  // Checked while the year is still a plain int, because std::chrono::year holds a much smaller
  // range.
  if (year < kFirstYear || year > kLastYear) return std::nullopt;
  if (!thanksgiving) return dayNumber(std::chrono::year(year) / October / 31);
  const year_month_weekday fourthThursday = std::chrono::year(year) / November / Thursday[4];
  if (!fourthThursday.ok()) return std::nullopt;
  return dayNumber(year_month_day(sys_days(fourthThursday)));
}

}  // namespace

std::optional<int> daysUntilHoliday(const Clock& clock, double wallSeconds, bool thanksgiving) {
  const LocalDateTime d = clock.localDateTime(wallSeconds);
  const auto holiday = holidayDay(d.year, thanksgiving);
  if (!holiday) return std::nullopt;
  const auto today = dayNumber(std::chrono::year(d.year) / static_cast<unsigned>(d.month) / static_cast<unsigned>(d.day));
  if (!today) return std::nullopt;
  return static_cast<int>(*holiday - *today);
}

SeasonPhase seasonPhase(const Clock& clock, bool thanksgiving, double wallSeconds) {
  const LocalDateTime d = clock.localDateTime(wallSeconds);
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return SeasonPhase::off;
  if (!thanksgiving) {
    if (d.month == 10) return d.day == 31 ? SeasonPhase::day : d.day >= 17 ? SeasonPhase::runUp : SeasonPhase::season;
    if (d.month == 11 && d.day == 1) return SeasonPhase::dayAfter;
    return SeasonPhase::off;
  }
  // With the holiday on November 28, the 14th gives 14 and is run-up, the 13th gives 15 and is
  // plain season, and the 30th gives -2 and is season again.
  const auto days = daysUntilHoliday(clock, wallSeconds, true);
  if (!days) return SeasonPhase::off;
  if (*days == 0) return SeasonPhase::day;
  if (*days >= 1 && *days <= 14) return SeasonPhase::runUp;
  if (*days == -1) return SeasonPhase::dayAfter;
  return d.month == 11 ? SeasonPhase::season : SeasonPhase::off;
}

bool isHalloweenSeason(const Clock& clock, double wallSeconds) {
  switch (seasonPhase(clock, false, wallSeconds)) {
    case SeasonPhase::season:
    case SeasonPhase::runUp:
    case SeasonPhase::day: return true;
    default: return false;
  }
}

std::optional<HolidayToday> PetController::holidayToday() const {
  const double wall = sys.clock->wallNow();
  // The order decides nothing: Halloween's last phase is November 1, and the earliest
  // Thanksgiving, November 22, starts its run-up on the 8th.
  for (const bool thanksgiving : {false, true}) {
    const bool on = thanksgiving ? settings.holidayThanksgiving() : settings.holidayHalloween();
    if (!on) continue;
    const SeasonPhase phase = seasonPhase(*sys.clock, thanksgiving, wall);
    if (phase == SeasonPhase::runUp || phase == SeasonPhase::day || phase == SeasonPhase::dayAfter)
      return HolidayToday{thanksgiving, phase};
  }
  return std::nullopt;
}

}  // namespace mossbit
