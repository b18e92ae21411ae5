// One whole frame of his life with the census, on the simulated desktop with
// 10, 50 and 200 windows over two screens and a Dock; and the census with
// the window watch alone. Reports allocations per frame as a counter.

// The counting operator new is plain malloc; GCC pairs inlined frees with
// `new` expressions and warns of a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>

#include "creature/pet_controller.h"
#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"
#include "timers/timer_store.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace mossbit;

struct World {
  sim::SimDesktop desk{3};
  Settings settings{*desk.defaults, desk.clock};
  TimerStore timers{*desk.defaults, desk.clock, nullptr};
  std::unique_ptr<PetController> pet;

  explicit World(int n) {
    desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1920, 1080), Rect(0, 70, 1920, 985), "A", 1},
                             ScreenInfo{Rect(1920, 0, 1440, 900), Rect(1920, 0, 1440, 875), "B", 1}});
    auto& ws = desk.extras->windowServer;
    ws.setDock(Rect(500, 0, 900, 66));
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> x(-100, 3200), y(0, 900), w(300, 900), h(200, 700);
    for (int i = 0; i < n; ++i) {
      const int pid = 2000 + i % 12;
      ws.addWindow(Rect(x(gen), y(gen), w(gen), h(gen)), pid, "App" + std::to_string(i % 12));
      desk.extras->workspace.addApplication(pid, "org.example.app" + std::to_string(i % 12));
    }
    pet = std::make_unique<PetController>(desk.platform(), settings, timers, nullptr);
    pet->start();
    desk.runLoop.runFor(2.0);
  }
};

void BM_FrameWithCensus(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  const long before = allocations.load();
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FrameWithCensus)->Arg(10)->Arg(50)->Arg(200)->Complexity(benchmark::oNLogN);

void BM_CensusAndWatch(benchmark::State& state) {
  World w(static_cast<int>(state.range(0)));
  w.pet->tracker->refresh();
  const long before = allocations.load();
  for (auto _ : state) {
    w.pet->takeCensus();
    w.pet->noticeWindows();
    benchmark::DoNotOptimize(w.pet->visiblePlatforms.data());
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CensusAndWatch)->Arg(10)->Arg(50)->Arg(200)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
