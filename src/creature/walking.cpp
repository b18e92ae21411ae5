// Walking: the one step every walker takes, and what a ground walker does on
// reaching the Dock.

#include <algorithm>
#include <cmath>

#include "creature/pet_controller.h"
#include "creature/ground_text.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

// Returns true only when he has moved by a plain step; false means a hop, a turn, a peek or the
// platform's end took its place.
bool PetController::walkStep(const geo::Platform& p, double dt) {
  // Wind slows him when it blows against facing: windNow 1 with facing -1 gives 0.65. The floor of
  // 0.5 keeps him moving forwards in stronger wind.
  const double wind = std::max(0.5, 1 + body.windNow * facing * 0.35);
  const double newX = x + walkSpeed() * pace * facing * wind * dt;

  if (p.kind == geo::Platform::Kind::ground && tracker->dock &&
      std::abs(tracker->dock->frame.minY() - p.y) < 40) {
    const Rect dock = tracker->dock->frame;
    const double m = 0.45 * unit();
    // The trigger line lies 0.45 units outside the Dock. Testing the old x strictly and newX
    // inclusively fires on the one step that reaches or crosses it, however long dt is.
    if (facing > 0 && x < dock.minX() - m && dock.minX() - m <= newX) {
      if (travelByDock(dock.minX(), dock)) return false;
    } else if (facing < 0 && newX <= dock.maxX() + m && dock.maxX() + m < x) {
      if (travelByDock(dock.maxX(), dock)) return false;
    }
    if (dockPeek.dockPeekX) {
      const double peek = *dockPeek.dockPeekX;
      if ((facing > 0 && peek > x && newX >= peek) || (facing < 0 && peek < x && newX <= peek)) {
        x = peek;
        startDockPeek(dock);
        return false;
      }
    }
  }

  // On a wide platform the wall stop takes 0.405 units off each blocked end, leaving over 0.54
  // units to walk. An open end instead lets him go 0.225 units past it.
  const double s = (p.maxX - p.minX) > 1.35 * unit() ? 0.405 * unit() : 0;
  const double toe = 0.225 * unit();
  const double lo = p.leftBlocked ? p.minX + s : p.minX - toe;
  const double hi = p.rightBlocked ? p.maxX - s : p.maxX + toe;
  if (newX < lo || newX > hi) {
    // lo < hi: a wall stop only applies to a platform wider than 1.35 units.
    x = std::clamp(x, lo, hi);
    decideAtEdge(p);
    return false;
  }
  x = newX;
  ground.walkPhase += dt * 12 * speedFactor() * pace;
  return true;
}

bool PetController::travelByDock(double edgeX, const Rect& dockFrame) {
  // Behind a Dock with no way round it he would find no end to come out at.
  const bool sneak = settings.sneakBehindDock() && !dockHasNoWayRound();
  bool hopUp;
  if (goals.goal) {
    hopUp = goals.goal->key.kind == geo::Platform::Kind::dock || !sneak || sys.random->next01() < 0.35;
  } else {
    // Without sneak both branches give true, so the turn further down is reached only when
    // landingPlatform finds nothing.
    hopUp = !sneak || sys.random->next01() < 0.3 + 0.3 * trait(Trait::jumpiness);
  }
  if (hopUp) {
    if (auto plan = landingPlatform(edgeX)) {
      log("hop onto the Dock");
      launchJump(*plan);
      return true;
    }
  }
  if (!sneak) {
    facing = -facing;
    return true;
  }
  const double w = 1.35 * unit();
  // The width test leaves more than 0.9 units to draw the peek spot from. The chance is 0.55
  // without a goal and 0.5 * 0.55 = 0.275 with one.
  if ((!goals.goal || sys.random->next01() < 0.5) && dockFrame.width() > 2 * w + 0.9 * unit() &&
      sys.random->next01() < 0.55) {
    dockPeek.dockPeekX = sys.random->uniform(dockFrame.minX() + w, dockFrame.maxX() - w);
    log("sneak behind the Dock, peek at " + text::whole(*dockPeek.dockPeekX));
    return false;
  }
  // Drops a spot from an earlier pass, which walkStep would otherwise still stop at.
  dockPeek.dockPeekX.reset();
  log("sneak behind the Dock");
  return false;
}

}  // namespace mossbit
