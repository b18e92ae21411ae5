// Slinging a web from an open end of his window top and swinging on it.

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController& pet, const geo::Platform& p, const Choice& c) {
  if (c.onHome || !(c.webs > 0.02) || !pet.webSwingSpot(p, 0, true)) return std::nullopt;
  return (c.energy + 0.3) * c.webs * 0.55;
}

bool start(PetController& pet, const geo::Platform& p) {
  const auto spot = pet.webSwingSpot(p, 0, true);
  if (!spot) return false;
  pet.goSlingWeb(spot->dir, spot->edgeX);
  return true;
}

}  // namespace

extern const ActivityRow swingActivity{.activity = Activity::swing, .weight = weight, .start = start};

}  // namespace mossbit
