#pragma once
// Everything the built features read or call of features that are not built
// yet, in one place: the controller's `unbuilt` member. Its values rest where
// those features would leave them when idle (no ride, no journey, no
// activity of the seasons ...), and its steps do nothing or answer "none",
// so that their callers take their nothing-happens path. Tests set a value here to see how a built feature
// reacts to it.
//
// A feature that is built moves its values into its own state struct and its
// steps into its own file, and takes them out of here.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "creature/activity_kinds.h"
#include "creature/edge_state.h"
#include "creature/flight_state.h"
#include "creature/goal_state.h"
#include "drawing/look/pet_view.h"
#include "platform/geometry.h"
#include "sensing/walkable_geometry.h"

namespace mossbit {


struct Unbuilt {
  enum class SkateTrick : std::uint8_t { none, ollie, kickflip, spin, manual };
  struct FishingTrip {
    Point lineEnd;  // screen coordinates
  };

  // ---- skating
  SkateTrick skateTrick = SkateTrick::none;
  double board = 0, boardTilt = 0, boardFlip = 0, push = 0;
  // ---- the other activities
  std::optional<FishingTrip> fishing;

  // Back to rest after a reset of his motion: what a reset clears of these.
  void clearPoses();

  // ---- the steps they would take, doing nothing yet
  // the activities of the seasons
  void updateSkating(const geo::Platform&, double) {}
  void updateFishing(double) {}
  void stopFishing(bool) {}
};

}  // namespace mossbit
