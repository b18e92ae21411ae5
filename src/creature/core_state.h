#pragma once
// The controller's core properties: where he is, how he moves, whether he can
// be seen and whether his frames run.

#include <optional>
#include <set>
#include <string>

#include "creature/state.h"

namespace mossbit {

struct HomeState {
  bool leavingForFocus = false;  // on his way out for a Focus
  bool goneHome = false;         // no panel, frames end early
  double leaveSide = 1;          // side of the screen he leaves by
  double leaveX = 0;             // x he walks to when leaving on foot
  double leaveDeadline = 0;      // when leaving on foot is given up
  bool focusOverride = false;    // called back during a Focus that keeps him home
  double goneHomeAt = 0;         // when he went home
};


}  // namespace mossbit
