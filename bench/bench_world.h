#pragma once
// The simulated desktop most frame benchmarks run on: settings, timers and a
// started creature, with a few overlapping windows and a Dock on request.

#include <memory>
#include <random>
#include <string>

#include "activities/activity_book.h"
#include "creature/pet_controller.h"
#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "settings/settings.h"
#include "timers/timer_store.h"

namespace mossbit::bench {

// `n` windows of ordinary sizes from twelve made-up applications, scattered
// over two screens, and a Dock.
inline void scatterWindows(sim::SimDesktop& desk, int n) {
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
}

struct BenchWorld {
  explicit BenchWorld(std::uint64_t seed = 11) : desk(seed) {}

  sim::SimDesktop desk;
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
    pet = std::make_unique<PetController>(desk.facilities(), settings, timers, nullptr, activityBook());
    pet->start();
    desk.runLoop.runFor(settle);
  }
};

}  // namespace mossbit::bench
