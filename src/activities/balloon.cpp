// Floating up to a window top well above him, under a balloon.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController& pet, const geo::Platform&, const Choice& c) {
  if (c.onHome || !(c.balloon > 0.02) || !(c.now > pet.flight.restAfterDescentUntil) || !pet.balloonTarget())
    return std::nullopt;
  return c.balloon * 0.4 * c.energy;
}

bool start(PetController& pet, const geo::Platform&) {
  if (!(pet.trait(Trait::balloon) > 0.02)) return false;
  const auto target = pet.balloonTarget();
  if (!target) return false;
  pet.startBalloon(*target, pet.novelPoint(*target).x);
  return true;
}

}  // namespace

extern const ActivityRow balloonActivity{.activity = Activity::balloon, .weight = weight, .start = start};

}  // namespace mossbit
