/*
 * Looks up a state's printed name, using its numeric value as the index.
 */
#include "creature/state.h"

#include <array>

namespace mossbit {

const char* stateName(State s) {
  // Must keep the enum's order: airborne is 10, so it reads names[10].
  static const std::array<const char*, 16> names = {
      "idle",    "walking",  "peeking",  "dockPeeking", "sitting",  "napping",    "watching", "skating",
      "surfing", "tumbling", "airborne", "climbing",    "floating", "swinging", "travelling", "dragged",
  };
  const auto i = static_cast<std::size_t>(s);
  // Values from 16 up read as idle.
  return i < names.size() ? names[i] : "idle";
}

}  // namespace mossbit
