// Throwing a cobweb onto a free top corner of a window, in October.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController& pet, const geo::Platform&, const Choice& c) {
  if (!pet.cobwebCorner()) return std::nullopt;
  return (c.energy + 0.4) * 0.5;
}

bool start(PetController& pet, const geo::Platform&) {
  if (pet.isCovered(pet.x, pet.y)) return false;
  const auto corner = pet.cobwebCorner();
  if (!corner) return false;
  pet.startCobwebThrow(*corner);
  return true;
}

}  // namespace

extern const ActivityRow cobwebActivity{.activity = Activity::cobweb, .weight = weight, .start = start,
                                        .dampedWhenHidden = true};

}  // namespace mossbit
