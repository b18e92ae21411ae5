// The turkey's flap gag: he tries to fly and gets about an inch, or struts.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace mossbit {

namespace {

bool turkey(const PetController& pet) { return pet.wardrobe.outfit.kind == Outfit::Kind::turkey; }

std::optional<double> weight(PetController& pet, const geo::Platform&, const Choice& c) {
  if (!c.gagTime || !turkey(pet) || !(c.now >= pet.gags.nextFlapAt)) return std::nullopt;
  return 0.6;
}

bool start(PetController& pet, const geo::Platform&) {
  if (!turkey(pet)) return false;
  Random& random = *pet.sys.random;
  pet.gags.nextFlapAt = pet.sys.clock->now() + random.uniform(180, 480);
  pet.beginGag(Gag{.kind = GagKind::flap, .tryingToFly = random.boolean()});
  return true;
}

}  // namespace

extern const ActivityRow flapActivity{.activity = Activity::flap, .weight = weight, .start = start, .dampedWhenHidden = true};

}  // namespace mossbit
