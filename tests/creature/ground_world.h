#pragma once
// A creature on the simulated desktop, for the census, ground and goal tests:
// one 1440 x 900 screen (menu bar 25) unless a test sets others, windows
// scripted on the simulated window server, frames run one at a time.

#include <cmath>
#include <memory>
#include <string>

#include "activities/activity_book.h"
#include "creature/pet_controller.h"
#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"
#include "timers/timer_store.h"

namespace mossbit::testing {

struct GroundWorld {
  static constexpr double kFrame = 1.0 / 60;

  sim::SimDesktop desk;
  Settings settings{*desk.defaults, desk.clock};
  TimerStore timers{*desk.defaults, desk.clock, &desk.log};
  std::unique_ptr<PetController> pet;

  explicit GroundWorld(std::uint64_t seed = 7) : desk(seed) {
    // Traits that would start random side trips are off unless a test wants
    // them, and no wind blows.
    for (const char* t : {"trait_climbing", "trait_balloon", "trait_webs", "trait_jumpiness", "trait_shyness"})
      desk.defaults->set(t, 0.0);
    desk.defaults->set("env_wind", 0.0);
  }

  sim::SimWindowServer& ws() { return desk.extras->windowServer; }
  PetController& p() { return *pet; }

  // Creates and starts him (he stands on the widest ground).
  PetController& begin() {
    pet = std::make_unique<PetController>(desk.facilities(), settings, timers, nullptr, activityBook());
    pet->start();
    return *pet;
  }
  // Runs n frames of the main loop.
  void frames(int n) {
    for (int i = 0; i < n; ++i) desk.runLoop.runFor(kFrame);
  }
  // The world as the census sees it now, without a frame.
  void census() {
    pet->tracker->refreshAll();
    pet->takeCensus();
  }
  // The first visible platform of a kind (and window).
  std::optional<geo::Platform> visible(geo::Platform::Kind kind, std::uint32_t id = 0) const {
    for (const auto& pl : pet->census.visiblePlatforms)
      if (pl.kind == kind && pl.windowID == id) return pl;
    return std::nullopt;
  }
  // Puts him standing on `pl` at x.
  void standOn(const geo::Platform& pl, double x) {
    pet->ground.standing = pl;
    pet->x = x;
    pet->y = pl.y;
    pet->state = State::idle;
    pet->goals.goal.reset();
  }
  // True while his position is a number inside the union of the screens.
  bool onScreens() const {
    if (!std::isfinite(pet->x) || !std::isfinite(pet->y)) return false;
    Rect all = Rect::null();
    for (const auto& s : desk.screens.screens()) all = all.unite(s.frame);
    return pet->x >= all.minX() && pet->x <= all.maxX() && pet->y >= all.minY() && pet->y <= all.maxY();
  }
};

// The one screen with a Dock from x 400 to 1040 on its bottom (the visible
// frame leaves it out); he is started.
struct DockWorld : GroundWorld {
  explicit DockWorld(bool sneak, double dockHeight = 60, JumpPower power = JumpPower::medium) {
    desk.screens.setScreens(
        {ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, dockHeight, 1440, 875 - dockHeight), "S", 1}});
    ws().setDock(Rect(400, 0, 640, dockHeight));
    settings.setSneakBehindDock(sneak);
    settings.setJumpPower(power);
    begin();
  }
  geo::Platform ground() const { return geo::Platform{geo::Platform::Kind::ground, 0, 0, 0, 1440, true, true, 0}; }
};

}  // namespace mossbit::testing
