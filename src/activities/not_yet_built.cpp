// Activities that have their place in the draw but no machinery yet: each
// weighs in as it will, so that the draw stays the same when it is built,
// and none can start, so each weighs 0.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> danceWeight(PetController&, const geo::Platform&, const Choice& c) {
  return c.jumpiness * 0.35 * c.energy;
}

std::optional<double> skateWeight(PetController&, const geo::Platform& p, const Choice& c) {
  if (p.kind == geo::Platform::Kind::dock) return 0.6 * c.skating * c.energy;
  if (p.kind == geo::Platform::Kind::window && p.maxX - p.minX >= 600) return 0.2 * c.skating * c.energy;
  return std::nullopt;
}

}  // namespace

extern const ActivityRow danceActivity{.activity = Activity::dance, .weight = danceWeight, .start = nullptr, .dampedWhenHidden = true,
                                       .inSugarRush = 3, .dayAfterHalloween = 0.4};
extern const ActivityRow skateActivity{.activity = Activity::skate, .weight = skateWeight, .start = nullptr, .dampedWhenHidden = true};

}  // namespace mossbit
