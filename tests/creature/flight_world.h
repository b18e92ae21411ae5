#pragma once
// What the flight, jump and edge tests share: the medium size and the
// ground of the one 1440-point screen.

#include "ground_world.h"

namespace mossbit::testing::flight {

constexpr double kU = 44;  // the medium size's unit

inline geo::Platform groundPlatform() {
  return geo::Platform{geo::Platform::Kind::ground, 0, 0, 0, 1440, true, true, 0};
}

}  // namespace mossbit::testing::flight
