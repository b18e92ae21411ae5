// A hop on the spot.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

// Makes a jumpy, rested pet the likelier hopper: jumpiness 0.8 at energy 0.5 weighs 0.1. Starting
// it always succeeds, as hop() needs no target.
std::optional<double> weight(PetController&, const geo::Platform&, const Choice& c) {
  return c.jumpiness * 0.25 * c.energy;
}

bool start(PetController& pet, const geo::Platform&) {
  pet.hop();
  return true;
}

}  // namespace

extern const ActivityRow hopActivity{.activity = Activity::hop, .weight = weight, .start = start, .inSugarRush = 3};

}  // namespace mossbit
