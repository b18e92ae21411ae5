/*
 * Passes each call made through the activity port on to the controller that comes with it, so the
 * work and its state stay in that controller. Syncing the shopping windows takes three of its
 * methods. The frame of an activity goes another way: the controller's present state picks a row
 * from the activity table, and that row's update runs.
 */
#include "activities/activity_book.h"

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

class ActivityBook final : public ActivityPort {
 public:
  // Cheap to call every frame: the controller returns at once until more than 0.25 seconds have
  // passed since its last poll.
  void checkTimers(PetController& pet) override { pet.checkTimers(); }
  void updateAlarm(PetController& pet, double dt) override { pet.updateAlarm(dt); }
  void watchGagPointer(PetController& pet, Point pointer, double speed, double dt) override {
    pet.watchGagPointer(pointer, speed, dt);
  }
  void interruptChange(PetController& pet) override { pet.interruptChange(); }
  void endGag(PetController& pet, bool interrupted) override { pet.endGag(interrupted); }
  void updateKnifeJab(PetController& pet, double dt) override { pet.updateKnifeJab(dt); }
  void updateCandy(PetController& pet, double dt) override { pet.updateCandy(dt); }
  void stepPokeShaker(PetController& pet) override { pet.stepPokeShaker(); }
  void updateHolidayProps(PetController& pet, double dt) override { pet.updateHolidayProps(dt); }
  PetView::Costume currentCostume(const PetController& pet) override { return pet.currentCostume(); }
  void syncChangingScreen(PetController& pet) override { pet.syncChangingScreen(); }
  void syncCandyWindows(PetController& pet) override { pet.syncCandyWindows(); }
  void syncShoppingWindows(PetController& pet) override {
    pet.syncCartWindow();
    pet.syncGiftWindows();
    pet.syncReceiptWindow();
  }
  void updateShoppingPush(PetController& pet, const geo::Platform& p, double dt) override {
    pet.updateShoppingPush(p, dt);
  }
  void checkShoppingOuting(PetController& pet, double dt) override { pet.checkShoppingOuting(dt); }
  void updateLooseGifts(PetController& pet, double dt) override { pet.updateLooseGifts(dt); }
  void updateDoorbuster(PetController& pet) override { pet.updateDoorbuster(); }
  void putAwayShoppingProps(PetController& pet) override { pet.putAwayShoppingProps(); }
  void actAlarm(PetController& pet, const geo::Platform& p, double dt) override { pet.updateAlarmAct(p, dt); }
  void walkUnderAlarmWindow(PetController& pet, const geo::Platform& p, double dt) override {
    pet.walkUnderAlarmWindow(p, dt);
  }
  void decideNext(PetController& pet, const geo::Platform& p) override { pet.decideNextActivity(p); }
  // False means that no row drives the present state and nothing was done. The state is read once,
  // before the update, so an update that changes it still counts as handled, and the new state's
  // row has its first turn at the next call.
  bool updateActivity(PetController& pet, const geo::Platform& p, double dt) override {
    const ActivityRow* row = activityRowFor(pet.state);
    if (!row) return false;
    row->update(pet, p, dt);
    return true;
  }
  void sitDown(PetController& pet) override { pet.sitDown(); }
  void updateCostumeChange(PetController& pet, double dt) override { pet.updateCostumeChange(dt); }
  void updateGag(PetController& pet, double dt) override { pet.updateGag(dt); }
  void giveTreat(PetController& pet, Point at) override { pet.giveTreat(at); }
  std::optional<double> walkTarget(const PetController& pet, const geo::Platform& p) override {
    return pet.walkTarget(p);
  }
  // The controller's answer, whether he hit the window, is dropped here; on a hit his height and
  // speed have already been changed by then.
  void alarmHeadButt(PetController& pet) override { pet.alarmHeadButt(); }
  void alarmLanding(PetController& pet, std::uint32_t windowID) override { pet.alarmLanding(windowID); }
  // Only the first call for an alarm counts: it marks the alarm acknowledged, and later calls
  // return early.
  void stopAlarm(PetController& pet, std::string_view reason) override { pet.stopAlarm(reason); }
  void watchTimersWhileOff(PetController& pet, bool off) override { pet.watchTimersWhileOff(off); }
};

}  // namespace

ActivityPort& activityBook() {
  // Built on the first call, so it can be used even while other files' statics are being
  // initialised.
  static ActivityBook book;
  return book;
}

}  // namespace mossbit
