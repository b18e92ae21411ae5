// One frame of his life, every step in its fixed order.

#include <algorithm>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {
// A stall (sleep, a busy main thread) never moves him more than this in one frame.
constexpr double kMaxStep = 0.05;
// He stays home at least this long before coming back by himself.
constexpr double kMinTimeHome = 1.5;
}  // namespace

void PetController::tick() {
  const double now = sys.clock->now();
  double dt = now - lastTick;
  lastTick = now;

  trace("checkTimers");
  checkTimers();
  trace("sampleLoad");
  sampleLoad();

  if (home.goneHome) {
    if (alarmSet()) {
      trace("comeBack");
      comeBack(true);
    } else if (focusGoesHome() && !home.focusOverride) {
      return;
    } else if (now - home.goneHomeAt > kMinTimeHome) {
      trace("comeBack");
      comeBack(false);
    } else {
      return;
    }
  }

  // Also catches a step that is not a number.
  dt = dt > 0 ? std::min(dt, kMaxStep) : 0;
  frameDt = dt;

  if (!frozen) {
    trace("updateFollowing");
    if (updateFollowing(dt)) return;
    trace("watchDesktopSlide");
    if (watchDesktopSlide(dt)) return;

    trace("refreshWindows");
    tracker->refreshAll();

    trace("checkFullScreen");
    if (checkFullScreen()) return;

    trace("updateWind");
    updateWind(dt);
    trace("takeCensus");
    takeCensus();
    trace("noticeWindows");
    noticeWindows();
    trace("checkRide");
    checkRide();
    trace("leaveKeptOffWindow");
    leaveKeptOffWindow(dt);
    trace("rideDraggedWindow");
    rideDraggedWindow();
    trace("updateEnergy");
    updateEnergy(dt);
    trace("updateHeat");
    updateHeat(dt);
    trace("watchBanners");
    watchBanners(dt);
    trace("watchFriendName");
    watchFriendName(dt);
    trace("updatePointerGags");
    updatePointerGags(dt);
    trace("updateAlarm");
    updateAlarm(dt);

    trace("stateUpdate");
    switch (state) {
      case State::idle:
      case State::walking:
      case State::peeking:
      case State::dockPeeking:
      case State::sitting:
      case State::napping:
      case State::watching:
      case State::skating:
      case State::surfing:
      case State::tumbling: updateGround(dt); break;
      case State::airborne: updateAirborne(dt); break;
      case State::climbing: updateClimbing(dt); break;
      case State::floating: updateFloating(dt); break;
      case State::swinging: updateSwinging(dt); break;
      case State::travelling: updateTravel(dt); break;
      case State::dragged: break;  // the pointer moves him
    }
    if (isOffGround(state)) holdDepth.reset();

    trace("cutShort");
    cutShortWhatStateForbids();
    trace("props");
    stepProps(dt);
  }

  trace("updateLook");
  updateLook(dt);
  trace("syncWindows");
  syncWindows();
}

void PetController::cutShortWhatStateForbids() {
  // A toss lasts through its own flight and tumble. Whatever else took him
  // over this frame (the alarm, walking out from behind a window, a planned
  // jump) ends it unscored, or every later jump would fly as a toss.
  if (drag.tossing && !(state == State::tumbling || state == State::dragged ||
                   (state == State::airborne && flight.fallCause == FallCause::thrown)))
    drag.tossing = false;
  if (actLook.fishing && state != State::sitting) stopFishing(true);
  if (actLook.webThrow && state != State::idle) {
    log("cobweb throw interrupted");
    actLook.webThrow.reset();
    holdOffCobwebs(30);
  }
  if (actLook.change && state != State::idle) interruptChange();
  if (gagRunning() && state != State::idle) endGag(true);
  if (wearsNoOutfit() && gagRunning()) endGag(true);
  if (gagRunning() && gagNeedsTrickOrTreatTime() && !isTrickOrTreatTime()) endGag(true);
}

void PetController::stepProps(double dt) {
  updateKnifeJab(dt);
  updateCandy(dt);
  checkShoppingOuting(dt);
  updateLooseGifts(dt);
  updateDoorbuster();
  stepPokeShaker();
  updateHolidayProps(dt);
  updateCobwebs(dt);
}

}  // namespace mossbit
