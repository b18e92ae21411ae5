#pragma once
// Drawing behind other windows: every view that draws him or one of his props
// carries the rectangles of the windows in front of him (its holes, in the
// view's own coordinates) and draws only in its bounds minus those holes.
// This is the subtraction; the Qt side (drawing/clip.h) turns the answer into
// a clip.

#include <vector>

#include "platform/geometry.h"

namespace mossbit {

// The part of `bounds` outside every hole, as rectangles that do not overlap
// one another and together cover it exactly. No holes: the bounds alone. A
// hole splits a piece into at most four: full-height strips left and right of
// the overlap, and strips of the overlap's width below and above it. Pieces
// are never merged again, so the answer's order and shape depend only on the
// holes' order.
std::vector<Rect> visibleRects(const std::vector<Rect>& holes, const Rect& bounds);

// The same, written into `out` (cleared first), using `scratch` as working
// space, so that a caller running every frame can keep both buffers.
void visibleRects(const std::vector<Rect>& holes, const Rect& bounds, std::vector<Rect>& out,
                  std::vector<Rect>& scratch);

}  // namespace mossbit
