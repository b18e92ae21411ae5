#pragma once
// The Dock's rectangle, as the window tracker last found it. On Linux the
// Dock is a panel or dock application: a window of type DOCK on a screen's
// bottom edge; "dock" is that window's frame, "accessibility" the bottom
// strut it reserves, "estimate" is never given (there are no Dock
// preferences to estimate from).

#include <string>

#include "platform/geometry.h"
#include "platform/screens.h"

namespace mossbit {

struct DockGeometry {
  Rect frame;          // program coordinates (origin bottom left of the primary screen, y up)
  ScreenInfo screen;   // the screen whose bottom the Dock occupies
  bool exact = false;  // from an exact source rather than the estimate
  std::string source;  // "dock", "accessibility" or "estimate"
};

}  // namespace mossbit
