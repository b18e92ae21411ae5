// Standing: what is under his feet, and the one update every ground state
// shares, which decides who owns the frame.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "creature/pet_controller.h"
#include "creature/ground_text.h"
#include "platform/clock.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

geo::Platform platformOf(const Surface& s, const Span& span) {
  return geo::Platform{s.kind, s.windowID, s.y, span.minX, span.maxX, span.leftBlocked, span.rightBlocked, s.rawMinX};
}

}  // namespace

Support PetController::currentSupport() const {
  Support support;
  if (!standing) return support;
  const double margin = 0.27 * unit();
  for (const auto& s : surfaces) {
    if (!s.isSurfaceOf(*standing)) continue;
    for (const auto& span : s.spans) {
      if (x >= span.minX - margin && x <= span.maxX + margin) {
        support.kind = Support::Kind::visible;
        support.platform = platformOf(s, span);
        return support;
      }
    }
    if (x >= s.rawMinX - margin && x <= s.rawMaxX + margin) {
      support.kind = Support::Kind::occluded;
      support.surface = &s;
      return support;
    }
  }
  return support;
}

bool PetController::isBehindDock(const geo::Platform& p) const {
  if (p.kind != geo::Platform::Kind::ground || !tracker->dock) return false;
  const Rect& dock = tracker->dock->frame;
  if (!(std::abs(dock.minY() - p.y) < 40)) return false;
  const double m = 0.45 * unit();
  return x > dock.minX() - m && x < dock.maxX() + m;
}

void PetController::goIdle(double seconds) {
  if (state != State::idle) log("idle for " + text::fixed(seconds, 1) + "s");
  state = State::idle;
  nextDecisionIn = seconds;
}

double PetController::restTime() {
  const double u = sys.random->nextClosed01();
  return 0.6 * std::pow(10.0, u) * (trait("trait_laziness") + 0.5);
}

void PetController::updateGround(double dt) {
  const Support support = currentSupport();
  if (support.kind == Support::Kind::occluded) {
    handleOccludedSupport(*support.surface, dt);
    return;
  }
  escapeReplanIn = 0;  // the next time he is hidden, he plans at once
  if (support.kind == Support::Kind::none) {
    if (state == State::surfing) {
      shakeOff("carried off the end", std::clamp(rideV.x * 0.4 + surfSlip, -900.0, 900.0), 0);
      return;
    }
    if (standing && standing->kind == geo::Platform::Kind::window) {
      if (!trackedWindow(standing->windowID)) grudge = true;
    }
    startFall(FallCause::lost, 0);
    return;
  }

  const geo::Platform platform_ = support.platform;
  standing = platform_;
  switch (platform_.kind) {
    case geo::Platform::Kind::ground: depth = Depth::behindAll(); break;
    case geo::Platform::Kind::dock: depth = Depth::front(); break;
    case geo::Platform::Kind::window: depth = Depth::onWindow(platform_.windowID); break;
  }
  if (holdDepth) {
    if (isBodyCovered()) {
      depth = *holdDepth;
    } else {
      holdDepth.reset();
      log("clear of the window, normal depth again");
    }
  }
  if (platform_.kind != geo::Platform::Kind::window && alarmFrontWindow) depth = Depth::onWindow(*alarmFrontWindow);

  if (alarmRinging()) {
    updateAlarmAct(platform_, dt);
    return;
  }

  recordVisit(platform_);
  nextDecisionIn -= dt;
  goalReplanIn -= dt;

  if (goal) {
    switch (state) {
      case State::sitting:
      case State::napping:
      case State::watching:
        log("interrupted by goal");
        state = State::idle;
        sitTargetX.reset();
        pursueGoal(platform_, dt);
        return;
      case State::skating:
        log("skate interrupted by goal");
        board = lift = boardTilt = boardFlip = push = 0;
        state = State::idle;
        sitTargetX.reset();
        pursueGoal(platform_, dt);
        return;
      case State::surfing: updateSurfing(platform_, dt); return;
      case State::tumbling: updateTumbling(platform_, dt); return;
      case State::dockPeeking:
        // A goal that comes during a peek over the Dock: he drops back to the
        // ground first, as the end of the peek would, so that he never walks
        // or plans jumps from the peek's height.
        y = dockPeekBaseY;
        dockHands = 0;
        if (arrivalPending) {
          arrivalPending = false;
          finishArrival();
        }
        state = State::walking;
        sitTargetX.reset();
        pursueGoal(platform_, dt);
        return;
      case State::idle:
      case State::walking:
        sitTargetX.reset();
        pursueGoal(platform_, dt);
        return;
      case State::peeking:
        sitTargetX.reset();
        updatePeeking(platform_, dt);
        return;
      default: return;
    }
  }

  switch (state) {
    case State::idle: updateIdle(platform_, dt); return;
    case State::walking: updateWalking(platform_, dt); return;
    case State::peeking: updatePeeking(platform_, dt); return;
    case State::dockPeeking: updateDockPeek(dt); return;
    case State::sitting:
      legSwing += 2.2 * dt;
      if (fishing) {
        updateFishing(dt);
        return;
      }
      sitTimeLeft -= dt;
      if (sitTimeLeft <= 0) {
        log("stand up");
        goIdle(1);
      }
      return;
    case State::napping: {
      napTimeLeft -= dt;
      napPhase += dt;
      const Point p = sys.pointer->location();
      const double wake = 1.5 * unit(), head = 0.5 * unit();
      if (std::abs(p.x - x) < wake && std::abs(p.y - (y + head)) < wake) {
        log("woken by the pointer");
        startledLeft = 1.2;
        goIdle(1.5);
      } else if (napTimeLeft <= 0) {
        log("wake up");
        moodOverride = PetView::Mood::sleepy;
        moodOverrideLeft = 1.5;
        stretchTimeLeft = 1.2;
        goIdle(1.6);
      }
      return;
    }
    case State::watching: {
      watchTimeLeft -= dt;
      const Point p = sys.pointer->location();
      const Point d{p.x - x, p.y - (y + 0.6 * unit())};
      eyeTarget = Point{std::clamp(d.x / 250, -1.0, 1.0), std::clamp(d.y / 250, -1.0, 1.0)};
      if (std::abs(d.x) > 0.9 * unit()) facing = d.x > 0 ? 1 : -1;
      if (watchTimeLeft <= 0) goIdle(restTime());
      return;
    }
    case State::skating: updateSkating(platform_, dt); return;
    case State::surfing: updateSurfing(platform_, dt); return;
    case State::tumbling: updateTumbling(platform_, dt); return;
    default: return;
  }
}

