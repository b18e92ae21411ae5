// Setting out for somewhere new: a spot on another surface, chosen by how
// long ago he was there.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController&, const geo::Platform&, const Choice& c) {
  return c.curiosity * 1.2 * (c.energy + 0.4);
}

bool start(PetController& pet, const geo::Platform&) {
  const auto spot = pet.chooseGoalSpot();
  if (!spot) return false;
  pet.setGoal(spot->first, spot->second);
  return true;
}

}  // namespace

extern const ActivityRow goalActivity{.activity = Activity::goal, .weight = weight, .start = start};

}  // namespace mossbit
