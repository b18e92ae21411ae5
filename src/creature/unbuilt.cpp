// Member functions of the controller that other parts of the program already
// call, for features that are not built yet. Each answers "none" or does
// nothing, so that its callers take their no-result path; each moves to its
// feature's own file when that feature is built.

#include "creature/pet_controller.h"

namespace mossbit {

// ---- shell commands ----

std::optional<PetController::KeepOffTarget> PetController::keepOffTarget() { return std::nullopt; }

void PetController::toggleKeepOff(const std::string& /*bundleID*/, bool /*kept*/) {}

void PetController::bringHome() {}

std::optional<DisplayDesktops> PetController::homeDesktop() const { return std::nullopt; }

// ---- steps of the frame and of start whose features are not built yet ----
// Each does nothing or answers false, so the frame runs on as if the feature
// had nothing to do this frame.

void PetController::checkTimers() {}
void PetController::updateAlarm(double /*dt*/) {}
bool PetController::alarmSet() const { return false; }
void PetController::sampleLoad() {}
bool PetController::focusGoesHome() const { return false; }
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
void PetController::leaveKeptOffWindow(double /*dt*/) {}
void PetController::rereadKeptOffApps() {}
void PetController::checkRide() {}
void PetController::rideDraggedWindow() {}
void PetController::watchBanners(double /*dt*/) {}
void PetController::watchFriendName(double /*dt*/) {}
void PetController::rememberKnownName() {}
void PetController::mouseDown(Point /*at*/) {}
void PetController::mouseDragged(Point /*to*/) {}
void PetController::mouseUp(Point /*at*/) {}
void PetController::updateAirborne(double /*dt*/) {}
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
SeasonPhase PetController::seasonPhase(bool /*thanksgiving*/, double /*wallDate*/) const { return SeasonPhase::off; }

}  // namespace mossbit
