#pragma once
// The controller's core properties: where he is, how he moves, whether he can
// be seen and whether his frames run.

#include <optional>
#include <set>
#include <string>

#include "creature/state.h"

namespace mossbit {

struct CoreState {
  double lastTick = 0;          // clock reading of the previous frame
  double frameDt = 0;           // the clamped time step of the latest frame
  bool leavingForFocus = false;  // on his way out for a Focus
  bool goneHome = false;         // no panel, frames end early
  double leaveSide = 1;          // side of the screen he leaves by
  double leaveX = 0;             // x he walks to when leaving on foot
  double leaveDeadline = 0;      // when leaving on foot is given up
  bool focusOverride = false;    // called back during a Focus that keeps him home
  double goneHomeAt = 0;         // when he went home
  double startedAt = 0;          // start-up time
  std::set<std::string> unseenBecause;  // reasons nobody can see him
  const double gravity = 2200;                 // points per second squared, downward
  const double maxHorizontalJumpSpeed = 600;   // points per second
  double pace = 1;               // multiplier of walking speed
  double x = 0, y = 0;           // his feet: horizontal centre and bottom
  double vx = 0, vy = 0;         // points per second
  double facing = 1;             // -1 left, +1 right
  State state = State::idle;
  Depth depth = Depth::front();
  bool frozen = false;           // his context menu is open
  std::optional<Depth> holdDepth;
};

}  // namespace mossbit
