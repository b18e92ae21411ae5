// What sensing costs a frame on the simulated desktop: the tracker's refresh
// of the window list, then the walkable geometry built from it, with 10, 50
// and 200 windows on two screens with a Dock. Also counts allocations per
// frame: in steady state there should be none.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>

#include "bench_world.h"
#include "counting_new.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "sensing/walkable_geometry.h"
#include "sensing/window_tracker.h"

namespace {

using namespace mossbit;

// A desktop of `n` windows of ordinary sizes, scattered over two screens.
void populate(sim::SimDesktop& desk, int n) {
  desk.facilities().ownPid = 1;  // none of the made-up processes
  bench::scatterWindows(desk, n);
}

void BM_TrackerRefresh(benchmark::State& state) {
  sim::SimDesktop desk;
  populate(desk, static_cast<int>(state.range(0)));
  WindowTracker tracker(desk.facilities());
  tracker.refreshAll();
  tracker.refresh();
  const long before = benchAllocations.load();
  for (auto _ : state) {
    tracker.refresh();
    benchmark::DoNotOptimize(tracker.windows.data());
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(benchAllocations.load() - before), benchmark::Counter::kAvgIterations);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TrackerRefresh)->Arg(10)->Arg(50)->Arg(200)->Complexity(benchmark::oNLogN);

void BM_WalkableGeometry(benchmark::State& state) {
  sim::SimDesktop desk;
  populate(desk, static_cast<int>(state.range(0)));
  WindowTracker tracker(desk.facilities());
  tracker.refreshAll();
  geo::WalkableGeometry geometry;
  const auto& screens = desk.screens.screens();
  const geo::GeometryOptions options;  // medium size, windows on, nothing kept off
  geo::buildWalkableGeometry(geometry, screens, tracker.windows, tracker.dock, options);
  const long before = benchAllocations.load();
  for (auto _ : state) {
    geo::buildWalkableGeometry(geometry, screens, tracker.windows, tracker.dock, options);
    benchmark::DoNotOptimize(geometry.surfaces.data());
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(benchAllocations.load() - before), benchmark::Counter::kAvgIterations);
  state.counters["surfaces"] = static_cast<double>(geometry.surfaces.size());
  state.counters["ladders"] = static_cast<double>(geometry.ladders.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WalkableGeometry)->Arg(10)->Arg(50)->Arg(200)->Complexity(benchmark::oNLogN);

// The hardest layout for the ledges: a staircase where every window in
// front crosses the height of every ledge behind it and leaves a sliver
// uncovered, so no ledge's cutting stops early.
void BM_WalkableGeometryStaircase(benchmark::State& state) {
  sim::SimDesktop desk;
  populate(desk, 0);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i)  // added back to front: each new one is in front
    desk.extras->windowServer.addWindow(Rect(50 + 3.0 * i, 100 + 2.0 * i, 300, 400), 2000, "App");
  WindowTracker tracker(desk.facilities());
  tracker.refreshAll();
  const geo::GeometryOptions options;
  geo::WalkableGeometry geometry;
  for (auto _ : state) {
    geo::buildWalkableGeometry(geometry, desk.screens.screens(), tracker.windows, tracker.dock, options);
    benchmark::DoNotOptimize(geometry.surfaces.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WalkableGeometryStaircase)->Arg(10)->Arg(50)->Arg(200)->Complexity();

// Both, as the frame runs them, with one window moving every frame.
void BM_SensingFrame(benchmark::State& state) {
  sim::SimDesktop desk;
  populate(desk, static_cast<int>(state.range(0)));
  WindowTracker tracker(desk.facilities());
  tracker.refreshAll();
  const geo::GeometryOptions options;
  geo::WalkableGeometry geometry;
  auto& ws = desk.extras->windowServer;
  const std::uint32_t moving = *ws.windows().front().id;
  double t = 0;
  for (auto _ : state) {
    t += 1;
    ws.moveWindow(moving, Rect(400 + std::fmod(t, 300), 300, 600, 400));
    tracker.refresh();
    geo::buildWalkableGeometry(geometry, desk.screens.screens(), tracker.windows, tracker.dock, options);
    benchmark::DoNotOptimize(geometry.surfaces.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SensingFrame)->Arg(10)->Arg(50)->Arg(200)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
