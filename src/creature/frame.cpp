// One frame of his life: a fixed list of named steps, run in order over one
// frame context. A step may end the frame; while his menu is open only the
// steps marked for it run.

#include <algorithm>
#include <array>
#include <utility>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

// A stall (sleep, a busy main thread) never moves him more than this in one frame.
constexpr double kMaxStep = 0.05;
// He stays home at least this long before coming back by himself.
constexpr double kMinTimeHome = 1.5;

using Context = PetController::FrameContext;

bool checkTimers(PetController& pet, const Context&) {
  pet.activities.checkTimers(pet);
  return false;
}

bool sampleLoad(PetController& pet, const Context&) {
  pet.load.sample();
  return false;
}

// While he is gone home he comes back at once for an alarm, stays while a
// Focus keeps him home, and otherwise comes back after a short while.
bool stayHome(PetController& pet, const Context& f) {
  if (!pet.home.goneHome) return false;
  if (pet.alarmSet()) {
    pet.comeBack(true);
    return false;
  }
  if (pet.focusFilter.goesHome() && !pet.home.focusOverride) return true;
  if (f.now - pet.home.goneHomeAt > kMinTimeHome) {
    pet.comeBack(false);
    return false;
  }
  return true;
}

bool updateFollowing(PetController& pet, const Context& f) { return pet.updateFollowing(f.dt); }

bool watchDesktopSlide(PetController& pet, const Context& f) { return pet.watchDesktopSlide(f.dt); }

bool refreshWindows(PetController& pet, const Context&) {
  pet.tracker->refreshAll();
  return false;
}

bool checkFullScreen(PetController& pet, const Context&) { return pet.checkFullScreen(); }

bool bringPropsBack(PetController& pet, const Context&) {
  pet.bringPropsBack();
  return false;
}

bool updateWind(PetController& pet, const Context& f) {
  pet.updateWind(f.dt);
  return false;
}

bool takeCensus(PetController& pet, const Context&) {
  pet.takeCensus();
  return false;
}

bool noticeWindows(PetController& pet, const Context&) {
  pet.noticeWindows();
  return false;
}

bool checkRide(PetController& pet, const Context&) {
  pet.checkRide();
  return false;
}

bool leaveKeptOffWindow(PetController& pet, const Context& f) {
  pet.leaveKeptOffWindow(f.dt);
  return false;
}

bool rideDraggedWindow(PetController& pet, const Context&) {
  pet.rideDraggedWindow();
  return false;
}

bool updateEnergy(PetController& pet, const Context& f) {
  pet.updateEnergy(f.dt);
  return false;
}

bool updateHeat(PetController& pet, const Context& f) {
  pet.updateHeat(f.dt);
  return false;
}

bool watchBanners(PetController& pet, const Context& f) {
  pet.watchBanners(f.dt);
  return false;
}

bool watchFriendName(PetController& pet, const Context& f) {
  pet.watchFriendName(f.dt);
  return false;
}

bool updatePointerGags(PetController& pet, const Context& f) {
  pet.updatePointerGags(f.dt);
  return false;
}

bool updateAlarm(PetController& pet, const Context& f) {
  pet.activities.updateAlarm(pet, f.dt);
  return false;
}

bool stateUpdate(PetController& pet, const Context& f) {
  // A press and its release both since the last frame: this frame is the
  // grab's, as it would be had the press lasted into it.
  if (pet.heldThisFrame() && pet.state != State::dragged) return false;
  switch (pet.state) {
    case State::airborne: pet.updateAirborne(f.dt); break;
    case State::climbing: pet.updateClimbing(f.dt); break;
    case State::floating: pet.updateFloating(f.dt); break;
    case State::swinging: pet.updateSwinging(f.dt); break;
    case State::travelling: pet.updateTravel(f.dt); break;
    case State::dragged: break;  // the pointer moves him
    default:
      if (isGroundState(pet.state)) pet.updateGround(f.dt);
      break;
  }
  if (isOffGround(pet.state)) pet.holdDepth.reset();
  return false;
}

