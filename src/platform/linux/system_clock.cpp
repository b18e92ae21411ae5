#include "platform/linux/system_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace mossbit::native {

namespace {
constexpr double kLimit = 95'000'000'000.0;  // about the year 5000, well inside time_t

bool representable(double s) { return std::isfinite(s) && s > -kLimit && s < kLimit; }

// The C library reads the time zone once and keeps it; reading it again
// costs a file read, so the zone is looked at again at most once a second.
// A change of zone (TZ, /etc/localtime) then counts within a second.
constexpr double kZoneRereadEvery = 1.0;

// Answers whether the zone was read again.
bool refreshZone() {
  using namespace std::chrono;
  static double lastRead = -1;
  const double t = duration<double>(steady_clock::now().time_since_epoch()).count();
  if (lastRead >= 0 && t - lastRead < kZoneRereadEvery) return false;
  lastRead = t;
  tzset();
  return true;
}

// Several parts of a frame ask for the local date of the same second: the
// broken-down time of the last second asked for is kept until the second or
// the zone changes.
struct LocalSecond {
  bool valid = false;
  std::time_t t = 0;
  std::tm tm{};
};
thread_local LocalSecond lastLocal;
}  // namespace

double SystemClock::now() const {
  using namespace std::chrono;
  return kOffset + duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::wallNow() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

LocalDateTime SystemClock::localDateTime(double wallSeconds) const {
  if (!representable(wallSeconds)) wallSeconds = 0;
  const double whole = std::floor(wallSeconds);
  const auto t = static_cast<std::time_t>(whole);
  if (refreshZone()) lastLocal.valid = false;
  if (!lastLocal.valid || lastLocal.t != t) {
    lastLocal.valid = false;
    if (!localtime_r(&t, &lastLocal.tm)) return LocalDateTime{};
    lastLocal.t = t;
    lastLocal.valid = true;
  }
  const std::tm& tm = lastLocal.tm;
  LocalDateTime out;
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec + (wallSeconds - whole);
  out.weekday = tm.tm_wday + 1;
  return out;
}

double SystemClock::startOfLocalDay(double wallSeconds) const {
  if (!representable(wallSeconds)) wallSeconds = 0;
  const auto t = static_cast<std::time_t>(std::floor(wallSeconds));
  if (refreshZone()) lastLocal.valid = false;
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::floor(wallSeconds);
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  tm.tm_isdst = -1;  // the zone's own rule for that midnight
  const std::time_t midnight = std::mktime(&tm);
  if (midnight == static_cast<std::time_t>(-1)) return std::floor(wallSeconds);
  // A zone whose clocks skip midnight gives the first moment of the day after the skip.
  return static_cast<double>(midnight);
}

}  // namespace mossbit::native
