/*
 * Keeps simulated time and everything that hangs on it, along with scripted randomness, an
 * in-memory log, screens and host load. The run loop holds its timers in a map and moves the
 * shared clock forward to each due time, so a test's `runFor` plays out a stretch of time without
 * waiting. Timers follow the clock's `now` reading, while calendar dates come from the separate
 * wall reading plus the UTC offset. Random values come from the script until it is empty, then
 * from the seeded generator.
 */
#include "platform/sim/sim_core.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace mossbit::sim {

namespace {
// Days from the civil date, proleptic Gregorian (after H. Hinnant).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // January and February count towards the previous year, so a leap day falls at the end of the
  // shifted year. 1970-01-01 becomes year 1969, era 4, day 135080 of the era, and 4 * 146097 +
  // 135080 - 719468 = 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
  // Undoes daysFromCivil: the same shift puts day 0 at 719468, which is era 4, day 135080. The
  // year starts in March until the last line moves January and February into the next one.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long yy = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}
}  // namespace

LocalDateTime SimClock::localDateTime(double wallSeconds) const {
  const double local = wallSeconds + utcOffsetSeconds;
  // Rounding down rather than towards zero keeps `rest` non-negative before 1970: local second -1
  // is day -1 with 86399 left, so 23:59:59.
  const double days = std::floor(local / 86400.0);
  const double rest = local - days * 86400.0;
  LocalDateTime t;
  civilFromDays(static_cast<long long>(days), t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>((rest - t.hour * 3600) / 60);
  t.second = rest - t.hour * 3600 - t.minute * 60;
  // 1970-01-01 was a Thursday (5 with Sunday = 1).
  long long wd = (static_cast<long long>(days) % 7 + 7 + 4) % 7;  // 0 Sunday
  // The + 7 above is needed because % keeps the sign: day -1 gives 3 there and 4 here, a
  // Wednesday.
  t.weekday = static_cast<int>(wd) + 1;
  return t;
}

double SimClock::startOfLocalDay(double wallSeconds) const {
  const double local = wallSeconds + utcOffsetSeconds;
  // Midnight is found in local time, then shifted back to UTC. With an offset of 3600, wall time
  // 84600 is local 88200, and the day began at 82800.
  return std::floor(local / 86400.0) * 86400.0 - utcOffsetSeconds;
}

void SimClock::setLocalDate(int year, int month, int day, int hour, int minute) {
  const double days = static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
  // Leaves `now_` alone, so no timer becomes due through a change of date.
  wall_ = days * 86400.0 + hour * 3600.0 + minute * 60.0 - utcOffsetSeconds;
}

// ---------------------------------------------------------------------------

TimerId SimRunLoop::scheduleRepeating(double interval, double, std::function<void()> fn) {
  const TimerId id = next_++;
  // The floor keeps the stored interval above 0, since 0 marks a one-shot timer.
  timers_[id] = Timer{clock_.now() + interval, std::max(interval, 1e-6), std::move(fn)};
  return id;
}

TimerId SimRunLoop::scheduleOnce(double delay, std::function<void()> fn) {
  const TimerId id = next_++;
  timers_[id] = Timer{clock_.now() + std::max(delay, 0.0), 0, std::move(fn)};
  return id;
}

void SimRunLoop::cancel(TimerId id) { timers_.erase(id); }

double SimRunLoop::intervalOf(TimerId id) const {
  auto it = timers_.find(id);
  // An unknown or cancelled id reads as 0, just like a live one-shot.
  return it == timers_.end() ? 0 : it->second.interval;
}

std::size_t SimRunLoop::repeatingCount() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t.second.interval > 0; }));
}

bool SimRunLoop::fireNextDue(double until) {
  // Posted work goes before timers, in order, and includes whatever that work posts in turn. Each
  // entry leaves the queue before it runs.
  while (!posted_.empty()) {
    auto fn = std::move(posted_.front());
    posted_.pop_front();
    fn();
  }
  auto best = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    // The strict comparison gives equal due times to the lowest id, the timer scheduled first.
    if (it->second.due <= until && (best == timers_.end() || it->second.due < best->second.due)) best = it;
  }
  if (best == timers_.end()) return false;
  const TimerId id = best->first;
  if (best->second.due > clock_.now()) clock_.advance(best->second.due - clock_.now());
  auto fn = best->second.fn;  // the callback may cancel or reschedule
  if (best->second.interval > 0) {
    best->second.due += best->second.interval;
    // Firings missed while the clock ran ahead are dropped, not replayed: due at 10 with interval
    // 1 and the clock at 13.5, the next is at 14.5.
    if (best->second.due <= clock_.now()) best->second.due = clock_.now() + best->second.interval;
  } else {
    timers_.erase(id);
  }
  // Runs once the timer table is up to date, so a repeating callback that cancels its own id
  // really ends the repetition.
  fn();
  return true;
}

void SimRunLoop::runFor(double seconds) {
  // The end is fixed before anything fires; timers that callbacks add still fire if due by then.
  const double until = clock_.now() + std::max(seconds, 0.0);
  while (fireNextDue(until)) {
  }
  if (clock_.now() < until) clock_.advance(until - clock_.now());
  runPending();
}

void SimRunLoop::runPending() {
  while (fireNextDue(clock_.now())) {
  }
}

// ---------------------------------------------------------------------------

double SimRandom::next01() {
  if (!script_.empty()) {
    double v = std::clamp(script_.front(), 0.0, 1.0);
    script_.pop_front();
    // A scripted 1 becomes the largest double below 1, keeping the result under 1 as the generator
    // does.
    return v >= 1.0 ? std::nextafter(1.0, 0.0) : v;
  }
  return std::uniform_real_distribution<double>(0.0, 1.0)(gen_);
}

double SimRandom::nextClosed01() {
  if (!script_.empty()) {
    double v = std::clamp(script_.front(), 0.0, 1.0);
    script_.pop_front();
    return v;
  }
  // Dividing 53 random bits by their largest value lets both 0 and 1 come up.
  return static_cast<double>(gen_() >> 11) / static_cast<double>((1ULL << 53) - 1);
}

// ---------------------------------------------------------------------------

void SimLog::write(std::string_view line) {
  lines_.push_back(sanitizeLogText(line));
  if (echo) std::cerr << lines_.back() << "\n";
}

std::vector<std::string> SimLog::matching(std::string_view text) const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) out.push_back(l);
  return out;
}

bool SimLog::contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const auto& l) { return l.find(text) != std::string::npos; });
}

std::size_t SimLog::count(std::string_view text) const {
  return static_cast<std::size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const auto& l) { return l.find(text) != std::string::npos; }));
}

// ---------------------------------------------------------------------------

SimScreens::SimScreens() {
  // One 1440 x 900 screen with a 25-point menu bar at the top.
  screens_.push_back(ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), "SIM-SCREEN-0001", 1});
}

void SimScreens::setScreens(std::vector<ScreenInfo> screens) {
  screens_ = std::move(screens);
  // Called after the new list is stored, so an observer reading `screens()` sees it.
  if (onChange_) onChange_();
}

void SimHost::addTicks(std::uint64_t busy, std::uint64_t total) {
  if (!ticks) ticks = CpuTicks{};
  ticks->user += busy;
  // The check stops the unsigned subtraction from wrapping when `busy` exceeds `total`.
  ticks->idle += total > busy ? total - busy : 0;
}

}  // namespace mossbit::sim
