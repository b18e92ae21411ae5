#pragma once
// Peeking over the Dock from behind it.

#include <cstdint>
#include <optional>

namespace mossbit {

enum class DockPeekPhase : std::uint8_t { hands, rise, hold, sink, duck, hidden };

struct DockPeekState {
  std::optional<double> dockPeekX;  // where a ground walker behind the Dock stops to peek
  DockPeekPhase dockPeekPhase = DockPeekPhase::hands;
  double dockPeekElapsed = 0;  // time in the current phase
  double dockPeekHold = 2;     // length of the hold phase of this peek
  double dockPeekBaseY = 0;    // his y on the ground behind the Dock
  double dockPeekTopY = 0;     // his y at the top of the peek
  double dockHands = 0;        // 0...1, how far his hands are up on the Dock's edge
  double shiftyIn = 0;         // until his eyes next flick to the other side
};

}  // namespace mossbit
