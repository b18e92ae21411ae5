// A nap, longer the lazier he is; the pointer near his head wakes him.

#include "activities/activity_table.h"
#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/pointer.h"
#include "platform/random.h"

namespace mossbit {

namespace {

// Sends him to sleep for a drawn time and runs the nap frame by frame until the pointer or the
// clock ends it. Tiredness and laziness raise its weight; start sets the state that update belongs
// to, and both ways of waking leave through goIdle.
std::optional<double> weight(PetController&, const geo::Platform&, const Choice& c) {
  return (1.3 - c.energy) * c.laziness * 0.45;
}

bool start(PetController& pet, const geo::Platform&) {
  // From 4 to 20 seconds at laziness 0, and 12 to 60 at laziness 1.
  pet.ground.napTimeLeft = pet.sys.random->logUniform(8, 40) * (pet.trait(Trait::laziness) + 0.5);
  pet.ground.napPhase = 0;
  pet.log("nap for " + text::fixed(pet.ground.napTimeLeft, 0) + "s");
  pet.state = State::napping;
  return true;
}

void update(PetController& pet, const geo::Platform&, double dt) {
  pet.ground.napTimeLeft -= dt;
  pet.ground.napPhase += dt;
  const Point p = pet.sys.pointer->location();
  const double wake = 1.5 * pet.unit(), head = 0.5 * pet.unit();
  // A square reaching 1.5 units each way from his head. It is tested before the time, so a pointer
  // arriving on the last frame still startles him.
  if (std::abs(p.x - pet.x) < wake && std::abs(p.y - (pet.y + head)) < wake) {
    pet.log("woken by the pointer");
    pet.look.startledLeft = 1.2;
    pet.goIdle(1.5);
  } else if (pet.ground.napTimeLeft <= 0) {
    pet.log("wake up");
    pet.look.moodOverride = PetView::Mood::sleepy;
    pet.look.moodOverrideLeft = 1.5;
    pet.ground.stretchTimeLeft = 1.2;
    pet.goIdle(1.6);
  }
}

}  // namespace

extern const ActivityRow napActivity{.activity = Activity::nap, .weight = weight, .start = start, .calmInHeat = true, .dampedWhenHidden = true,
                                     .inSugarRush = 0.05, .dayAfterHalloween = 2.5,
                              .state = State::napping, .update = update};

}  // namespace mossbit
