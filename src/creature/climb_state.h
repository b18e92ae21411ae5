#pragma once
// Climbing: the window side he is on, and his turn round its top corner.

#include <optional>

#include "sensing/walkable_geometry.h"

namespace mossbit {

struct ClimbState {
  std::optional<Ladder> climbingLadder;  // the side he is on, refreshed every frame from the census
  double climbLastTop = 0;               // the side's top at the last frame, to follow a moving window
  bool cornering = false;                // turning round the top corner
  double cornerPhi = 0;                  // angle of the turn: pi/2 on the top, pi (or 0) on the side
  double climbDirection = 1;             // +1 up, -1 down

  // Off the wall: a reset.
  void clearMotion() {
    climbingLadder.reset();
    cornering = false;
  }
};

}  // namespace mossbit
