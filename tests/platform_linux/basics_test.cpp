// Clock, random source and log of the real platform.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/linux/journal_log.h"
#include "platform/linux/system_clock.h"
#include "platform/linux/system_random.h"

namespace mossbit::native {
namespace {

// Runs with a given TZ and puts the old one back.
class InZone {
 public:
  explicit InZone(const char* tz) {
    // Copied, as the pointer from getenv may not outlive the setenv below.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~InZone() {
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(SystemClock, FrameTimeNeverGoesBackAndIsFarFromNever) {
  SystemClock clock;
  double last = clock.now();
  EXPECT_GT(last, SystemClock::kOffset);
  for (int i = 0; i < 1000; ++i) {
    const double t = clock.now();
    ASSERT_GE(t, last);
    last = t;
  }
}

TEST(SystemClock, LocalCalendar) {
  SystemClock clock;
  {
    InZone utc("UTC");
    // 2026-12-16 05:30:15.25 UTC, a Wednesday.
    const double t = 1797399015.25;
    const LocalDateTime d = clock.localDateTime(t);
    EXPECT_EQ(d.year, 2026);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 16);
    EXPECT_EQ(d.hour, 5);
    EXPECT_EQ(d.minute, 30);
    EXPECT_DOUBLE_EQ(d.second, 15.25);
    // Days count from Sunday as 1, so Wednesday is 4.
    EXPECT_EQ(d.weekday, 4);
    // 05:30:15.25 is 19815.25 seconds into the day, and 1797399015.25 - 19815.25 = 1797379200.
    EXPECT_EQ(clock.startOfLocalDay(t), 1797379200.0);
  }
  {
    InZone berlin("Europe/Berlin");
    // 2026-03-29, the day the clocks skip from 2:00 to 3:00: midnight is still 23:00 UTC before.
    const double noon = 1774778400;  // 2026-03-29 10:00 UTC
    // Only 39600 seconds, 11 hours, lie between this midnight and 12:00 local time; taking 12
    // hours off the reading would land an hour too early.
    EXPECT_EQ(clock.startOfLocalDay(noon), 1774738800.0);
    EXPECT_EQ(clock.localDateTime(noon).hour, 12);
  }
}

TEST(SystemClock, ReadingsItCannotTakeAnswerTheEpochDay) {
  InZone utc("UTC");
  SystemClock clock;
  // 1e300 is finite but far outside time_t, so checking for NaN and infinity alone would not do.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                     -1e300}) {
    const LocalDateTime d = clock.localDateTime(bad);
    EXPECT_EQ(d.year, 1970);
    EXPECT_TRUE(std::isfinite(clock.startOfLocalDay(bad)));
  }
}

TEST(SystemRandom, AFixedSeedRepeatsAndDrawsStayInRange) {
  SystemRandom a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const double x = a.next01();
    EXPECT_EQ(x, b.next01());
    differs = differs || x != c.next01();
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
    const double y = a.nextClosed01();
    // All three generators draw the same number of times; skipping this would leave b a step
    // behind a and break the comparison in the next round.
    b.nextClosed01();
    c.nextClosed01();
    EXPECT_GE(y, 0.0);
    EXPECT_LE(y, 1.0);
  }
  EXPECT_TRUE(differs);
}

TEST(JournalLog, LinesOnStandardErrorAreStripped) {
  JournalLog log(true);
  ASSERT_TRUE(log.writesStderr());
  testing::internal::CaptureStderr();
  log.write("name: Bob\nFAKE LINE\x1b[31m red\x7f \xc2\x85 ok \xc3\xa9");
  const std::string out = testing::internal::GetCapturedStderr();
  // Newline, escape and delete each become one space, and so does the two-byte control character
  // \xc2\x85, while \xc3\xa9 is a letter and stays. The newline at the end is the log's own.
  EXPECT_EQ(out, "name: Bob FAKE LINE [31m red    ok \xc3\xa9\n");
}

}  // namespace
}  // namespace mossbit::native
