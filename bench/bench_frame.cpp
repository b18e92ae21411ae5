// One frame of his life on the simulated desktop: a few overlapping windows,
// a Dock, him walking about. The figure is the cost of tick() alone.

#include <memory>
#include <optional>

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

// A frame while he fishes off a window's top: the bout waits on a bite
// with the bobber bobbing and the ripples spreading, so the scene's panel is
// placed and painted every frame, its most costly state.
void BM_FrameFishing(benchmark::State& state) {
  World w;
  PetController& pet = *w.pet;
  std::optional<geo::Platform> top;
  std::optional<FishingPlan> spot;
  for (const auto& p : pet.census.visiblePlatforms) {
    if (p.kind != geo::Platform::Kind::window) continue;
    for (int i = 0; i < 10 && !spot; ++i) spot = pet.fishingSpot(p);
    if (spot) {
      top = p;
      break;
    }
  }
  if (!spot) {
    state.SkipWithError("no fishing spot");
    return;
  }
  pet.ground.standing = *top;
  pet.goals.goal.reset();
  pet.x = spot->x;
  pet.y = top->y;
  pet.state = State::sitting;
  pet.cast(spot->dir, spot->bobber);
  pet.fishing.fishing->waitLeft = 1e9;
  for (int i = 0; i < 120; ++i) {  // past the cast, into the wait
    w.desk.clock.advance(1.0 / 60);
    pet.tick();
  }
  if (!pet.fishing.fishing || pet.fishing.fishing->phase != FishPhase::waiting) {
    state.SkipWithError("not fishing");
    return;
  }
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    pet.tick();
    benchmark::DoNotOptimize(pet.x);
  }
  if (!pet.fishing.fishing) state.SkipWithError("the bout ended");
}
BENCHMARK(BM_FrameFishing);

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
