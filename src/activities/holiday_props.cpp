// The costume's props: their poses eased every frame toward what the change
// and the gags want, and the costume his look wears this frame.

#include <algorithm>
#include <cmath>

#include "creature/pet_controller.h"
#include "drawing/look/candy_view.h"
#include "platform/clock.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

// v moves toward t by (t - v) x min(rate x dt, 1).
void ease(double& v, double t, double rate, double dt) { v += (t - v) * std::min(rate * dt, 1.0); }

// The states in which he carries the knife or the pail.
bool carries(State s) {
  return s == State::idle || s == State::walking || s == State::watching || s == State::peeking;
}

}  // namespace

// Picks a target for each pose from the costume change, the gag and his state, then eases toward
// it, so a gag that stops suddenly lets the props glide back. At rate 8 and dt 0.02 a pose covers
// 16% of the remaining way per frame.
void PetController::updateHolidayProps(double dt) {
  WardrobeState& w = wardrobe;
  const std::optional<Gag>& gag = gags.gag;
  // Set only in the show-off phase; the null pointer stands for every other case below.
  const WardrobeChange* show = w.change && w.change->phase == ChangePhase::showOff ? &*w.change : nullptr;

  double forkTarget = 0, tiltTarget = 0, maskTarget = 0, pailTarget = 0;
  if (show) {
    const double t = show->time;
    if (show->into.kind == Outfit::Kind::devil) forkTarget = settings.holidayProps() ? 1 : 0;
    if (show->into.kind == Outfit::Kind::slasher) {
      // The slasher's show in turn: the head tilts from 1 to 2 seconds, then the mask lifts from 2
      // to 3.
      if (t > 1 && t < 2) tiltTarget = facing * 0.3;
      if (t > 2 && t < 3) maskTarget = 1;
    }
  } else if (gag && (gag->kind == GagKind::poke || gag->kind == GagKind::marshmallow)) {
    forkTarget = 1;
  }

  // The props change hands only after he has faced the other way a while.
  if (facing != w.propSide) {
    // Turning back within 0.3 seconds resets the count, so a quick glance round does not swap the
    // props.
    w.propSwapIn += dt;
    if (w.propSwapIn > 0.3) {
      w.propSide = facing;
      w.propSwapIn = 0;
    }
  } else {
    w.propSwapIn = 0;
  }
  ease(w.forkOut, forkTarget, 8, dt);
  ease(w.headTilt, tiltTarget, 5, dt);

  if (gag) {
    switch (gag->kind) {
      // The pail goes up while he stands asking, not on the walk there or during the trick.
      case GagKind::trickOrTreat: pailTarget = gag->phase == 1 ? 1 : 0; break;
      case GagKind::eat:
        if ((gag->phase == 1 || gag->phase == 2) && w.outfit.kind == Outfit::Kind::slasher) maskTarget = 1;
        break;
      case GagKind::stalk:
        if (gag->phase == 3) maskTarget = 1;
        break;
      default: break;
    }
  }
  ease(w.pailRaise, pailTarget, 8, dt);

  const double now = sys.clock->now();
  // The squash swings between 0.01 and 0.11, and a stronger squash from elsewhere wins.
  if (now < candy.sugarRushUntil && isGroundState(state))
    look.squash = std::max(look.squash, 0.06 + 0.05 * std::sin(now * 14));  // he jitters

  ease(w.maskUp, maskTarget, 7, dt);
  w.tailSwish += ((gag ? 5 : 0) + (state == State::walking ? 4.2 : 2.2)) * dt;

  // Cleared before the flag is read below, so the wings start to settle on the very frame he
  // leaves the air.
  if (state != State::airborne) flight.flappingFall = false;
  double fanTarget = 1, flapTarget = flight.flappingFall ? 1 : 0;
  switch (state) {
    case State::climbing:
    case State::floating:
    case State::swinging:
    case State::skating:
    case State::tumbling:
    case State::dragged: fanTarget = 0; break;
    case State::travelling:
      // Other ways of travelling keep the tail fanned.
      if (travel.travelKind == TravelKind::web) fanTarget = 0;
      break;
    case State::napping: fanTarget = 0.7; break;
    default: break;
  }
  if (gag && gag->kind == GagKind::flap) {
    // The strut fans and flaps in its middle phase; the flying attempt fans while he crouches and
    // flaps while he rises.
    if (!gag->tryingToFly && gag->phase == 1) {
      fanTarget = 1.1;
      flapTarget = 1;
    }
    if (gag->tryingToFly && gag->phase == 0) fanTarget = 1.1;
    if (gag->tryingToFly && gag->phase == 1) flapTarget = 1;
  }
  if (show && show->into.kind == Outfit::Kind::turkey) {
    fanTarget = 1.1;
    // The turkey's show keeps the tail spread throughout but beats the wings just for the first
    // 1.2 seconds.
    if (show->time < 1.2) flapTarget = 1;
  }
  ease(w.tailFanPose, fanTarget, 6, dt);
  ease(w.flapPose, flapTarget, 10, dt);
  w.flapClock += dt * (flight.flappingFall ? 30 : 17);
}

