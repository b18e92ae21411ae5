#pragma once
// The desktops he knows of and the one he lives on.

#include <cstdint>
#include <vector>

#include "sensing/display_desktops.h"

namespace mossbit {

struct DesktopState {
  std::vector<DisplayDesktops> desktops;  // every display's desktops as last read
  std::uint64_t homeSpace = 0;            // the desktop his panel lives on; 0 while none is found
};

}  // namespace mossbit
