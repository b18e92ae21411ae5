#pragma once
// Where he is among other applications' windows, beyond `depth` and
// `holdDepth` themselves (core_state.h).

#include <optional>

#include "creature/state.h"

namespace mossbit {

struct OcclusionState {
  // A depth to take as soon as his body is clear of the windows in front
  // (set by a planned jump or a balloon rise).
  std::optional<Depth> pendingDepth;
  // Seconds until he plans again how to get out from under a window that
  // hides his footing.
  double escapeReplanIn = 0;
};

}  // namespace mossbit
