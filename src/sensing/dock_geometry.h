#pragma once
// The Dock's rectangle, as the window tracker last found it. On Linux the
// Dock is a panel or dock application: a window of type DOCK on a screen's
// bottom edge; "dock" is that window's frame, "accessibility" the bottom
// strut it reserves. Without one, a screen whose work area ends above its
// bottom (a window manager's own bar: icewm's taskbar, fluxbox's toolbar)
// gives the "estimate": the reserved strip, as wide as the window that
// fills it, or the screen's width when none is found.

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

// Floor a creature of body width W needs beside the Dock to come out from
// behind it: one and a half body widths.
inline constexpr double kWayRoundWidths = 1.5;

// Whether the Dock leaves less floor than that beside it on its screen on
// both sides, as a bar across the whole bottom does: it has no end to walk
// out past, so there is no way round it, only over it.
bool hasNoWayRound(const DockGeometry& dock, double bodyWidth);

}  // namespace mossbit
