// Dancing on the spot: the starter that the name fanfare, anger and the
// activities use, and the dance's motion, frame by frame, while he stays
// idle.

#include <cmath>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"

namespace mossbit {

void PetController::startDance(DanceKind kind, double seconds) {
  dance.danceKind = kind;
  dance.danceTimeLeft = seconds;
  dance.danceFlipIn = 0;
  dance.dancePhase = 0;
  dance.stompIn = 0;
  log(std::string("dance ") + danceKindName(kind) + " for " + text::fixed(seconds, 1) + "s");
  // The next decision comes a little after the dance.
  goIdle(seconds + 0.4);
}

void PetController::updateDance(double dt) {
  DanceState& d = dance;
  if (d.danceTimeLeft <= 0) {
    d.wiggle = 0;
    return;
  }
  if (state != State::idle || heldThisFrame()) {  // anything else he does ends the dance, a grab too
    d.danceTimeLeft = 0;
    d.wiggle = 0;
    return;
  }
  d.danceTimeLeft -= dt;
  d.danceFlipIn -= dt;
  d.dancePhase += dt;
  switch (d.danceKind) {
    case DanceKind::bounce:
      ground.walkPhase += 14 * dt;  // stepping in place
      if (d.danceFlipIn <= 0) {
        d.danceFlipIn = 0.35;
        facing = -facing;
      }
      break;
    case DanceKind::wiggle: d.wiggle = 0.22 * std::sin(16 * d.dancePhase); break;
    case DanceKind::spin:
      look.yaw = std::sin(5 * d.dancePhase);
      if (d.danceFlipIn <= 0) {
        d.danceFlipIn = 0.63;
        facing = -facing;
      }
      break;
    case DanceKind::stomp:
      d.stompIn -= dt;
      if (d.stompIn <= 0) {
        d.stompIn = 0.28;
        look.squash = 0.55;
        facing = -facing;
      }
      d.wiggle = 0.05 * std::sin(40 * d.dancePhase);
      break;
  }
  if (d.danceTimeLeft <= 0) d.wiggle = 0;
}

}  // namespace mossbit
