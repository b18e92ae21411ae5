// The Timers window's cost. Closed it has no timer and costs nothing. Open,
// it redraws once a second on a timer of its own, never inside his frame.
// The figures, offscreen, with as many running timers as the argument:
// - opening it: the window made, shown, laid out and painted (10 and
//   15,000 timers: the list shows a few rows, so the two should match);
// - one refresh of the open window (the running list redrawn and painted):
//   its steady cost, which must not grow with the number of timers;
// - his frame with the window open beside the same frame with it closed.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench_world.h"
#include "counting_new.h"
#include "timers/window/timers_panel.h"

namespace {

using namespace mossbit;

struct WindowWorld : bench::BenchWorld {
  explicit WindowWorld(int running) {
    addDeskWindows();
    startPet(2.0);
    // One a second from an hour on, so that none comes due while a
    // benchmark runs and every refresh has times to change.
    const double now = desk.clock.wallNow();
    for (int i = 0; i < running; ++i) {
      FriendTimer t;
      t.id = Uuid::random(*desk.facilities().random);
      t.label = "Tea " + std::to_string(i);
      t.duration = 3600 + i;
      t.fireDate = now + 3600 + i;
      t.sound = "Glass";
      timers.timers.push_back(std::move(t));
    }
    timers.save();
  }
  std::unique_ptr<TimersPanel> makePanel() {
    return std::make_unique<TimersPanel>(timers, pet->notifier, desk.facilities(), [] {});
  }
};

void BM_TimersWindowOpen(benchmark::State& state) {
  WindowWorld w(static_cast<int>(state.range(0)));
  long allocations = 0;
  for (auto _ : state) {
    const long before = benchAllocations.load(std::memory_order_relaxed);
    auto panel = w.makePanel();
    panel->show();
    QCoreApplication::processEvents();  // laid out and painted
    allocations += benchAllocations.load(std::memory_order_relaxed) - before;
    state.PauseTiming();
    panel.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  state.counters["allocs/open"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TimersWindowOpen)->Arg(10)->Arg(1000)->Arg(15000)->Unit(benchmark::kMillisecond);

void BM_TimersWindowRefresh(benchmark::State& state) {
  WindowWorld w(static_cast<int>(state.range(0)));
  auto panel = w.makePanel();
  panel->show();
  QCoreApplication::processEvents();
  long allocations = 0;
  for (auto _ : state) {
    w.desk.clock.advance(1.0);
    const long before = benchAllocations.load(std::memory_order_relaxed);
    panel->model.refresh();             // what the one-second timer does
    QCoreApplication::processEvents();  // the repaint it asks for
    allocations += benchAllocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs/refresh"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TimersWindowRefresh)
    ->Arg(0)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(15000)
    ->Unit(benchmark::kMicrosecond);

// His frame, tick() alone, with the window closed (0) or open (1).
void BM_FrameBesideTimersWindow(benchmark::State& state) {
  WindowWorld w(1);
  auto panel = w.makePanel();
  if (state.range(0)) panel->show();
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
  state.counters["window timers"] = static_cast<double>(panel->refresh != 0);
}
BENCHMARK(BM_FrameBesideTimersWindow)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
