#pragma once
// The activities as the creature sees them: what his frames, his feet, his
// flights and his shell ask of the chooser, the activities and the alarm,
// which live in activities/ and build on the controller. The controller is
// given one at creation (activities/activity_book.h makes it).

#include <cstdint>
#include <optional>
#include <string_view>

#include "drawing/look/pet_view.h"
#include "platform/geometry.h"
#include "sensing/walkable_geometry.h"

namespace mossbit {

class PetController;

class ActivityPort {
 public:
  virtual ~ActivityPort() = default;

  // ---- steps of the frame
  // Polls the timer store and fires the due timers.
  virtual void checkTimers(PetController& pet) = 0;
  // The alarm's own clock: sounds, giving up, clearing after a stop.
  virtual void updateAlarm(PetController& pet, double dt) = 0;
  // The pointer watch of the costume gags (trick-or-treat, the stalk), given
  // where the pointer is and how fast it moves.
  virtual void watchGagPointer(PetController& pet, Point pointer, double speed, double dt) = 0;
  // A wardrobe change or a gag cut short when his state no longer allows it.
  virtual void interruptChange(PetController& pet) = 0;
  virtual void endGag(PetController& pet, bool interrupted) = 0;
  // The props of the seasons, in the frame's order: the knife jab, the
  // candy, the poked window's shaker, the costume's poses.
  virtual void updateKnifeJab(PetController& pet, double dt) = 0;
  virtual void updateCandy(PetController& pet, double dt) = 0;
  virtual void stepPokeShaker(PetController& pet) = 0;
  virtual void updateHolidayProps(PetController& pet, double dt) = 0;
  // The shopping outing's own steps: the push step of an idle frame while
  // an outing is on; the cart, the loose presents and the doorbuster after
  // the state's update; and putting every shopping prop away.
  virtual void updateShoppingPush(PetController& pet, const geo::Platform& p, double dt) = 0;
  virtual void checkShoppingOuting(PetController& pet, double dt) = 0;
  virtual void updateLooseGifts(PetController& pet, double dt) = 0;
  virtual void updateDoorbuster(PetController& pet) = 0;
  virtual void putAwayShoppingProps(PetController& pet) = 0;
  // The costume of this frame's look.
  virtual PetView::Costume currentCostume(const PetController& pet) = 0;
  // The prop panels placed after his own: the changing screen, the candy.
  virtual void syncChangingScreen(PetController& pet) = 0;
  virtual void syncCandyWindows(PetController& pet) = 0;
  // The cart, the loose presents and the receipt, in that order.
  virtual void syncShoppingWindows(PetController& pet) = 0;

  // ---- his feet
  // A ground frame while the alarm rings: the alarm acts it out.
  virtual void actAlarm(PetController& pet, const geo::Platform& p, double dt) = 0;
  // A walk to the spot under the window to head-butt when the timer rings.
  virtual void walkUnderAlarmWindow(PetController& pet, const geo::Platform& p, double dt) = 0;
  // He stands idle and his rest is over: what next.
  virtual void decideNext(PetController& pet, const geo::Platform& p) = 0;
  // A frame in a state an activity keeps him in (sitting, napping ...);
  // false when no activity owns his state.
  virtual bool updateActivity(PetController& pet, const geo::Platform& p, double dt) = 0;
  // He has reached a seat (a chosen sit, a peek that ends in sitting).
  virtual void sitDown(PetController& pet) = 0;
  // An idle frame owned by a wardrobe change or by a gag.
  virtual void updateCostumeChange(PetController& pet, double dt) = 0;
  virtual void updateGag(PetController& pet, double dt) = 0;
  // Where on `p` he would settle to do something: his x kept clear of both
  // ends; none on the ground or on a platform too narrow.
  virtual std::optional<double> walkTarget(const PetController& pet, const geo::Platform& p) = 0;

  // ---- his flights
  // Rising into the underside of the window the alarm head-butts.
  virtual void alarmHeadButt(PetController& pet) = 0;
  // Landing on a window's top while the alarm rings.
  virtual void alarmLanding(PetController& pet, std::uint32_t windowID) = 0;

  // ---- the pointer
  // A click on him while he holds out his pail.
  virtual void giveTreat(PetController& pet, Point at) = 0;

  // ---- the shell and the switch
  virtual void stopAlarm(PetController& pet, std::string_view reason) = 0;
  // Switched off there are no frames: the timers are watched by a slow timer.
  virtual void watchTimersWhileOff(PetController& pet, bool off) = 0;
};

}  // namespace mossbit
