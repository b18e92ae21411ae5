#pragma once
// The simulated facilities beyond the basic ones. Each gets a member here and
// a line in wire(); their classes live in their own sim_*.h files.

#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

namespace mossbit::sim {

class SimDesktop;

struct SimDesktop::Extras {
  explicit Extras(SimDesktop& desk) : desk(desk) {}
  void wire(Platform& p) {
    (void)p;
    // Each simulated facility is wired here, for instance:
    //   p.windowServer = &windowServer;
  }
  SimDesktop& desk;
};

}  // namespace mossbit::sim
