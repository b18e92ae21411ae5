// The Timers window's cost. Closed it has no timer and costs nothing. Open,
// it redraws once a second on a timer of its own, never inside his frame:
// the figures are one such refresh (the running list redrawn and painted,
// offscreen) with 0, 1, 3 and 5 timers running, and his frame with the window
// open beside the same frame with it closed.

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
    panel = std::make_unique<TimersPanel>(timers, pet->notifier, desk.facilities(), [] {});
    // Long enough that none comes due while a benchmark runs: every
    // refresh has times to change.
    for (int i = 0; i < running; ++i) {
      panel->model.setSeconds(86400 - 600 * i);
      panel->model.start();
    }
  }
  std::unique_ptr<TimersPanel> panel;
};

void BM_TimersWindowRefresh(benchmark::State& state) {
  WindowWorld w(static_cast<int>(state.range(0)));
  w.panel->show();
  QCoreApplication::processEvents();
  long allocations = 0;
  for (auto _ : state) {
    w.desk.clock.advance(1.0);
    const long before = benchAllocations.load(std::memory_order_relaxed);
    w.panel->model.refresh();           // what the one-second timer does
    QCoreApplication::processEvents();  // the repaint it asks for
    allocations += benchAllocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs/refresh"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TimersWindowRefresh)->Arg(0)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

// His frame, tick() alone, with the window closed (0) or open (1).
void BM_FrameBesideTimersWindow(benchmark::State& state) {
  WindowWorld w(1);
  if (state.range(0)) w.panel->show();
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
  state.counters["window timers"] = static_cast<double>(w.panel->refresh != 0);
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
