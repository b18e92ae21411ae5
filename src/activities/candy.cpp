// Going to get a candy lying within reach on trick-or-treat day; it flies
// into his pail when he gets there (the candy itself: candy_drops.cpp).

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController& pet, const geo::Platform&, const Choice& c) {
  if (!c.dressed || pet.candy.pailCount > CandyState::pailLimit - 1 || !pet.isTrickOrTreatTime() || !pet.candyToChase())
    return std::nullopt;
  return (c.energy + 0.4) * 1.8;
}

bool start(PetController& pet, const geo::Platform&) {
  const auto target = pet.candyToChase();
  if (!target) return false;
  pet.log("candy: off to get one");
  pet.setGoal(target->platform, target->x);
  pet.candy.candyChase = Chase{SurfaceKey::of(target->platform), target->x};
  return true;
}

}  // namespace

extern const ActivityRow candyActivity{.activity = Activity::candy, .weight = weight, .start = start};

}  // namespace mossbit
