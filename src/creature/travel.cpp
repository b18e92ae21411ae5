// Travel: the short journeys of the travelling state that bring him onto a
// screen (running or peeking in from an edge, coming down a web strand) or
// take him off it for a Focus; settling at a journey's end, finishing every
// arrival, and going to find the user at the pointer.

#include <algorithm>
#include <cmath>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/pointer.h"
#include "platform/random.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;

constexpr double kApproach = 0.5;   // seconds of the peek's slide into view
constexpr double kDuck = 0.2;       // seconds of ducking back
constexpr double kSkid = 0.45;      // seconds
constexpr double kArrivalMood = 1.6;  // seconds
constexpr double kPant = 1.8;         // seconds

// v^2 (3 - 2v) of v clamped to 0...1.
double smoothStep(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return v * v * (3 - 2 * v);
}

}  // namespace

void PetController::updateTravel(double dt) {
  TravelState& t = travel;
  t.travelTime += dt;
  const double time = t.travelTime;
  const double side = t.travelFrom, edge = t.travelEdge;
  const double u = unit(), W = bodyWidth();
  const double out = edge + 0.9 * W * side;     // just outside the screen
  const double peekX = edge + 0.1 * W * side;   // the body mostly outside, the face showing

  const auto runStep = [&] {
    t.travelRoll += (0 - t.travelRoll) * std::min(8 * dt, 1.0);
    x += t.travelSpeed * -side * dt;
    ground.walkPhase += dt * 12 * std::min(t.travelSpeed / (75 * u / 44), 2.5);
  };

  switch (t.travelPhase) {
    case TravelPhase::approach: {
      const double k = smoothStep(2 * time);
      x = out + (peekX - out) * k;
      t.travelRoll = 0.35 * side * k;
      if (time >= kApproach) {
        t.travelPhase = TravelPhase::look;
        t.travelTime = 0;
        t.travelHold = sys.random->uniform(1, 2.2);
        dockPeek.shiftyIn = 0;
      }
      break;
    }
    case TravelPhase::look: {
      dockPeek.shiftyIn -= dt;
      if (dockPeek.shiftyIn <= 0) {
        dockPeek.shiftyIn = sys.random->uniform(0.3, 0.7);
        // His eyes dart from side to side.
        const double gx = look.eyeTarget.x >= 0 ? -1 : 1;
        look.eyeTarget = {gx, sys.random->uniform(-0.2, 0.3)};
      }
      if (t.travelDucks == 0 && isPointerNearHead(2.5 * u)) {
        log("spotted round the edge, duck back");
        look.startledLeft = 0.5;
        t.travelDucks += 1;
        t.travelPhase = TravelPhase::duck;
        t.travelTime = 0;
        break;
      }
      if (time >= t.travelHold) {
        const bool dash = sys.random->uniform(0, 1) < 0.3 + 0.4 * trait(Trait::jumpiness);
        t.travelSpeed = u / 44 * (dash ? 300 : 80) * speedFactor();
        t.travelPhase = TravelPhase::run;
        t.travelTime = 0;
      }
      break;
    }
    case TravelPhase::duck: {
      const double v = smoothStep(time / kDuck);
      x = peekX + (out - peekX) * v;
      t.travelRoll = (1 - v) * 0.35 * side;
      if (time >= kDuck) {
        t.travelPhase = TravelPhase::hide;
        t.travelTime = 0;
        t.travelHold = sys.random->uniform(1, 2);
      }
      break;
    }
    case TravelPhase::hide:
      x = out;
      if (time >= t.travelHold) {
        t.travelPhase = TravelPhase::approach;
        t.travelTime = 0;
      }
      break;
    case TravelPhase::run:
      runStep();
      if ((x - t.travelStopX) * -side >= 0) {
        if (t.travelSpeed > u / 44 * 150) {
          look.squash = 0.3;
          t.travelPhase = TravelPhase::skid;
          t.travelTime = 0;
        } else {
          settleAfterTravel();
        }
      }
      break;
    case TravelPhase::skid: {
      const double e = std::max(1 - time / kSkid, 0.0);
      x += -side * t.travelSpeed * e * 0.6 * dt;
      t.travelLean = -0.3 * side * e;
      if (time >= kSkid) settleAfterTravel();
      break;
    }
    case TravelPhase::descend: {
      const double L = u / 44 * 150;
      t.travelSpeed = std::min(t.travelSpeed + 2.5 * L * dt, L);
      // Near the end at most three times the height left per second, but
      // never slower than 25 points per second.
      y -= std::min(std::max(3 * (y - t.travelDropTo), 25.0), t.travelSpeed) * dt;
      t.travelRoll = 0.05 * std::sin(2.3 * time);
      look.legSwing += 2 * dt;
      if (y <= t.travelDropTo + 0.5) {
        y = t.travelDropTo;
        // The surface he was let down to may have gone meanwhile (its window
        // closed or moved, the screens changed): then the strand is let go
        // and he falls to whatever is there now.
        const geo::Platform* landing = nullptr;
        if (t.travelLanding && std::abs(t.travelLanding->y - t.travelDropTo) <= 1) {
          for (const geo::Platform& p : census.visiblePlatforms)
            if (p.kind == t.travelLanding->kind && p.windowID == t.travelLanding->windowID &&
                std::abs(p.y - t.travelLanding->y) <= 1 && x >= p.minX && x <= p.maxX)
              landing = &p;
          if (!landing) {
            t.arrivalPending = true;
            letGoOfWeb(true);
            break;
          }
        }
        if (landing) {
          log(std::string("down the strand onto ") + platformKindName(landing->kind));
          t.arrivalPending = true;
          const geo::Platform onto = *landing;
          letGoOfWeb(false);
          land(onto);
        } else {
          t.travelPhase = TravelPhase::dangle;
          t.travelTime = 0;
          t.travelHold = sys.random->uniform(0.9, 1.8);
          dockPeek.shiftyIn = 0;
        }
      }
      break;
    }
    case TravelPhase::dangle:
      t.travelRoll = 0.05 * std::sin(2.3 * time);
      dockPeek.shiftyIn -= dt;
      if (dockPeek.shiftyIn <= 0) {
        dockPeek.shiftyIn = sys.random->uniform(0.35, 0.7);
        look.eyeTarget = {look.eyeTarget.x >= 0 ? -0.8 : 0.8, -0.5};
      }
      if (time >= t.travelHold) {
        vx = vy = 0;
        t.arrivalPending = true;
        letGoOfWeb(false);
        flight.chuteAllowed = sys.random->uniform(0, 1) < 1 - 0.7 * trait(Trait::bravery);
      }
      break;
    case TravelPhase::exit:
      x += side * t.travelSpeed * dt;
      ground.walkPhase += dt * 12 * std::min(t.travelSpeed / (75 * u / 44), 2.5);
      if ((x - edge) * side > W) goHome();
      break;
  }
}

