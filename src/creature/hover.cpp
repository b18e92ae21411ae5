// The pointer and him: where his panel takes the mouse, the pointer resting
// on him (after half a second he goes cross-eyed at it), whether it is near
// his head, and the startle when it jabs at him.

#include <algorithm>
#include <cmath>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/panels.h"
#include "platform/pointer.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

void PetController::updateHover() {
  if (state != State::dragged) {
    const Point p = sys.pointer->location();
    // His hit box lies within his panel: a pointer off the panel is off him.
    bool over = panel->frame().contains(p) && hitBox().contains(p);
    // A window in front of him (or the Dock over him) is what the pointer is on.
    if (over) {
      for (const TrackedWindow& w : windowsInFront()) {
        if (w.frame.contains(p)) {
          over = false;
          break;
        }
      }
      if (over && dockCutsHim() && tracker->dock->frame.contains(p)) over = false;
    }
    if (over) {
      const double now = sys.clock->now();
      if (!look.hoverSince) look.hoverSince = now;
      const bool staring = now - *look.hoverSince >= LookState::hoverStareDelay;
      if (staring != look.hoverStaring) {
        look.hoverStaring = staring;
        if (staring) log("cross-eyed at the pointer");
      }
    } else {
      look.hoverSince.reset();
      look.hoverStaring = false;
    }
  }
  // Where his panel takes the mouse: his hit box less what hides him.
  syncInputRegion();
}

bool PetController::isPointerNearHead(double radius) const {
  const Point p = sys.pointer->location();
  return std::abs(p.x - x) < radius && std::abs(p.y - (y + 0.5 * unit())) < radius;
}

void PetController::updatePointerGags(double dt) {
  const Point p = sys.pointer->location();
  const Point last = hover.lastPointer;
  const double speed = (p - last).length() / std::max(dt, 0.001);
  hover.lastPointer = p;
  activities.watchGagPointer(*this, p, speed, dt);

  // A jab: the pointer darting at his head, more than 5 points nearer it
  // than at the last frame and within three units of it.
  hover.startleCooldown -= dt;
  if (!(speed > 1200) || hover.startleCooldown > 0) return;
  if (!isGroundState(state) || state == State::napping || state == State::surfing || state == State::tumbling) return;
  if (alarm.alarm || alarm.prepTimerID || fanfare.fanfareTime || wardrobe.change || gags.gag.has_value()) return;
  const double u = unit();
  const Point head{x, y + 0.5 * u};
  const double dist = (p - head).length();
  if (dist < 3 * u && dist < (last - head).length() - 5) startle(p);
}

void PetController::startle(Point pointer) {
  const double px = pointer.x;
  const double s = unit() / 44;
  const double inset = units(0.27);
  hover.startleCooldown = 4;
  // Peeking over the Dock, he drops back to the ground first, as a goal
  // makes him do: no hop, flinch or stare from the peek's height, and an
  // entrance from behind the Dock is finished.
  if (state == State::dockPeeking) endDockPeek();
  // Whether x + offset stays on his platform, clear of both ends.
  const auto roomFor = [&](double offset) {
    if (!ground.standing) return false;
    const double to = x + offset;
    return ground.standing->minX + inset <= to && to <= ground.standing->maxX - inset;
  };
  const auto leapBack = [&](double leapVx, double leapVy) {
    becomeAirborne(FallCause::planned);
    flight.ignoredPlatform.reset();
    flight.chuteAllowed = false;
    flight.watchAfterLanding = true;
    vx = leapVx;
    vy = leapVy;
    look.stretch = 0.5;
  };
  const auto watchFor = [&](double seconds) {
    state = State::watching;
    ground.watchTimeLeft = seconds;
  };

  if (wardrobe.outfit.kind == Outfit::Kind::slasher && !gags.gag.has_value()) {
    facing = px >= x ? 1 : -1;
    wardrobe.propSide = facing;
    gags.jabTime = 0.001;
    if (settings.holidayProps()) {
      log("startled: a jab, not a flinch");
      watchFor(2.5);
    } else if (roomFor(facing * 0.8 * bodyWidth())) {
      log("startled: a lunge at it");
      leapBack(facing * 140 * s, 210 * s);
    } else {
      log("startled: no room to lunge, a stare");
      look.stretch = 0.45;
      watchFor(2.5);
    }
    return;
  }

  look.startledLeft = 1.3;
  if (fishing.fishing) {
    log("startled, but hangs on to his rod");
    look.squash = 0.45;
    return;
  }
  const double away = px > x ? -1 : 1;
  facing = -away;
  if (roomFor(away * units(1.08))) {
    log("startled, hop back");
    leapBack(away * 160 * s, 260 * s);
  } else {
    log("startled, flinch");
    look.squash = 0.5;
    watchFor(3);
  }
}

}  // namespace mossbit
