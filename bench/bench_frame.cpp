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

// A frame on Halloween: in the devil's costume with his props and the pail,
// while candy drops, lies about on the windows and flies into his pail.
void BM_HalloweenFrame(benchmark::State& state) {
  bench::BenchWorld w;
  w.desk.clock.setLocalDate(2025, 10, 31, 12);
  w.settings.setHolidayProps(true);
  w.addDeskWindows();
  w.startPet(1.0);
  w.pet->wardrobe.outfit = Outfit::devil(Outfit::Horns::curved);
  w.desk.runLoop.runFor(60);  // candies drop and land
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
  state.counters["candies"] = static_cast<double>(w.pet->candy.candies.size());
}
BENCHMARK(BM_HalloweenFrame);

}  // namespace

BENCHMARK_MAIN();
