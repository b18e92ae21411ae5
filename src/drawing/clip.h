#pragma once
// The clip every view that draws him or a prop sets before drawing anything:
// its bounds minus its holes (the windows in front of him).

#include <vector>

#include "platform/geometry.h"

class QPainter;

namespace mossbit {

// Clips `painter` to `bounds` minus `holes`, all in the painter's current
// coordinates (the view's, with whatever y direction the holes were given
// in). Holes with a NaN edge are left out. No holes, or none that meets the
// bounds: nothing is clipped. Answers false when nothing is left to draw; the
// caller then draws nothing at all. Keeps its working buffers between calls
// (main thread).
bool clipToVisible(QPainter& painter, const std::vector<Rect>& holes, const Rect& bounds);

}  // namespace mossbit
