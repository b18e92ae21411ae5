// One frame of his life on the simulated desktop: a few overlapping windows,
// a Dock, him walking about. The figure is the cost of tick() alone.

#include <memory>

#include <benchmark/benchmark.h>

#include "bench_world.h"


namespace {

using namespace mossbit;

struct World : bench::BenchWorld {
  World() {
    addDeskWindows();
    startPet(2.0);  // let him settle and start doing things
  }
};

void BM_Frame(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
}
BENCHMARK(BM_Frame);

// A frame while his menu is open: the look and the placing only.
void BM_FrozenFrame(benchmark::State& state) {
  World w;
  w.pet->menuOpened();
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
}
BENCHMARK(BM_FrozenFrame);

}  // namespace

BENCHMARK_MAIN();
