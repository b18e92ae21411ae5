// The marshmallow gag: the devil toasts a marshmallow on his pitchfork (only
// where it is hot enough to steam) and eats it.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"
#include "platform/random.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

bool devilWithProps(const PetController& pet) {
  return pet.wardrobe.outfit.kind == Outfit::Kind::devil && pet.settings.holidayProps();
}

std::optional<double> weight(PetController& pet, const geo::Platform&, const Choice& c) {
  if (!c.gagTime || !devilWithProps(pet) || !(pet.body.steamPose > 0.4)) return std::nullopt;
  return 2.5;
}

bool start(PetController& pet, const geo::Platform&) {
  if (!devilWithProps(pet)) return false;
  pet.beginGag(Gag{.kind = GagKind::marshmallow, .hold = pet.sys.random->uniform(4, 6)});
  return true;
}

}  // namespace

extern const ActivityRow marshmallowActivity{.activity = Activity::marshmallow, .weight = weight, .start = start};

}  // namespace mossbit
