// A dance on the spot as a pastime: a bounce, a wiggle or a spin, for a
// couple of seconds. The dance itself (creature/dance.cpp) is the one the
// name fanfare and his anger use; the stomp is kept for anger.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"
#include "platform/random.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController&, const geo::Platform&, const Choice& c) {
  return c.jumpiness * 0.35 * c.energy;
}

bool start(PetController& pet, const geo::Platform&) {
  constexpr DanceKind kinds[] = {DanceKind::bounce, DanceKind::wiggle, DanceKind::spin};
  const DanceKind kind = kinds[pet.sys.random->integer(0, 2)];
  pet.startDance(kind, pet.sys.random->uniform(1.5, 4));
  return true;
}

}  // namespace

extern const ActivityRow danceActivity{.activity = Activity::dance, .weight = weight, .start = start, .dampedWhenHidden = true,
                                       .inSugarRush = 3, .dayAfterHalloween = 0.4};

}  // namespace mossbit
