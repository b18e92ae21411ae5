#pragma once
// What placing his panel remembers between frames, so that a creature
// standing still costs no window-system traffic.

#include <vector>

#include "platform/geometry.h"

namespace mossbit {

struct PlacingState {
  // The input region last given to his panel (view coordinates, whole
  // points), and whether one was given at all.
  std::vector<Rect> inputRegion;
  bool inputRegionSet = false;
  // A position that is not a number was logged (once, until it is one again).
  bool badPositionLogged = false;
  // His props were put away while he hid; they come back with his first
  // whole frame after he shows again.
  bool propsAway = false;
  // Scratch lists reused every frame.
  std::vector<Rect> holeScratch;
  std::vector<Rect> regionScratch;
  std::vector<Rect> pieceScratch;
};

}  // namespace mossbit
