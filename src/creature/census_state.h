#pragma once
// The walkable world of this frame, rebuilt by the census, and the window
// watch's memory of the windows he has already noticed.

#include <cstdint>
#include <vector>

#include "sensing/walkable_geometry.h"

namespace mossbit {

struct CensusState {
  std::vector<Surface> surfaces;                  // walkable horizontal lines
  std::vector<geo::Platform> platforms;           // one per walkable span
  std::vector<geo::Platform> visiblePlatforms;    // one per visible span
  std::vector<Ladder> ladders;                    // climbable window sides
  double lastCensus = 0;                          // when the census line was last written
  // On-screen windows already noticed: a set kept as a sorted vector, so the
  // watch can replace it every frame without allocating.
  std::vector<std::uint32_t> knownWindowIDs;
  bool hasSeenWindows = false;                    // the first window watch has run

  // Scratch reused across frames so that a census allocates little.
  geo::WalkableGeometry censusScratch;
  std::vector<std::uint32_t> watchScratch;
};

}  // namespace mossbit
