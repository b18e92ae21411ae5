#pragma once
// The balloon: where he floats to, how the float goes, and how blown up the
// balloon is.

#include <array>
#include <optional>

#include "creature/goal_state.h"

namespace mossbit {

struct BalloonState {
  // The least height gain for which a balloon trip is worth it.
  static constexpr double balloonMinRise = 250;

  std::optional<SurfaceKey> floatKey;  // the surface he floats to; none when not floating
  double floatX = 0;                   // the x he aims at
  double floatY = 0;                   // the target surface's height, refreshed every frame
  double floatTime = 0;                // seconds since the float began
  double floatStartY = 0;              // his y when the float began
  double floatVx = 0;                  // horizontal speed, points per second
  double hoverTime = 0;                // seconds spent hovering at the target height
  std::array<double, 3> windPhases{};  // phases of the three sway waves
  double inflate = 0;                  // 0...1, how blown up the balloon is

  // No balloon: a reset.
  void clearMotion() {
    floatKey.reset();
    inflate = 0;
  }
};

}  // namespace mossbit
