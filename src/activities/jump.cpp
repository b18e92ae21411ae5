// A jump (or, once he can climb, a ladder) away from his platform, any way.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController&, const geo::Platform&, const Choice& c) {
  if (c.onHome) return std::nullopt;
  return c.jumpiness * 0.6 * c.energy;
}

bool start(PetController& pet, const geo::Platform&) {
  const auto plan = pet.chooseClimbRoute(0, true);
  if (!plan) return false;
  pet.launchJump(*plan);
  return true;
}

}  // namespace

extern const ActivityRow jumpActivity{.activity = Activity::jump, .weight = weight, .start = start, .inSugarRush = 2, .dayAfterHalloween = 0.5};

}  // namespace mossbit
