// Looking around where he stands; also what he does when nothing else can be
// started.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"
#include "platform/random.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController&, const geo::Platform&, const Choice&) { return 0.25; }

bool start(PetController& pet, const geo::Platform&) {
  pet.log("look around");
  Random& random = *pet.sys.random;
  pet.look.eyeTarget = Point{random.uniform(-1, 1), random.uniform(-0.6, 0.6)};
  pet.goIdle(random.logUniform(0.6, 6) * (pet.trait(Trait::laziness) + 0.5));
  return true;
}

}  // namespace

extern const ActivityRow lookActivity{.activity = Activity::look, .weight = weight, .start = start, .calmInHeat = true, .dampedWhenHidden = true};

}  // namespace mossbit