// What his state no longer allows ends here.
bool cutShort(PetController& pet, const Context&) {
  const State s = pet.state;
  // What ends when he stops being idle ends on a grab, a quick click
  // between two frames included.
  const bool held = pet.heldThisFrame();
  const bool idle = s == State::idle && !held;
  // A toss lasts through its own flight and tumble. Whatever else took him
  // over this frame (the alarm, walking out from behind a window, a planned
  // jump) ends it unscored, or every later jump would fly as a toss.
  if (pet.drag.tossing &&
      !(s == State::tumbling || s == State::dragged || (s == State::airborne && pet.flight.fallCause == FallCause::thrown)))
    pet.drag.tossing = false;
  if (pet.fishing.fishing && (s != State::sitting || held)) pet.stopFishing(true);
  if (pet.cobweb.webThrow && !idle) {
    pet.log("cobweb throw interrupted");
    pet.cobweb.webThrow.reset();
    pet.holdOffCobwebs(30);
  }
  if (pet.wardrobe.change && !idle) pet.activities.interruptChange(pet);
  const auto& gag = pet.gags.gag;
  if (gag && !idle) pet.activities.endGag(pet, true);
  if (gag && pet.wardrobe.outfit.kind == Outfit::Kind::none) pet.activities.endGag(pet, true);
  // Eating from the pail and asking for a treat belong to the day itself.
  if (gag && (gag->kind == GagKind::eat || gag->kind == GagKind::trickOrTreat) && !pet.isTrickOrTreatTime())
    pet.activities.endGag(pet, true);
  return false;
}

// The props of the activities and the seasons.
bool props(PetController& pet, const Context& f) {
  pet.activities.updateKnifeJab(pet, f.dt);
  pet.activities.updateCandy(pet, f.dt);
  pet.activities.checkShoppingOuting(pet, f.dt);
  pet.activities.updateLooseGifts(pet, f.dt);
  pet.activities.updateDoorbuster(pet);
  pet.activities.stepPokeShaker(pet);
  pet.activities.updateHolidayProps(pet, f.dt);
  pet.updateCobwebs(f.dt);
  return false;
}

bool updateLook(PetController& pet, const Context& f) {
  pet.updateLook(f.dt);
  return false;
}

bool syncWindows(PetController& pet, const Context&) {
  pet.syncWindows();
  return false;
}

constexpr std::array<PetController::FrameStep, 25> kSteps{{
    {"checkTimers", true, checkTimers},
    {"sampleLoad", true, sampleLoad},
    {"stayHome", true, stayHome},
    {"updateFollowing", false, updateFollowing},
    {"watchDesktopSlide", false, watchDesktopSlide},
    {"refreshWindows", false, refreshWindows},
    {"checkFullScreen", false, checkFullScreen},
    {"bringPropsBack", false, bringPropsBack},
    {"updateWind", false, updateWind},
    {"takeCensus", false, takeCensus},
    {"noticeWindows", false, noticeWindows},
    {"checkRide", false, checkRide},
    {"leaveKeptOffWindow", false, leaveKeptOffWindow},
    {"rideDraggedWindow", false, rideDraggedWindow},
    {"updateEnergy", false, updateEnergy},
    {"updateHeat", false, updateHeat},
    {"watchBanners", false, watchBanners},
    {"watchFriendName", false, watchFriendName},
    {"updatePointerGags", false, updatePointerGags},
    {"updateAlarm", false, updateAlarm},
    {"stateUpdate", false, stateUpdate},
    {"cutShort", false, cutShort},
    {"props", false, props},
    {"updateLook", true, updateLook},
    {"syncWindows", true, syncWindows},
}};

// Runs step I unless his menu is open and the step waits for it to close;
// true when the step ends the frame. Each step is a constant here, so its
// call is direct and the whole frame inlines as if written out by hand.
template <std::size_t I>
bool runStep(PetController& pet, const Context& context) {
  constexpr PetController::FrameStep step = kSteps[I];
  if (pet.frozen && !step.whileFrozen) return false;
  pet.traceStep(step.name);
  return step.run(pet, context);
}

// True when a step ended the frame.
template <std::size_t... I>
bool runSteps(PetController& pet, const Context& context, std::index_sequence<I...>) {
  return (runStep<I>(pet, context) || ...);
}

}  // namespace

std::span<const PetController::FrameStep> PetController::frameSteps() { return kSteps; }

void PetController::tick() {
  const double now = sys.clock->now();
  const double step = now - lastTick;
  lastTick = now;
  // Also catches a step that is not a number.
  frameDt = step > 0 ? std::min(step, kMaxStep) : 0;
  const bool endedEarly = runSteps(*this, FrameContext{now, frameDt}, std::make_index_sequence<kSteps.size()>{});
  // A press is the frame's to see until a whole frame has seen it.
  if (!endedEarly && !frozen) drag.pressedSinceFrame = false;
}

}  // namespace mossbit
