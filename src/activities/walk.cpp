// A plain walk toward the side he has seen less of lately.

#include "activities/activity_table.h"
#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController&, const geo::Platform&, const Choice& c) { return (c.energy + 0.3) * 0.6; }

bool start(PetController& pet, const geo::Platform& p) {
  pet.facing = pet.walkDirection(p);
  Random& random = *pet.sys.random;
  const bool run = random.next01() < 0.2 * pet.trait(Trait::jumpiness);
  // A sugar rush makes every walk a run.
  if (pet.candy.sugarRushUntil > pet.sys.clock->now())
    pet.pace = random.uniform(1.7, 2.2);
  else
    pet.pace = run ? 1.9 : random.uniform(0.7, 1.35);
  pet.ground.walkTimeLeft = random.logUniform(0.8, 6);
  pet.log("walk pace=" + text::fixed(pet.pace, 1) + " for " + text::fixed(pet.ground.walkTimeLeft, 1) + "s");
  pet.state = State::walking;
  return true;
}

}  // namespace

extern const ActivityRow walkActivity{.activity = Activity::walk, .weight = weight, .start = start, .inSugarRush = 1.6};

}  // namespace mossbit
