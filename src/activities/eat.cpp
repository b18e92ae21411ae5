// Eating a candy from his pail (the eat gag), and dropping the wrapper.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController& pet, const geo::Platform&, const Choice& c) {
  if (!c.dressed || pet.candy.pailCount < 1 || !(c.now >= pet.candy.sugarRushUntil) || !pet.isTrickOrTreatTime())
    return std::nullopt;
  return (1.3 - c.energy) * 0.6;
}

bool start(PetController& pet, const geo::Platform&) {
  if (pet.candy.pailCount <= 0) return false;
  pet.beginGag(Gag{.kind = GagKind::eat});
  return true;
}

}  // namespace

extern const ActivityRow eatActivity{.activity = Activity::eat, .weight = weight, .start = start};

}  // namespace mossbit
