#pragma once
// Timers and deferred work on Qt's main event loop. Repeating timers keep
// their average rate exactly (a 1/60 s timer fires 60 times a second although
// Qt counts whole milliseconds), and never fire in a burst to catch up after
// a stall.

#include <QObject>

#include <map>
#include <memory>

#include "platform/run_loop.h"

class QTimer;

namespace mossbit {
class Log;
}

namespace mossbit::native {

class QtRunLoop : public RunLoop {
 public:
  QtRunLoop();
  ~QtRunLoop() override;
  TimerId scheduleRepeating(double interval, double tolerance, std::function<void()> fn) override;
  TimerId scheduleOnce(double delay, std::function<void()> fn) override;
  void cancel(TimerId id) override;
  void post(std::function<void()> fn) override;
  double intervalOf(TimerId id) const override;

  // A debugging aid: once a second, logs how often the sub-second repeating
  // timers fired during that second, and the longest wait between two of
  // those firings that ended in it ("trace: ticks 60 in the last second,
  // longest gap 17 ms"): a stall of the event loop shows as a long gap.
  void traceTicks(Log* log);

 private:
  struct Entry {
    QTimer* timer = nullptr;
    std::function<void()> fn;
    double interval = 0;  // 0 for one-shot
    double nextDue = 0;   // steady seconds
  };
  void fire(TimerId id);
  void arm(Entry& e, double now);
  TimerId next_ = 1;
  std::map<TimerId, Entry> timers_;
  std::unique_ptr<QObject> context_;  // receiver of posted work; dropped work dies with it
  long tickCount_ = 0;
  double lastTickAt_ = 0;   // steady seconds; 0 before the first
  double longestGap_ = 0;   // seconds, since the last trace line
  Log* traceLog_ = nullptr;
};

}  // namespace mossbit::native
