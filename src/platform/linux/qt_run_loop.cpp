/*
 * Runs repeating and one-shot timers and posted work on Qt's event loop, with one single-shot
 * QTimer per entry in timers_. A schedule call stores the entry under a fresh id and starts its
 * timer. The timeout carries just that id to fire(), which looks the entry up, re-arms or removes
 * it, and then runs the callback. The QObject in context_ receives both the timeouts and the
 * posted work.
 */
#include "platform/linux/qt_run_loop.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/log.h"

namespace mossbit::native {

namespace {
double steadyNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Rounds to the nearest millisecond, so 1/60 s gives 17; a due time already past gives 0, which
// fires on a coming pass of the loop.
int toMilliseconds(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return 0;
  if (seconds > 2'000'000.0) return 2'000'000'000;  // about 23 days, inside int
  return static_cast<int>(std::lround(seconds * 1000.0));
}

constexpr double kTraceBelow = 0.99;  // timers faster than once a second count as ticks
}  // namespace

QtRunLoop::QtRunLoop() : context_(std::make_unique<QObject>()) {}

QtRunLoop::~QtRunLoop() {
  // The timers are also children of context_; deleting them here takes them off its list, so
  // context_ does not delete them again.
  for (auto& [id, e] : timers_) delete e.timer;
}

// The wait is measured to the absolute due time, so rounding does not add up: at 1/60 s a first
// wait of 17 ms is followed by one of 16 (33.3 - 17 = 16.3).
void QtRunLoop::arm(Entry& e, double now) {
  const double wait = e.nextDue - now;
  e.timer->start(toMilliseconds(wait));
}

TimerId QtRunLoop::scheduleRepeating(double interval, double tolerance, std::function<void()> fn) {
  if (!std::isfinite(interval) || interval <= 0) interval = 0.001;
  const TimerId id = next_++;
  Entry e;
  e.timer = new QTimer(context_.get());
  e.timer->setSingleShot(true);
  // Frame timers need their millisecond; slow ones may be batched with others.
  const bool precise = interval < 0.1 || (std::isfinite(tolerance) && tolerance < 0.05 * interval);
  e.timer->setTimerType(precise ? Qt::PreciseTimer : Qt::CoarseTimer);
  e.fn = std::move(fn);
  e.interval = interval;
  const double now = steadyNow();
  e.nextDue = now + interval;
  QObject::connect(e.timer, &QTimer::timeout, context_.get(), [this, id] { fire(id); });
  auto& stored = timers_[id] = std::move(e);
  arm(stored, now);
  return id;
}

TimerId QtRunLoop::scheduleOnce(double delay, std::function<void()> fn) {
  const TimerId id = next_++;
  Entry e;
  e.timer = new QTimer(context_.get());
  e.timer->setSingleShot(true);
  e.timer->setTimerType(delay < 0.1 ? Qt::PreciseTimer : Qt::CoarseTimer);
  e.fn = std::move(fn);
  QObject::connect(e.timer, &QTimer::timeout, context_.get(), [this, id] { fire(id); });
  auto& stored = timers_[id] = std::move(e);
  stored.timer->start(toMilliseconds(delay));
  return id;
}

void QtRunLoop::fire(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  Entry& e = it->second;
  std::function<void()> fn = e.fn;  // the callback may cancel its own timer
  if (e.interval > 0) {
    const double now = steadyNow();
    if (e.interval < kTraceBelow) {
      ++tickCount_;
      if (lastTickAt_ > 0) longestGap_ = std::max(longestGap_, now - lastTickAt_);
      lastTickAt_ = now;
    }
    e.nextDue += e.interval;
    // Late by more than a whole interval (a stall): start afresh from now.
    if (e.nextDue < now) e.nextDue = now + e.interval;
    // Armed before the callback runs, because the callback may cancel this id and so destroy the
    // entry that e refers to.
    arm(e, now);
  } else {
    e.timer->deleteLater();
    // Removed first, so inside the callback this id is already unknown and cancelling it does
    // nothing.
    timers_.erase(it);
  }
  if (fn) fn();
}

void QtRunLoop::cancel(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second.timer->stop();
  it->second.timer->deleteLater();  // it may be the one firing now
  timers_.erase(it);
}

void QtRunLoop::post(std::function<void()> fn) {
  // Queued even when called from the loop's own thread, so fn does not run inside post().
  QMetaObject::invokeMethod(context_.get(), [fn = std::move(fn)] { if (fn) fn(); }, Qt::QueuedConnection);
}

double QtRunLoop::intervalOf(TimerId id) const {
  auto it = timers_.find(id);
  return it == timers_.end() ? 0.0 : it->second.interval;
}

void QtRunLoop::traceTicks(Log* log) {
  if (!log || traceLog_) return;
  traceLog_ = log;
  // Kept out of the tick count itself (a whole second).
  scheduleRepeating(1.0, 0.01, [this] {
    traceLog_->write("trace: ticks " + std::to_string(tickCount_) + " in the last second, longest gap " +
                     std::to_string(std::lround(longestGap_ * 1000)) + " ms");
    // lastTickAt_ is kept, so a gap that spans this moment counts in the second where it ends.
    tickCount_ = 0;
    longestGap_ = 0;
  });
}

}  // namespace mossbit::native
