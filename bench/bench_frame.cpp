// One frame of his life on the simulated desktop: a few overlapping windows,
// a Dock, him walking about. The figure is the cost of tick() alone.

#include <memory>

#include <benchmark/benchmark.h>

#include "creature/pet_controller.h"
#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "settings/settings.h"
#include "timers/timer_store.h"

namespace {

using namespace mossbit;

struct World {
  sim::SimDesktop desk{11};
  Settings settings{*desk.defaults, desk.clock};
  TimerStore timers{*desk.defaults, desk.clock, nullptr};
  std::unique_ptr<PetController> pet;

  World() {
    auto& ws = desk.extras->windowServer;
    ws.setDock(Rect(400, 0, 640, 60));
    ws.addWindow(Rect(100, 150, 600, 400), 2001, "Editor");
    ws.addWindow(Rect(500, 300, 500, 350), 2002, "Terminal");
    ws.addWindow(Rect(900, 100, 450, 500), 2003, "Browser");
    ws.addWindow(Rect(200, 500, 300, 250), 2004, "Notes");
    pet = std::make_unique<PetController>(desk.platform(), settings, timers, nullptr);
    pet->start();
    desk.runLoop.runFor(2.0);  // let him settle and start doing things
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
