// Frames with timers: a quiet frame while many timers run (the store is
// polled four times a second), and a frame while the alarm rings with a
// window being shaken. The figure is the cost of tick() alone.

#include <memory>

#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "platform/accessibility.h"

namespace {

using namespace mossbit;

struct World : bench::BenchWorld {
  sim::SimRandom ids{5};

  World() {
    auto& ws = desk.extras->windowServer;
    ws.addWindow(Rect(100, 150, 600, 400), 2001, "Editor");
    ws.addWindow(Rect(800, 120, 500, 350), 2002, "Terminal");
    desk.defaults->set(kAllowMovingWindowsKey, true);
    timers.onChange = [this] { pet->timersChanged(); };
    startPet(1.0);
  }
  void addTimer(double inSeconds) {
    FriendTimer t;
    t.id = Uuid::random(ids);
    t.label = "A timer with a label longer than a short string";
    t.duration = inSeconds;
    t.fireDate = desk.clock.wallNow() + inSeconds;
    t.sound = "Glass";
    timers.add(t);
  }
};

void BM_FrameWithRunningTimers(benchmark::State& state) {
  World w;
  for (int i = 0; i < 50; ++i) w.addTimer(3600 + i);
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
}
BENCHMARK(BM_FrameWithRunningTimers);

void BM_FrameWhileRinging(benchmark::State& state) {
  World w;
  w.addTimer(0.5);
  w.desk.runLoop.runFor(1.0);
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->alarm.alarmSince = w.desk.clock.now();  // never gives up during the run
    if (w.pet->shaker.offsets.empty()) w.pet->shaker.shake(w.pet->alarmShakeAmplitude());
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
  state.counters["ringing"] = w.pet->alarmRinging() ? 1 : 0;
}
BENCHMARK(BM_FrameWhileRinging);

}  // namespace

BENCHMARK_MAIN();
