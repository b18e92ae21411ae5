#pragma once
// The simulated desktop's basic facilities: a clock that only moves when told,
// a run loop driven by that clock, a seeded or scripted random source, a log
// kept in memory, screens, a pointer, a host and system events.

#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "platform/run_loop.h"
#include "platform/screens.h"
#include "platform/system_events.h"

namespace mossbit::sim {

// Starts at a large fixed reading; the wall clock starts at a given date and
// moves with it. The local calendar is UTC shifted by `utcOffsetSeconds`.
class SimClock : public Clock {
 public:
  static constexpr double kStart = 1'000'000.0;
  double now() const override { return now_; }
  double wallNow() const override { return wall_; }
  LocalDateTime localDateTime(double wallSeconds) const override;
  double startOfLocalDay(double wallSeconds) const override;

  void advance(double seconds) {
    if (seconds > 0) {
      now_ += seconds;
      wall_ += seconds;
    }
  }
  // Moves only the wall clock (a user changing the time, a time-zone jump).
  void setWall(double wallSeconds) { wall_ = wallSeconds; }
  // Sets the wall clock to a local date and time.
  void setLocalDate(int year, int month, int day, int hour = 12, int minute = 0);
  double utcOffsetSeconds = 0;

 private:
  double now_ = kStart;
  double wall_ = 1'796'000'000.0;  // an ordinary day in 2026
};

class SimRunLoop : public RunLoop {
 public:
  explicit SimRunLoop(SimClock& clock) : clock_(clock) {}
  TimerId scheduleRepeating(double interval, double tolerance, std::function<void()> fn) override;
  TimerId scheduleOnce(double delay, std::function<void()> fn) override;
  void cancel(TimerId id) override;
  void post(std::function<void()> fn) override { posted_.push_back(std::move(fn)); }
  double intervalOf(TimerId id) const override;

  // Advances the clock by `seconds`, firing timers and posted work in time order.
  void runFor(double seconds);
  // Runs posted work and timers that are due now, without moving the clock.
  void runPending();
  // Number of live timers, and of live repeating timers.
  std::size_t timerCount() const { return timers_.size(); }
  std::size_t repeatingCount() const;

 private:
  struct Timer {
    double due = 0;
    double interval = 0;  // 0 for one-shot
    std::function<void()> fn;
  };
  bool fireNextDue(double until);
  SimClock& clock_;
  TimerId next_ = 1;
  std::map<TimerId, Timer> timers_;
  std::deque<std::function<void()>> posted_;
};

// A seeded generator, or a script of values consumed first.
class SimRandom : public Random {
 public:
  explicit SimRandom(std::uint64_t seed = 1) : gen_(seed) {}
  double next01() override;
  double nextClosed01() override;
  // Values returned (clamped to [0, 1]) before the generator is used again.
  void script(std::vector<double> values) { script_.assign(values.begin(), values.end()); }

 private:
  std::mt19937_64 gen_;
  std::deque<double> script_;
};

class SimLog : public Log {
 public:
  void write(std::string_view line) override;
  const std::vector<std::string>& lines() const { return lines_; }
  // Lines that contain `text`.
  std::vector<std::string> matching(std::string_view text) const;
  bool contains(std::string_view text) const;
  std::size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }
  bool echo = false;  // also print to stderr (debugging)

 private:
  std::vector<std::string> lines_;
};

class SimScreens : public Screens {
 public:
  SimScreens();
  const std::vector<ScreenInfo>& screens() const override { return screens_; }
  void setOnChange(std::function<void()> fn) override { onChange_ = std::move(fn); }
  void setScreens(std::vector<ScreenInfo> screens);

 private:
  std::vector<ScreenInfo> screens_;
  std::function<void()> onChange_;
};

// Held, it answers where the pointer was when the hold began, as the real
// one answers its last reading without asking the X server.
class SimPointer : public Pointer {
 public:
  Point location() const override { return held_ ? heldAt_ : location_; }
  bool altHeld() const override { return alt_; }
  unsigned buttons() const override { return buttons_; }
  void holdReadings(bool held) override {
    if (held && !held_) heldAt_ = location_;
    held_ = held;
  }
  bool held() const { return held_; }
  void moveTo(Point p) { location_ = p; }
  void setAlt(bool alt) { alt_ = alt; }
  void setButtons(unsigned b) { buttons_ = b; }

 private:
  Point location_{100, 100};
  Point heldAt_;
  bool held_ = false;
  bool alt_ = false;
  unsigned buttons_ = 0;
};

class SimHost : public Host {
 public:
  std::optional<CpuTicks> cpuTicks() override { return ticks; }
  std::optional<ThermalState> thermalState() override { return thermal; }
  std::string hardwareModel() override { return "Simulated Machine"; }
  std::string osVersion() override { return "SimOS 1.0"; }
  std::optional<CpuTicks> ticks = CpuTicks{};
  std::optional<ThermalState> thermal = ThermalState::nominal;  // none: no sensor
  // Adds load: `busy` of every `total` new ticks are user ticks.
  void addTicks(std::uint64_t busy, std::uint64_t total);
};

class SimSystemEvents : public SystemEvents {
 public:
  void observe(std::function<void(SystemEvent)> fn) override { observer_ = std::move(fn); }
  void send(SystemEvent e) {
    if (observer_) observer_(e);
  }
  bool observed() const { return static_cast<bool>(observer_); }

 private:
  std::function<void(SystemEvent)> observer_;
};

}  // namespace mossbit::sim
