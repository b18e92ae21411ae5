#pragma once
// Standing and walking: what is under his feet, and the timers and targets
// of the ground states.

#include <cstdint>
#include <optional>

#include "sensing/walkable_geometry.h"

namespace mossbit {

// What is under his feet in a ground frame.
struct Support {
  enum class Kind : std::uint8_t {
    visible,   // a walkable, uncovered span of his surface (`platform`)
    occluded,  // within his surface's raw extent but on none of its walkable spans (`surface`)
    none,      // no surface matches, or he is beyond its ends
  };
  Kind kind = Kind::none;
  geo::Platform platform;            // for visible
  const Surface* surface = nullptr;  // for occluded; valid until the next census
};

struct GroundState {
  std::optional<geo::Platform> standing;  // the platform he stands on
  double walkPhase = 0;                   // leg animation phase
  double walkTimeLeft = 0;                // left of a plain walk
  double nextDecisionIn = 1;              // until the activity chooser is asked again
  std::optional<double> escapeTargetX;    // where he steps back to from an edge or from under a window
  std::optional<double> sitTargetX;       // where he walks before sitting down
  double sitTimeLeft = 0;
  double napTimeLeft = 0;
  double napPhase = 0;
  double watchTimeLeft = 0;
  double stretchTimeLeft = 0;             // a stretch lasts 1.2 s
  bool grudge = false;                    // the window he stood on vanished under him

  // Forgets where he was walking to: a reset.
  void clearTargets() {
    escapeTargetX.reset();
    sitTargetX.reset();
  }
};

}  // namespace mossbit
