#pragma once
// State of features whose own files are still to come, which the census,
// the ground update, walking and goal pursuit read or write. Each struct is
// named after the feature that owns it and holds only what those readers
// need, with the feature's initial values; the feature's own header takes it
// over when it is built.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "creature/edge_state.h"
#include "creature/flight_state.h"
#include "creature/goal_state.h"
#include "creature/state.h"
#include "platform/geometry.h"
#include "sensing/walkable_geometry.h"
#include "timers/timer_store.h"

namespace mossbit {

// The activities' state that the ground update, the window watch and giving
// up a goal read.
struct ActivityGroundInputs {
  enum class GagKind : std::uint8_t { lurk, stalk, poke, marshmallow, eat, trickOrTreat, flap };
  struct Gag {
    GagKind kind = GagKind::lurk;
    int phase = 0;
  };
  // A chase after a candy piece or a present lying on some surface.
  struct Chase {
    SurfaceKey key;
    double x = 0;
  };
  struct LoosePiece {
    double x = 0, y = 0;
    bool givenUp = false;  // a goal toward it was given up
  };

  std::optional<Gag> gag;
  bool cartPull = false;
  std::optional<Chase> candyChase;
  std::optional<Chase> giftChase;
  std::vector<LoosePiece> candies;
  std::vector<LoosePiece> looseGifts;
};

}  // namespace mossbit
