// Sitting down for a while, legs swinging, on a spot clear of the ends of a
// window's top or the Dock.

#include <cmath>

#include "activities/activity_table.h"
#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/random.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController& pet, const geo::Platform& p, const Choice& c) {
  if (!pet.walkTarget(p)) return std::nullopt;
  return (1.3 - c.energy) * c.laziness * 0.6;
}

bool start(PetController& pet, const geo::Platform& p) {
  const auto spot = pet.walkTarget(p);
  if (!spot) return false;
  pet.log("going to sit at " + text::whole(*spot));
  pet.ground.sitTargetX = *spot;
  pet.pace = 0.9;
  pet.state = State::walking;
  return true;
}

void update(PetController& pet, const geo::Platform&, double dt) {
  pet.look.legSwing += 2.2 * dt;
  if (pet.fishing.fishing) {
    pet.updateFishing(dt);
    return;
  }
  pet.ground.sitTimeLeft -= dt;
  if (pet.ground.sitTimeLeft <= 0) {
    pet.log("stand up");
    pet.goIdle(1);
  }
}

}  // namespace

// Seats him where he is, whoever sent him to the seat (a chosen sit, a peek
// over an edge that ends in sitting).
void PetController::sitDown() {
  ground.sitTargetX.reset();
  web.swingEdgeX.reset();
  web.pendingSwing.reset();
  if (sys.random->chance(0.3)) facing = -facing;
  ground.sitTimeLeft = 6 * std::pow(5.0, sys.random->uniform(0, 1)) * (trait(Trait::laziness) + 0.5);
  state = State::sitting;
  look.squash = 0.3;
  log("sit for " + text::fixed(ground.sitTimeLeft, 0) + "s");
  // Arrived where he meant to fish: he casts. Pushed off the spot, or come
  // to sit for another reason, he only sits.
  if (fishing.fishingPlan && std::abs(fishing.fishingPlan->x - x) <= 2)
    cast(fishing.fishingPlan->dir, fishing.fishingPlan->bobber);
  fishing.fishingPlan.reset();
}

extern const ActivityRow sitActivity{.activity = Activity::sit, .weight = weight, .start = start, .calmInHeat = true, .dampedWhenHidden = true,
                                     .inSugarRush = 0.2, .dayAfterHalloween = 1.5,
                              .state = State::sitting, .update = update};

}  // namespace mossbit