// Builds the costume afresh from the eased poses and changes nothing. The outfit is filled in
// first; the pail and then the snack may take the knife away again.
PetView::Costume PetController::currentCostume() const {
  using Costume = PetView::Costume;
  Costume c;
  const WardrobeState& w = wardrobe;
  const Outfit outfit = w.outfit;
  if (outfit.kind == Outfit::Kind::none) return c;
  const bool props = settings.holidayProps();
  switch (outfit.kind) {
    case Outfit::Kind::devil:
      // A plain cast, so the two horn enumerations must keep the same values in the same order.
      c.horns = static_cast<Costume::Horns>(outfit.horns);
      c.tail = true;
      c.fork = props ? w.forkOut : 0;
      c.forkSide = w.propSide;
      c.forkAngle = gags.forkAngle;
      c.forkDrop = gags.forkDrop;
      c.marshmallow = gags.marshmallowToast;
      c.swish = w.tailSwish;
      break;
    case Outfit::Kind::slasher: {
      c.mask = true;
      c.coveralls = true;
      c.maskLift = w.maskUp;
      const bool busy = fishing.fishing || cobweb.webThrow;
      const bool changing = w.change && w.change->phase == ChangePhase::changing;
      // Tests the eased mask and not its target, so the knife stays away until the mask has come
      // nearly all the way down.
      c.knife = props && carries(state) && !busy && w.maskUp < 0.3 && !changing ? 1 : 0;
      c.knifeSide = w.propSide;
      c.knifeJab = gags.knifeJab;
      break;
    }
    case Outfit::Kind::turkey:
      c.turkey = true;
      c.fan = w.tailFanPose;
      c.flap = w.flapPose;
      c.flapPhase = w.flapClock;
      c.pilgrimHat = outfit.hat;
      break;
    case Outfit::Kind::none: break;
  }
  const bool changeAllows = !w.change || w.change->phase == ChangePhase::showOff || w.change->phase == ChangePhase::fold;
  if (carries(state) && !fishing.fishing && !cobweb.webThrow && changeAllows && isTrickOrTreatTime()) {
    // Eight sweets fill the pail; more do not show.
    c.pail = std::min(candy.pailCount * 0.125, 1.0);
    c.pailRaise = w.pailRaise;
    // A raised pail moves to the knife's side and replaces it; otherwise it hangs on the opposite
    // side.
    if (w.pailRaise > 0.05) {
      c.pailSide = w.propSide;
      c.knife = 0;
    } else {
      c.pailSide = -w.propSide;
    }
  }
  // Phase 0 is left out, as he is still looking for the sweet.
  if (gags.gag && gags.gag->kind == GagKind::eat && gags.gag->phase > 0) {
    c.snack = Costume::Snack{gags.snackLift, gags.snackLeft, candyColour(gags.snackColour).main};
    c.snackSide = w.propSide;
    c.knife = 0;
  }
  return c;
}

}  // namespace mossbit
