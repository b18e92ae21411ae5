// Peeking over the Dock: from behind it his hands come up on its top edge,
// he rises until his eyes show, looks shiftily about for a few seconds and
// sinks back; a pointer that comes near his face makes him duck at once.

#include <algorithm>
#include <cmath>

#include "creature/pet_controller.h"
#include "platform/pointer.h"
#include "platform/random.h"

namespace mossbit {

namespace {

// (3 - 2t) t^2 with t clamped to 0...1.
double smoothstep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return (3 - 2 * t) * t * t;
}

}  // namespace

void PetController::startDockPeek(const Rect& dockFrame) {
  DockPeekState& d = dockPeek;
  d.dockPeekX.reset();
  d.dockPeekElapsed = 0;
  d.dockPeekHold = sys.random->uniform(2.5, 5);
  d.dockPeekBaseY = y;
  // His feet stop this far under the Dock's top (plus 10), so that his eyes
  // just clear it.
  d.dockPeekTopY = dockFrame.maxY() + 10 - units(0.53);
  d.dockPeekPhase = DockPeekPhase::hands;
  d.dockHands = 0;
  d.shiftyIn = 0;
  look.eyeTarget = Point{1, 0.1};
  state = State::dockPeeking;
  log("peek over the Dock");
}

void PetController::updateDockPeek(double dt) {
  DockPeekState& d = dockPeek;
  d.dockPeekElapsed += dt;
  const double a = d.dockPeekElapsed;
  const double base = d.dockPeekBaseY, top = d.dockPeekTopY;
  const auto next = [&](DockPeekPhase phase) {
    d.dockPeekPhase = phase;
    d.dockPeekElapsed = 0;
  };
  switch (d.dockPeekPhase) {
    case DockPeekPhase::hands:
      y = base;
      d.dockHands = smoothstep(a / 0.6);
      if (a >= 0.6) next(DockPeekPhase::rise);
      return;
    case DockPeekPhase::rise: {
      const double f = smoothstep(a / 1.4);
      y = base + (top - base) * f + (1 - f) * 0.8 * std::sin(18 * a);
      d.dockHands = 1;
      if (a >= 1.4) {
        look.squash = 0.2;
        next(DockPeekPhase::hold);
      }
      return;
    }
    case DockPeekPhase::hold: {
      y = top + std::sin(1.3 * a);
      d.dockHands = 1;
      d.shiftyIn -= dt;
      if (d.shiftyIn <= 0) {
        d.shiftyIn = sys.random->uniform(0.3, 0.8);
        look.eyeTarget.x = look.eyeTarget.x >= 0 ? -1 : 1;
        look.eyeTarget.y = sys.random->uniform(-0.1, 0.3);
      }
      const Point p = sys.pointer->location();
      const double reach = units(2.5);
      if (std::abs(p.x - x) < reach && std::abs(p.y - (y + units(0.5))) < reach) {
        log("caught peeking, duck");
        look.startledLeft = 0.6;
        next(DockPeekPhase::duck);
      } else if (a >= d.dockPeekHold) {
        next(DockPeekPhase::sink);
      }
      return;
    }
    case DockPeekPhase::sink:
      y = top - (top - base) * smoothstep(a / 0.9);
      d.dockHands = 1 - smoothstep((a - 0.6) / 0.3);
      if (a >= 0.9) endDockPeek();
      return;
    case DockPeekPhase::duck:
      y = top - (top - base) * smoothstep(a / 0.22);
      d.dockHands = 0;
      if (a >= 0.22) next(DockPeekPhase::hidden);
      return;
    case DockPeekPhase::hidden:
      y = base;
      if (a >= 1) endDockPeek();
      return;
  }
}

void PetController::endDockPeek() {
  y = dockPeek.dockPeekBaseY;
  dockPeek.dockHands = 0;
  state = State::walking;
  ground.walkTimeLeft = 5;  // he walks on behind the Dock
  if (travel.arrivalPending) {
    travel.arrivalPending = false;
    finishArrival();
  }
}

}  // namespace mossbit
