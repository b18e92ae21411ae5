// The holiday calendar: days until each holiday, the phases of both seasons,
// Thanksgiving's fourth Thursday, the year boundary, the start of the local
// day and a change of time zone, and which holiday the switches let be on.

#include "creature/holiday_calendar.h"

#include <gtest/gtest.h>

#include "creature/ground_world.h"

namespace mossbit::testing {
namespace {

struct Date {
  int year, month, day, hour = 12, minute = 0;
};

struct CalendarCase {
  Date date;
  bool thanksgiving;
  std::optional<int> days;
  SeasonPhase phase;
};

TEST(HolidayCalendar, DaysAndPhasesOfBothSeasons) {
  sim::SimClock clock;
  using P = SeasonPhase;
  const CalendarCase cases[] = {
      // Halloween
      {{2025, 9, 30}, false, 31, P::off},
      {{2025, 10, 1}, false, 30, P::season},
      {{2025, 10, 16}, false, 15, P::season},
      {{2025, 10, 17}, false, 14, P::runUp},
      {{2025, 10, 30, 23, 59}, false, 1, P::runUp},  // the count starts at the start of today
      {{2025, 10, 31, 0, 0}, false, 0, P::day},
      {{2025, 10, 31, 23, 59}, false, 0, P::day},
      {{2025, 11, 1}, false, -1, P::dayAfter},
      {{2025, 11, 2}, false, -2, P::off},
      {{2025, 12, 25}, false, -55, P::off},  // no roll-over to next year
      {{2025, 1, 1}, false, 303, P::off},
      {{2024, 12, 31}, false, -61, P::off},  // the year boundary: this year's holiday
      // Thanksgiving 2025 is November 27.
      {{2025, 10, 31}, true, 27, P::off},
      {{2025, 11, 12}, true, 15, P::season},
      {{2025, 11, 13}, true, 14, P::runUp},
      {{2025, 11, 26}, true, 1, P::runUp},
      {{2025, 11, 27}, true, 0, P::day},
      {{2025, 11, 28}, true, -1, P::dayAfter},
      {{2025, 11, 29}, true, -2, P::season},
      {{2025, 11, 30}, true, -3, P::season},
      {{2025, 12, 1}, true, -4, P::off},
      // Its run-up can begin inside October's last days of another year.
      {{2026, 11, 26}, true, 0, P::day},
      {{2024, 11, 28}, true, 0, P::day},
      {{2023, 11, 23}, true, 0, P::day},
      {{2029, 11, 22}, true, 0, P::day},  // the earliest possible date
      {{2030, 11, 28}, true, 0, P::day},  // the latest
      {{2029, 11, 8}, true, 14, P::runUp},
      {{2029, 11, 7}, true, 15, P::season},
  };
  for (const CalendarCase& c : cases) {
    clock.setLocalDate(c.date.year, c.date.month, c.date.day, c.date.hour, c.date.minute);
    const std::string at = std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                           std::to_string(c.date.day) + (c.thanksgiving ? " thanksgiving" : " halloween");
    EXPECT_EQ(daysUntilHoliday(clock, clock.wallNow(), c.thanksgiving), c.days) << at;
    EXPECT_EQ(seasonPhase(clock, c.thanksgiving, clock.wallNow()), c.phase) << at;
  }
}

TEST(HolidayCalendar, HalloweenSeasonIsAllOfOctoberAndNotNovemberFirst) {
  sim::SimClock clock;
  for (int day = 1; day <= 31; ++day) {
    clock.setLocalDate(2026, 10, day);
    EXPECT_TRUE(isHalloweenSeason(clock, clock.wallNow())) << day;
  }
  for (const auto& [month, day] : {std::pair{11, 1}, std::pair{9, 30}}) {
    clock.setLocalDate(2026, month, day);
    EXPECT_FALSE(isHalloweenSeason(clock, clock.wallNow())) << month << "-" << day;
  }
}

TEST(HolidayCalendar, ATimeZoneChangeMovesTheDateAtTheNextCall) {
  sim::SimClock clock;
  clock.setLocalDate(2026, 10, 30, 23, 0);  // 23:00 on the 30th, UTC
  EXPECT_EQ(seasonPhase(clock, false, clock.wallNow()), SeasonPhase::runUp);
  clock.utcOffsetSeconds = 2 * 3600;  // the same moment two hours east is the 31st
  EXPECT_EQ(seasonPhase(clock, false, clock.wallNow()), SeasonPhase::day);
  EXPECT_EQ(daysUntilHoliday(clock, clock.wallNow(), false), 0);
  clock.utcOffsetSeconds = -12 * 3600;
  EXPECT_EQ(daysUntilHoliday(clock, clock.wallNow(), false), 1);
}

TEST(HolidayCalendar, HolidayTodayFollowsTheSwitchesAndCountsFromTheRunUp) {
  GroundWorld w;
  w.begin();
  auto at = [&](int month, int day, int year = 2025) {
    w.desk.clock.setLocalDate(year, month, day);
    return w.p().holidayToday();
  };
  auto is = [](const std::optional<HolidayToday>& h, bool thanksgiving, SeasonPhase phase) {
    return h && h->thanksgiving == thanksgiving && h->phase == phase;
  };
  EXPECT_TRUE(is(at(10, 20), false, SeasonPhase::runUp));
  EXPECT_TRUE(is(at(10, 31), false, SeasonPhase::day));
  EXPECT_TRUE(is(at(11, 28), true, SeasonPhase::dayAfter));
  EXPECT_FALSE(at(10, 5)) << "the season before the run-up does not count";
  EXPECT_FALSE(at(11, 12)) << "November before Thanksgiving's run-up";
  EXPECT_TRUE(is(at(11, 15), true, SeasonPhase::runUp)) << "12 days before Thanksgiving";
  EXPECT_FALSE(at(12, 16));

  w.settings.setHolidayHalloween(false);
  EXPECT_FALSE(at(10, 31)) << "Halloween switched off";
  w.settings.setHolidayThanksgiving(false);
  EXPECT_FALSE(at(11, 27));
  w.settings.setHolidayThanksgiving(true);
  EXPECT_TRUE(is(at(11, 27), true, SeasonPhase::day));
}

}  // namespace
}  // namespace mossbit::testing
