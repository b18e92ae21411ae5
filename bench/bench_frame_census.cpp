// One whole frame of his life with the census, on the simulated desktop with
// 10, 50 and 200 windows over two screens and a Dock; and the census with
// the window watch alone. Reports allocations per frame as a counter.

#include <benchmark/benchmark.h>

#include "bench_world.h"
#include "counting_new.h"
#include "sensing/window_tracker.h"

namespace {

using namespace mossbit;

struct World : bench::BenchWorld {
  explicit World(int n) : BenchWorld(3) {
    bench::scatterWindows(desk, n);
    startPet(2.0);
  }
};

void BM_FrameWithCensus(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  const long before = benchAllocations.load();
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(benchAllocations.load() - before) / static_cast<double>(state.iterations()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FrameWithCensus)->Arg(10)->Arg(50)->Arg(200)->Complexity(benchmark::oNLogN);

void BM_CensusAndWatch(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  w.pet->tracker->refresh();
  const long before = benchAllocations.load();
  for (auto _ : state) {
    w.pet->takeCensus();
    w.pet->noticeWindows();
    benchmark::DoNotOptimize(w.pet->census.visiblePlatforms.data());
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(benchAllocations.load() - before) / static_cast<double>(state.iterations()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CensusAndWatch)->Arg(10)->Arg(50)->Arg(200)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
