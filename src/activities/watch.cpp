// Watching the pointer for a few seconds, turning to face it.

#include <algorithm>
#include <cmath>

#include "activities/activity_table.h"
#include "creature/pet_controller.h"
#include "platform/pointer.h"
#include "platform/random.h"

namespace mossbit {

namespace {

// A steady weight, whatever his mood or surface.
std::optional<double> weight(PetController&, const geo::Platform&, const Choice&) { return 0.3; }

bool start(PetController& pet, const geo::Platform&) {
  pet.ground.watchTimeLeft = pet.sys.random->uniform(3, 9);
  pet.log("watch the pointer");
  pet.state = State::watching;
  return true;
}

void update(PetController& pet, const geo::Platform&, double dt) {
  pet.ground.watchTimeLeft -= dt;
  const Point p = pet.sys.pointer->location();
  // Measured from a point 0.6 of his height above his feet, so his gaze starts near his head.
  const Point d{p.x - pet.x, p.y - (pet.y + 0.6 * pet.unit())};
  // A pointer 100 to the right gives 0.4; from 250 on the gaze is at its limit.
  pet.look.eyeTarget = Point{std::clamp(d.x / 250, -1.0, 1.0), std::clamp(d.y / 250, -1.0, 1.0)};
  // Within 0.9 of his height to either side he keeps his facing, so a pointer hovering over him
  // doesn't make him flip back and forth.
  if (std::abs(d.x) > 0.9 * pet.unit()) pet.facing = d.x > 0 ? 1 : -1;
  if (pet.ground.watchTimeLeft <= 0) pet.goIdle(pet.restTime());
}

}  // namespace

extern const ActivityRow watchActivity{.activity = Activity::watch, .weight = weight, .start = start, .calmInHeat = true, .dampedWhenHidden = true,
                                .state = State::watching, .update = update};

}  // namespace mossbit
