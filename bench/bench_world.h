#pragma once
// The simulated desktop most frame benchmarks run on: settings, timers and a
// started creature, with a few overlapping windows and a Dock on request.

#include <memory>

#include "creature/pet_controller.h"
#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "settings/settings.h"
#include "timers/timer_store.h"

namespace mossbit::bench {

struct BenchWorld {
  sim::SimDesktop desk{11};
  Settings settings{*desk.defaults, desk.clock};
  TimerStore timers{*desk.defaults, desk.clock, nullptr};
  std::unique_ptr<PetController> pet;

  // A Dock and four overlapping windows, the usual cluttered desk.
  void addDeskWindows() {
    auto& ws = desk.extras->windowServer;
    ws.setDock(Rect(400, 0, 640, 60));
    ws.addWindow(Rect(100, 150, 600, 400), 2001, "Editor");
    ws.addWindow(Rect(500, 300, 500, 350), 2002, "Terminal");
    ws.addWindow(Rect(900, 100, 450, 500), 2003, "Browser");
    ws.addWindow(Rect(200, 500, 300, 250), 2004, "Notes");
  }

  // Creates and starts him, then lets him live `settle` seconds.
  void startPet(double settle) {
    pet = std::make_unique<PetController>(desk.platform(), settings, timers, nullptr);
    pet->start();
    desk.runLoop.runFor(settle);
  }
};

}  // namespace mossbit::bench
