#pragma once
// A creature on the simulated desktop with four desktops, for following the
// user, the slide, full-screen hiding, going home and the entrances.

#include <functional>
#include <string>

#include "ground_world.h"
#include "platform/sim/sim_panels.h"

namespace mossbit::testing {

struct DesktopWorld : GroundWorld {
  explicit DesktopWorld(std::uint64_t seed = 7) : GroundWorld(seed) {
    desk.defaults->set("trait_loyalty", 0.5);
    desk.defaults->set("trait_laziness", 0.0);
  }

  sim::SimDesktops& desktops() { return desk.extras->desktops; }
  sim::SimFocus& dnd() { return desk.extras->focus; }
  sim::SimPanel& panel() { return static_cast<sim::SimPanel&>(*pet->panel); }
  // The user switches to desktop n.
  void switchTo(std::uint64_t n) { desktops().switchTo(n); }
  // Runs frames until `done` holds; false when `seconds` pass first.
  bool runUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  bool logged(const std::string& text) const { return desk.log.contains(text); }
  // Runs frames until a line with `text` is logged.
  bool waitFor(const std::string& text, double seconds) {
    return runUntil([&] { return logged(text); }, seconds);
  }
};

}  // namespace mossbit::testing
