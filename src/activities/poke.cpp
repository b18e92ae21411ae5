// The poke gag: the devil pokes the window he stands on with his pitchfork,
// and the real window jumps (with the user's consent to move windows).

#include "activities/activity_table.h"
#include "creature/pet_controller.h"
#include "platform/accessibility.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

bool devilWithProps(const PetController& pet) {
  return pet.wardrobe.outfit.kind == Outfit::Kind::devil && pet.settings.holidayProps();
}

std::optional<double> weight(PetController& pet, const geo::Platform& p, const Choice& c) {
  if (!c.gagTime || !devilWithProps(pet) || p.kind != geo::Platform::Kind::window) return std::nullopt;
  if (!pet.sys.accessibility->trusted() || pet.alarmSet()) return std::nullopt;
  return 0.4;
}

bool start(PetController& pet, const geo::Platform& p) {
  if (!devilWithProps(pet) || p.kind != geo::Platform::Kind::window) return false;
  pet.beginGag(Gag{.kind = GagKind::poke, .windowID = p.windowID});
  return true;
}

}  // namespace

extern const ActivityRow pokeActivity{.activity = Activity::poke, .weight = weight, .start = start};

}  // namespace mossbit
