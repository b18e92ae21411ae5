// Activities that have their place in the draw but no machinery yet: each
// weighs in as it will, so that the draw stays the same when it is built,
// and none can start, so each weighs 0.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> swingWeight(PetController& pet, const geo::Platform& p, const Choice& c) {
  if (c.onHome || !(c.webs > 0.02) || !pet.webSwingSpot(p, 0, true)) return std::nullopt;
  return (c.energy + 0.3) * c.webs * 0.55;
}

}  // namespace

extern const ActivityRow swingActivity{.activity = Activity::swing, .weight = swingWeight, .start = nullptr};

}  // namespace mossbit