void PetController::updateIdle(const geo::Platform& p, double dt) {
  if (webThrow) {
    updateCobwebThrow(dt);
    return;
  }
  if (shopping) {
    updateShoppingPush(p, dt);
    return;
  }
  if (change) {
    updateCostumeChange(dt);
    return;
  }
  if (gag) {
    updateGag(dt);
    return;
  }
  if (fanfareTime) {
    if (stretchTimeLeft > 0) stretchTimeLeft -= dt;
    return;
  }
  if (danceTimeLeft <= 0 && stretchTimeLeft <= 0) {
    const double m = 0.45 * unit();
    const double lo = p.minX + (p.leftBlocked ? 0 : m);
    const double hi = p.maxX - (p.rightBlocked ? 0 : m);
    if (hi > lo) {
      const double clamped = std::clamp(x, lo, hi);
      if (std::abs(clamped - x) > 1) {
        log("steps back from the edge");
        escapeTargetX = clamped;
        pace = 0.7;
        state = State::walking;
        return;
      }
    }
  }
  if (stretchTimeLeft > 0) {
    stretchTimeLeft -= dt;
    stretch = std::max(0.0, std::sin(std::numbers::pi * (1 - stretchTimeLeft / 1.2)));
  }
  if (cartPull) nextDecisionIn = std::min(nextDecisionIn, 1.2);
  if (nextDecisionIn <= 0) decideNextActivity(p);
}

void PetController::updateWalking(const geo::Platform& p, double dt) {
  const double tolerance = walkSpeed() * pace * dt + 0.5;
  if (sitTargetX) {
    if (std::abs(*sitTargetX - x) <= tolerance) {
      x = *sitTargetX;
      sitDown();
    } else {
      facing = *sitTargetX > x ? 1 : -1;
      if (!walkStep(p, dt)) sitTargetX.reset();
    }
    return;
  }
  if (swingEdgeX) {
    walkToWebCorner(p, dt);
    return;
  }
  if (prepTargetX) {
    walkUnderAlarmWindow(p, dt);
    return;
  }
  if (escapeTargetX) {
    if (std::abs(*escapeTargetX - x) <= tolerance) {
      x = *escapeTargetX;
      escapeTargetX.reset();
      goIdle(0.5);
    } else {
      facing = *escapeTargetX > x ? 1 : -1;
      if (!walkStep(p, dt)) escapeTargetX.reset();
    }
    return;
  }
  walkTimeLeft -= dt;
  // A plain walk that runs out behind the Dock goes on until he is out.
  if (walkStep(p, dt) && walkTimeLeft <= 0 && !isBehindDock(p)) goIdle(restTime());
}

void PetController::updatePeeking(const geo::Platform& p, double dt) {
  peekTimeLeft -= dt;
  eyeTarget = Point{0.4 * facing, -0.9};
  if (peekTimeLeft <= 0) followPeekPlan(p);
}

}  // namespace mossbit
