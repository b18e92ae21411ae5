// Flight: a frame while he is in the air, and the planners an edge or a goal
// runs (the jump solver, the best jump toward a goal, a climb route).

#include <memory>

#include <benchmark/benchmark.h>

#include "bench_world.h"

#include "counting_new.h"

namespace {

using namespace mossbit;

struct World : bench::BenchWorld {
  World() {
    addDeskWindows();
    startPet(0.5);
  }

  // Up under the menu bar, falling; he comes down through the windows' tops.
  void fall() {
    pet->ground.standing.reset();
    pet->x = 80;
    pet->y = 850;
    pet->startFall(FallCause::lost, 40);
  }
};

// Frames of a long fall, with its parachute; he is put back up each time he lands.
void BM_AirborneFrame(benchmark::State& state) {
  World w;
  w.fall();
  long frames = 0, landings = 0;
  const long before = benchAllocations.load();
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    ++frames;
    if (w.pet->state != State::airborne) {
      ++landings;
      state.PauseTiming();
      w.fall();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(w.pet->y);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(benchAllocations.load() - before), benchmark::Counter::kAvgIterations);
  state.counters["frames/landing"] = landings ? static_cast<double>(frames) / static_cast<double>(landings) : 0;
}
BENCHMARK(BM_AirborneFrame);

void BM_SolveJump(benchmark::State& state) {
  World w;
  double dx = -900;
  for (auto _ : state) {
    dx = dx > 900 ? -900 : dx + 7;
    benchmark::DoNotOptimize(w.pet->solveJump(dx, 120));
  }
}
BENCHMARK(BM_SolveJump);

// What an edge asks when he has a goal, and when he has none.
void BM_EdgePlanners(benchmark::State& state) {
  World w;
  w.pet->x = 300;
  w.pet->y = 0;
  w.pet->ground.standing = geo::Platform{geo::Platform::Kind::ground, 0, 0, 0, 100, true, false, 0};
  Goal goal;
  goal.key = SurfaceKey{geo::Platform::Kind::window, 2003, 0};
  goal.x = 1100;
  goal.y = 600;
  const long before = benchAllocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.pet->bestJumpTarget(goal));
    benchmark::DoNotOptimize(w.pet->chooseClimbRoute(1, false));
  }
  state.counters["allocs/call"] =
      benchmark::Counter(static_cast<double>(benchAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EdgePlanners);

}  // namespace

BENCHMARK_MAIN();