void PetController::settleAfterTravel() {
  travel.travelLean = travel.travelRoll = 0;
  const double tolerance = units(0.27);
  for (const geo::Platform& p : census.platforms) {
    if (p.kind != Kind::ground || std::abs(p.y - y) > 1) continue;
    if (x < p.minX - tolerance || x > p.maxX + tolerance) continue;
    ground.standing = p;
    ride.standingWindowFrame.reset();
    depth = Depth::behindAll();
    goIdle(sys.random->uniform(0.8, 1.8));
    finishArrival();
    return;
  }
  // No ground where he stopped: put back on his widest platform, the
  // arrival left unfinished.
  resetOntoSurface();
}

void PetController::finishArrival() {
  log(std::string("arrived, ") + PetView::moodName(travel.arrivalMood));
  if (travel.travelSeeksPointer) goFindUser();
  travel.travelSeeksPointer = false;
  showMood(travel.arrivalMood, kArrivalMood);
  if (travel.arrivalMood == PetView::Mood::bored) travel.pantLeft = kPant;
  const Point pointer = sys.pointer->location();
  look.eyeTarget = {pointer.x > x ? 0.8 : -0.8, pointer.y > y + unit() ? 0.5 : -0.2};
  // The windows he now sees are not new to him.
  spaces.spaceJustChanged = true;
}

void PetController::goFindUser() {
  if (alarmSet() || alarm.prepTimerID) return;
  const double u = unit(), W = bodyWidth();
  const Point pointer = sys.pointer->location();
  const geo::Platform* best = nullptr;
  for (const geo::Platform& p : census.visiblePlatforms) {
    if (p.maxX - p.minX < W || p.y > pointer.y + 1) continue;
    if (pointer.x < p.minX - 0.45 * u || pointer.x > p.maxX + 0.45 * u) continue;
    if (!best || p.y > best->y) best = &p;
  }
  if (!best) return;
  const double lo = best->minX + 0.45 * u, hi = best->maxX - 0.45 * u;
  const double tx = lo <= hi ? std::clamp(pointer.x, lo, hi) : (best->minX + best->maxX) / 2;
  if (std::abs(tx - x) > units(1.8) || std::abs(best->y - y) > 10) {
    log("off to find you");
    const geo::Platform target = *best;  // setGoal may not outlive the census's list
    setGoal(target, tx);
    if (goals.goal) goals.goal->toYou = true;
  }
}

}  // namespace mossbit
