// Member functions of the controller that other parts of the program already
// call, for features that are not built yet. Each answers "none" or does
// nothing, so that its callers take their no-result path; each moves to its
// feature's own file when that feature is built.

#include "creature/pet_controller.h"
#include "platform/random.h"

namespace mossbit {

// ---- shell commands ----

void PetController::bringHome() {}

std::optional<DisplayDesktops> PetController::homeDesktop() const { return std::nullopt; }

// ---- steps the census, standing, walking and goals call ----

void PetController::startDockPeek(const Rect& /*dockFrame*/) {}
void PetController::updateDockPeek(double /*dt*/) {}
void PetController::startBalloon(const geo::Platform& /*p*/, double /*x*/) {}
void PetController::updateSurfing(const geo::Platform& /*p*/, double /*dt*/) {}
void PetController::shakeOff(std::string_view /*reason*/, double /*vx*/, double /*vy*/) {}
void PetController::finishArrival() {}
void PetController::climbUp(const Ladder& /*ladder*/) {}
void PetController::startDance(DanceKind /*kind*/, double /*seconds*/) {}
std::optional<std::pair<PetController::WebAnchor, double>> PetController::webAnchors(bool /*midAir*/, double /*fromX*/,
                                                                                      double /*fromY*/, double /*dir*/) {
  return std::nullopt;
}
void PetController::shootWeb(const WebAnchor& /*anchor*/, bool /*midAir*/) {}
bool PetController::wearsTurkey() const { return false; }
void PetController::climbDown(const Ladder& /*ladder*/) {}
bool PetController::climbingBuilt() const { return false; }
void PetController::letGoOfLadder() {}
void PetController::popBalloon(FallCause /*cause*/) {}
void PetController::letGoOfWeb(bool /*webGone*/) {}
void PetController::arrive(std::uint8_t /*cause*/, std::optional<DisplayDesktops> /*display*/) {}
void PetController::updateCobwebThrow(double /*dt*/) {}
void PetController::updateShoppingPush(const geo::Platform& /*p*/, double /*dt*/) {}
void PetController::updateCostumeChange(double /*dt*/) {}
void PetController::updateGag(double /*dt*/) {}
void PetController::updateFishing(double /*dt*/) {}
void PetController::updateSkating(const geo::Platform& /*p*/, double /*dt*/) {}

// ---- steps of the frame and of start whose features are not built yet ----
// Each does nothing or answers false, so the frame runs on as if the feature
// had nothing to do this frame.

void PetController::sampleLoad() {}
bool PetController::focusGoesHome() const { return false; }
void PetController::startFocusExit() {}
void PetController::slipAway() {}
bool PetController::walkOutForFocus() { return false; }
void PetController::focusChanged(bool /*goesHome*/) {}
void PetController::watchFocus() {}
void PetController::comeBack(bool /*forTimer*/) {}
void PetController::spaceChanged() {}
bool PetController::updateFollowing(double /*dt*/) { return false; }
bool PetController::watchDesktopSlide(double /*dt*/) { return false; }
bool PetController::checkFullScreen() { return false; }
void PetController::updateWind(double /*dt*/) {}
void PetController::updateEnergy(double /*dt*/) {}
void PetController::updateHeat(double /*dt*/) {}
void PetController::checkRide() {}
void PetController::rideDraggedWindow() {}
void PetController::watchBanners(double /*dt*/) {}
void PetController::watchFriendName(double /*dt*/) {}
void PetController::rememberKnownName() {}
void PetController::updateClimbing(double /*dt*/) {}
void PetController::updateFloating(double /*dt*/) {}
void PetController::updateSwinging(double /*dt*/) {}
void PetController::updateTravel(double /*dt*/) {}
void PetController::updatePointerGags(double /*dt*/) {}
void PetController::stopFishing(bool /*interruption*/) {}
void PetController::holdOffCobwebs(double /*seconds*/) {}
void PetController::interruptChange() {}
bool PetController::gagRunning() const { return false; }
bool PetController::gagNeedsTrickOrTreatTime() const { return false; }
bool PetController::wearsNoOutfit() const { return true; }
void PetController::endGag(bool /*interruption*/) {}
void PetController::updateKnifeJab(double /*dt*/) {}
void PetController::updateCandy(double /*dt*/) {}
void PetController::checkShoppingOuting(double /*dt*/) {}
void PetController::updateLooseGifts(double /*dt*/) {}
void PetController::updateDoorbuster() {}
void PetController::stepPokeShaker() {}
void PetController::updateHolidayProps(double /*dt*/) {}
void PetController::updateCobwebs(double /*dt*/) {}
void PetController::putAwayShoppingProps() {}
void PetController::giveTreat(double /*atX*/, double /*atY*/) {}
SeasonPhase PetController::seasonPhase(bool /*thanksgiving*/, double /*wallDate*/) const { return SeasonPhase::off; }

}  // namespace mossbit
