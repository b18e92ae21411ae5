// Climbing the sides of other windows: up a side and round the top corner
// onto the window's top, or over the corner and down a side to hop off near
// its foot. The window may move while he climbs; he goes with it, and lets
// go when the side is gone.

#include <cmath>
#include <numbers>
#include <string>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

constexpr double kPi = std::numbers::pi;

const char* sideName(Ladder::Side s) { return s == Ladder::Side::left ? "left" : "right"; }

// Facing on a ladder is toward the window.
double towardWindow(const Ladder& l) { return l.side == Ladder::Side::left ? 1 : -1; }

// On a side, whether going up or down: off his footing, with nothing left
// of the flight or walk he was on.
void takeToTheWall(PetController& pet, const Ladder& l) {
  pet.climb.climbingLadder = l;
  pet.climb.climbLastTop = l.maxY;
  pet.leaveFooting();
  pet.flight.ignoredPlatform.reset();
  pet.flight.ignoredLadder.reset();
  pet.flight.parachuteOpen = false;
}

}  // namespace

void PetController::climbUp(const Ladder& l) {
  log("climb id=" + std::to_string(l.windowID) + " " + sideName(l.side) + " from y=" + text::whole(y) + " to " +
      text::whole(l.maxY));
  occlusion.pendingDepth.reset();
  holdDepth.reset();
  if (ride.flung) {
    ride.flung = false;
    flight.fallCause = FallCause::lost;
  }
  if (web.swung) {
    web.swung = false;
    log("stuck to the wall off a web");
    web.swingsThisOuting = 0;
  }
  takeToTheWall(*this, l);
  x = l.x;
  y = std::min(l.maxY - units(0.5), std::max(y, l.minY));
  vx = vy = 0;
  facing = towardWindow(l);
  climb.cornering = false;
  climb.climbDirection = 1;
  depth = Depth::onWindow(l.windowID);
  state = State::climbing;
  look.squash = 0.3;
}

void PetController::climbDown(const Ladder& l) {
  log("climb down id=" + std::to_string(l.windowID) + " " + sideName(l.side) + " from " + text::whole(l.maxY) + " to " +
      text::whole(l.minY));
  takeToTheWall(*this, l);
  facing = towardWindow(l);
  climb.climbDirection = -1;
  climb.cornering = true;
  climb.cornerPhi = kPi / 2;  // he starts on the top
  x = l.x + facing * bodyWidth();
  y = l.maxY;
  vx = vy = 0;
  depth = Depth::onWindow(l.windowID);
  state = State::climbing;
}

void PetController::updateClimbing(double dt) {
  // 1: the side must still be there.
  const Ladder* L = nullptr;
  if (climb.climbingLadder) {
    for (const Ladder& l : census.ladders) {
      if (l.windowID == climb.climbingLadder->windowID && l.side == climb.climbingLadder->side) {
        L = &l;
        break;
      }
    }
  }
  if (!L) {
    letGoOfLadder();
    return;
  }
  const Ladder ladder = *L;  // the census may change under what follows

  // 2: he goes up and down with the window.
  y += ladder.maxY - climb.climbLastTop;
  climb.climbLastTop = ladder.maxY;
  climb.climbingLadder = ladder;

  const double u = unit();
  const double w = bodyWidth();
  const double speed = climbSpeed();
  const bool up = climb.climbDirection > 0;

  // 3: on the side.
  if (!climb.cornering) {
    x = ladder.x;
    y += speed * climb.climbDirection * dt;
    ground.walkPhase += 10 * dt * speedFactor();
    if (up) {
      if (y < ladder.minY - u) {
        letGoOfLadder();  // the side has moved up past him
        return;
      }
      if (y < ladder.maxY - w) return;
      climb.cornering = true;
      climb.cornerPhi = facing > 0 ? kPi : 0;
    } else {
      if (y <= ladder.minY + units(0.2)) hopOffWall(ladder);
      return;
    }
  }

  // 4: the turn round the top corner, a quarter circle of radius w.
  const Point c{ladder.x + w * facing, ladder.maxY - w};
  climb.cornerPhi -= speed / w * (facing * climb.climbDirection) * dt;
  bool ended = false;
  if (up) {
    // From pi (or 0) toward pi/2.
    if (facing > 0 ? climb.cornerPhi <= kPi / 2 : climb.cornerPhi >= kPi / 2) {
      climb.cornerPhi = kPi / 2;
      ended = true;
    }
  } else {
    const double end = facing > 0 ? kPi : 0;
    if (facing > 0 ? climb.cornerPhi >= end : climb.cornerPhi <= end) {
      climb.cornerPhi = end;
      ended = true;
    }
  }
  x = c.x + std::cos(climb.cornerPhi) * w;
  y = c.y + std::sin(climb.cornerPhi) * w;
  look.roll = look.rollTarget = climb.cornerPhi - kPi / 2;
  ground.walkPhase += 10 * dt * speedFactor();
  if (!ended) return;
  climb.cornering = false;
  if (!up) return;  // down the side from the next frame on

  const double tolerance = units(0.27);
  for (const geo::Platform& p : census.platforms) {
    if (p.kind != geo::Platform::Kind::window || p.windowID != ladder.windowID) continue;
    if (p.minX - tolerance <= x && x <= p.maxX + tolerance) {
      const geo::Platform top = p;  // the lists change when he lands
      land(top);
      look.squash = 0.3;
      return;
    }
  }
  letGoOfLadder();  // no walkable piece of that top where he arrives
}

void PetController::letGoOfLadder() {
  log("let go");
  flight.ignoredLadder = climb.climbingLadder;
  climb.climbingLadder.reset();
  climb.cornering = false;
  ground.standing.reset();
  ride.standingWindowFrame.reset();
  flight.ignoredPlatform.reset();
  flight.aimedLadder.reset();
  flight.plannedLanding.reset();
  flight.fallCause = FallCause::lost;
  flight.chuteAllowed = true;
  flight.peakY = y;
  flight.parachuteOpen = false;
  depth = Depth::front();
  state = State::airborne;
  flight.airTime = 0;
  vx = vy = 0;
}

void PetController::hopOffWall(const Ladder& l) {
  log("hop off the wall");
  const double s = unit() / 44;
  climb.climbingLadder.reset();
  climb.cornering = false;
  x = l.x - 0.5 * facing * bodyWidth();  // half a body away from the wall
  becomeAirborne(FallCause::planned);
  flight.ignoredLadder = l;
  flight.chuteAllowed = false;
  vx = -160 * s * facing;
  vy = 200 * s;
  look.stretch = 0.5;
  facing = -facing;
}

}  // namespace mossbit
