// The lurk gag: he walks to the edge of a window in front of him, peeks out
// at the pointer, then backs away into its shadow.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"
#include "platform/random.h"

namespace mossbit {

namespace {

bool lurker(const PetController& pet) {
  const auto kind = pet.wardrobe.outfit.kind;
  return kind == Outfit::Kind::devil || kind == Outfit::Kind::slasher;
}

std::optional<double> weight(PetController& pet, const geo::Platform& p, const Choice& c) {
  if (!c.gagTime || !lurker(pet) || !pet.lurkSpot(p)) return std::nullopt;
  return 0.9;
}

bool start(PetController& pet, const geo::Platform& p) {
  const auto spot = pet.lurkSpot(p);
  if (!spot) return false;
  pet.beginGag(Gag{.kind = GagKind::lurk, .x = spot->x, .hideDir = spot->hideDir, .hold = pet.sys.random->uniform(2.5, 4.5)});
  return true;
}

}  // namespace

extern const ActivityRow lurkActivity{.activity = Activity::lurk, .weight = weight, .start = start};

}  // namespace mossbit
