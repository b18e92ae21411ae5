// Stepping out from behind a window that hides him: a walk to the nearest
// spot on his surface where he shows whole.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController& pet, const geo::Platform& p, const Choice& c) {
  if (!c.covered || !pet.nearestRoomySpot(p)) return std::nullopt;
  return (1 - c.shyness) * 1.5 + 0.3;
}

bool start(PetController& pet, const geo::Platform& p) {
  const auto spot = pet.nearestRoomySpot(p);
  if (!spot) return false;
  pet.log("step out from behind");
  pet.ground.escapeTargetX = *spot;
  pet.pace = 1.1;
  pet.state = State::walking;
  return true;
}

}  // namespace

extern const ActivityRow stepOutActivity{.activity = Activity::stepOut, .weight = weight, .start = start, .calmInHeat = true};

}  // namespace mossbit
