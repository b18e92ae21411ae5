#pragma once
// Shared by the tests of the window tracker and of the dock it finds.

#include "platform/facilities.h"
#include "platform/sim/sim_desktop.h"

namespace mossbit {

// The tests' processes have made-up ids; the tracker's own one must be none
// of them, whatever id the test program happens to run with.
inline Facilities& withMadeUpOwnPid(sim::SimDesktop& desk) {
  desk.facilities().ownPid = 1;
  return desk.facilities();
}

}  // namespace mossbit
