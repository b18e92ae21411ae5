#pragma once
// The pointer near him: how soon he may be startled again, and where the
// pointer was at the last frame (to tell a jab at him from a pass).

#include "platform/geometry.h"

namespace mossbit {

struct HoverState {
  double startleCooldown = 0;  // seconds before another startle may happen
  Point lastPointer;           // the pointer at the previous frame
};

}  // namespace mossbit
