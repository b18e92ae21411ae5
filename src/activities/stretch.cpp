// A stretch where he stands (the idle frame plays it out).

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController&, const geo::Platform&, const Choice&) { return 0.2; }

bool start(PetController& pet, const geo::Platform&) {
  pet.log("stretch");
  pet.ground.stretchTimeLeft = 1.2;
  pet.goIdle(1.5);
  return true;
}

}  // namespace

extern const ActivityRow stretchActivity{.activity = Activity::stretch, .weight = weight, .start = start, .dampedWhenHidden = true};

}  // namespace mossbit
