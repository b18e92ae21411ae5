// Steps of other features that the look calls. The dance and the costume
// belong to features still to come: until then no dance runs and he wears
// nothing special. Whether the pointer is near his head is the hover
// feature's question, answered here in full.

#include <cmath>

#include "creature/pet_controller.h"
#include "platform/pointer.h"

namespace mossbit {

void PetController::updateDance(double /*dt*/) {
  if (fanfare.danceTimeLeft <= 0) fanfare.wiggle = 0;
}

PetView::Costume PetController::currentCostume() const { return {}; }

bool PetController::isPointerNearHead(double radius) const {
  const Point p = sys.pointer->location();
  return std::abs(p.x - x) < radius && std::abs(p.y - (y + 0.5 * unit())) < radius;
}

}  // namespace mossbit
