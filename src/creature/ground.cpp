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

// Takes the extent from the visible span but the left end of the whole surface from rawMinX, so
// that SurfaceKey::of gives every span of one surface the same key.
geo::Platform platformOf(const Surface& s, const Span& span) {
  return geo::Platform{s.kind, s.windowID, s.y, span.minX, span.maxX, span.leftBlocked, span.rightBlocked, s.rawMinX};
}

}  // namespace

// Looks for the remembered platform in the present census and tells three cases apart: on a
// visible span, on a part that is covered, or on nothing. Spans are tried before the full extent,
// so visible wins where both fit.
Support PetController::currentSupport() const {
  Support support;
  if (!ground.standing) return support;
  const double margin = 0.27 * unit();
  for (const auto& s : census.surfaces) {
    if (!s.isSurfaceOf(*ground.standing)) continue;
    for (const auto& span : s.spans) {
      if (x >= span.minX - margin && x <= span.maxX + margin) {
        support.kind = Support::Kind::visible;
        support.platform = platformOf(s, span);
        return support;
      }
    }
    if (x >= s.rawMinX - margin && x <= s.rawMaxX + margin) {
      support.kind = Support::Kind::occluded;
      // Points into the census, so it holds only until the surfaces are rebuilt; the callers here
      // use it within the same frame.
      support.surface = &s;
      return support;
    }
  }
  return support;
}

// True only on the ground, with the Dock's lower edge within 40 points of it and his x between the
// Dock's ends, widened by a margin for his body.
bool PetController::isBehindDock(const geo::Platform& p) const {
  if (p.kind != geo::Platform::Kind::ground || !tracker->dock) return false;
  const Rect& dock = tracker->dock->frame;
  if (!(std::abs(dock.minY() - p.y) < 40)) return false;
  const double m = 0.45 * unit();
  return x > dock.minX() - m && x < dock.maxX() + m;
}

// Tests that there is a Dock first, so a true answer also tells the callers that tracker->dock may
// be read.
bool PetController::dockHasNoWayRound() const { return tracker->dock && hasNoWayRound(*tracker->dock, bodyWidth()); }

// Gets him out from behind a Dock he can't walk around by jumping onto its top. True means the
// frame is used up, either by the remaining rest or by the jump, and updateGround stops there.
bool PetController::getOverDock(const Support& support, double dt) {
  // A peek, a tumble and a ride finish first.
  if (state == State::dockPeeking || state == State::tumbling || state == State::surfing) return false;
  geo::Platform under;
  if (support.kind == Support::Kind::visible) {
    under = support.platform;
  } else if (support.kind == Support::Kind::occluded) {
    const Surface& s = *support.surface;
    // Covered ground has no visible span, so the surface's full extent stands in, with both ends
    // marked as blocked.
    under = platformOf(s, Span{s.rawMinX, s.rawMaxX, true, true});
  } else {
    return false;
  }
  if (!dockHasNoWayRound()) return false;
  if (under.kind == geo::Platform::Kind::window) {
    // A window top that went down behind it (he rode it there): as the ground.
    const Rect& dock = tracker->dock->frame;
    const double m = 0.45 * unit();
    if (!(under.y < dock.maxY()) || !(x > dock.minX() - m && x < dock.maxX() + m)) return false;
  } else if (!isBehindDock(under)) {
    return false;
  }
  // The rest after a landing runs out first.
  if (state == State::idle && ground.nextDecisionIn > 0) {
    // Counted here because returning true keeps updateGround from reaching its own countdown.
    ground.nextDecisionIn -= dt;
    return true;
  }
  // The Dock's top is one span, its whole width.
  const auto top = std::find_if(census.visiblePlatforms.begin(), census.visiblePlatforms.end(),
                                [](const geo::Platform& p) { return p.kind == geo::Platform::Kind::dock; });
  if (top == census.visiblePlatforms.end()) return false;
  // Capped at half the width, so the lower bound given to clamp can't pass the upper one, which
  // clamp requires.
  const double m = std::min((top->maxX - top->minX) / 2, units(0.45));
  auto plan = jumpPlanTo(*top, std::clamp(x, top->minX + m, top->maxX - m));
  if (!plan) return false;
  // He rises from behind it, cut by it, and is in front of it once he lands.
  plan->depth.reset();
  log("no way round the Dock: over it");
  launchJump(*plan);
  return true;
}

// Also restarts the decision timer when he is idle already; only the log line depends on the
// change of state.
void PetController::goIdle(double seconds) {
  if (state != State::idle) log("idle for " + text::fixed(seconds, 1) + "s");
  state = State::idle;
  ground.nextDecisionIn = seconds;
}

double PetController::restTime() {
  // Raising ten to an even draw favours short rests while allowing long ones. At a laziness of 0.5
  // they run from 0.6 to 6 seconds, and half are under about 1.9.
  const double u = sys.random->nextClosed01();
  return 0.6 * std::pow(10.0, u) * (trait(Trait::laziness) + 0.5);
}

// The one update for ground states. It first settles what holds him up, since being covered or
// unsupported ends the frame, then sets his depth, then hands the frame to a ringing alarm, the
// goal or the current state, in that order.
void PetController::updateGround(double dt) {
  const Support support = currentSupport();
  if (getOverDock(support, dt)) return;
  if (support.kind == Support::Kind::occluded) {
    handleOccludedSupport(*support.surface, dt);
    return;
  }
  occlusion.escapeReplanIn = 0;  // the next time he is hidden, he plans at once
  if (support.kind == Support::Kind::none) {
    // Shown again after a full-screen window, what he stood on may not be
    // back yet (i3 maps its bar a moment later): he waits where he was.
    if (settlingAfterFullScreen()) return;
    if (state == State::surfing) {
      // He keeps 40 percent of the ride's sideways speed plus his own slip, at most 900 either
      // way: 2000 with a slip of 200 makes 1000, cut to 900.
      shakeOff("carried off the end", std::clamp(ride.rideV.x * 0.4 + ride.surfSlip, -900.0, 900.0), 0);
      return;
    }
    if (ground.standing && ground.standing->kind == geo::Platform::Kind::window) {
      // The grudge needs the window to be gone from the tracker altogether; one that merely slid
      // out from under him leaves none.
      if (!trackedWindow(ground.standing->windowID)) ground.grudge = true;
    }
    startFall(FallCause::lost, 0);
    return;
  }

  const geo::Platform platform_ = support.platform;
  // Refreshed on every supported frame, so the next lookup and any fall start from the platform as
  // it now is.
  ground.standing = platform_;
  switch (platform_.kind) {
    case geo::Platform::Kind::ground: depth = Depth::behindAll(); break;
    case geo::Platform::Kind::dock: depth = Depth::front(); break;
    case geo::Platform::Kind::window: depth = Depth::onWindow(platform_.windowID); break;
  }
  // A held depth overrides the one just chosen for as long as a window covers his body, then is
  // dropped for good.
  if (holdDepth) {
    if (isBodyCovered()) {
      depth = *holdDepth;
    } else {
      holdDepth.reset();
      log("clear of the window, normal depth again");
    }
  }
  if (platform_.kind != geo::Platform::Kind::window && alarm.alarmFrontWindow) depth = Depth::onWindow(*alarm.alarmFrontWindow);

  // Comes before the visit and the timers, so while it rings no cells are marked and the decision
  // and replan countdowns stand still.
  if (alarmRinging()) {
    activities.actAlarm(*this, platform_, dt);
    return;
  }

  recordVisit(platform_);
  ground.nextDecisionIn -= dt;
  goals.goalReplanIn -= dt;

  // With a goal, resting states are broken off and walking serves the goal, while a ride, a tumble
  // or a peek runs on with the goal kept for afterwards.
  if (goals.goal) {
    switch (state) {
      case State::sitting:
      case State::napping:
      case State::watching:
        log("interrupted by goal");
        state = State::idle;
        ground.sitTargetX.reset();
        pursueGoal(platform_, dt);
        return;
      case State::skating:
        log("skate interrupted by goal");
        // The board and the lift go before he walks, as the skating update that looks after them
        // no longer runs.
        skate.dropBoard();
        look.lift = 0;
        state = State::idle;
        ground.sitTargetX.reset();
        pursueGoal(platform_, dt);
        return;
      case State::surfing: updateSurfing(platform_, dt); return;
      case State::tumbling: updateTumbling(platform_, dt); return;
      case State::dockPeeking:
        // A goal that comes during a peek over the Dock: he drops back to the
        // ground first, as the end of the peek would, so that he never walks
        // or plans jumps from the peek's height.
        endDockPeek();
        ground.sitTargetX.reset();
        pursueGoal(platform_, dt);
        return;
      case State::idle:
      case State::walking:
        ground.sitTargetX.reset();
        pursueGoal(platform_, dt);
        return;
      case State::peeking:
        ground.sitTargetX.reset();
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
    case State::surfing: updateSurfing(platform_, dt); return;
    case State::tumbling: updateTumbling(platform_, dt); return;
    default: activities.updateActivity(*this, platform_, dt); return;
  }
}

// Things that can occupy him while idle are asked in a fixed order, and the first one active takes
// the frame. Only when none is does he mind the edge, stretch and decide what to do next.
void PetController::updateIdle(const geo::Platform& p, double dt) {
  if (cobweb.webThrow) {
    updateCobwebThrow(dt);
    return;
  }
  if (shop.shopping) {
    activities.updateShoppingPush(*this, p, dt);
    return;
  }
  if (wardrobe.change) {
    activities.updateCostumeChange(*this, dt);
    return;
  }
  if (gags.gag) {
    activities.updateGag(*this, dt);
    return;
  }
  if (fanfare.fanfareTime) {
    if (ground.stretchTimeLeft > 0) ground.stretchTimeLeft -= dt;
    return;
  }
  if (dance.danceTimeLeft <= 0 && ground.stretchTimeLeft <= 0) {
    const double m = 0.45 * unit();
    // A blocked end needs no margin. On 100 to 500 with a unit of 44 and open ends he may stand
    // from 19.8 inside each; at 495 he walks back to 480.2.
    const double lo = p.minX + (p.leftBlocked ? 0 : m);
    const double hi = p.maxX - (p.rightBlocked ? 0 : m);
    if (hi > lo) {
      const double clamped = std::clamp(x, lo, hi);
      if (std::abs(clamped - x) > 1) {
        log("steps back from the edge");
        // updateWalking heads for this target and goes idle on arrival.
        ground.escapeTargetX = clamped;
        pace = 0.7;
        state = State::walking;
        return;
      }
    }
  }
  if (ground.stretchTimeLeft > 0) {
    ground.stretchTimeLeft -= dt;
    // A half sine over 1.2 seconds: 0 at the start, 1 with 0.6 left, 0 at the end. The last step
    // can take the time below zero, where the sine turns negative, hence the floor.
    look.stretch = std::max(0.0, std::sin(std::numbers::pi * (1 - ground.stretchTimeLeft / 1.2)));
  }
  // With a cart pull waiting he decides within 1.2 seconds, however long a rest was set.
  if (shop.cartPull) ground.nextDecisionIn = std::min(ground.nextDecisionIn, 1.2);
  if (ground.nextDecisionIn <= 0) activities.decideNext(*this, p);
}

// Walks toward the first target that is set: a seat, a web corner, the alarm window, the way back
// from an edge. A plain timed walk comes last.
void PetController::updateWalking(const geo::Platform& p, double dt) {
  // One frame's step and half a point, so a target is snapped to and not overshot.
  const double tolerance = walkSpeed() * pace * dt + 0.5;
  if (ground.sitTargetX) {
    if (std::abs(*ground.sitTargetX - x) <= tolerance) {
      x = *ground.sitTargetX;
      activities.sitDown(*this);
    } else {
      facing = *ground.sitTargetX > x ? 1 : -1;
      // When the step fails the seat is dropped, and from the next frame the walk goes on without
      // it.
      if (!walkStep(p, dt)) ground.sitTargetX.reset();
    }
    return;
  }
  if (web.swingEdgeX) {
    walkToWebCorner(p, dt);
    return;
  }
  if (alarm.prepTargetX) {
    activities.walkUnderAlarmWindow(*this, p, dt);
    return;
  }
  if (ground.escapeTargetX) {
    if (std::abs(*ground.escapeTargetX - x) <= tolerance) {
      x = *ground.escapeTargetX;
      ground.escapeTargetX.reset();
      goIdle(0.5);
    } else {
      facing = *ground.escapeTargetX > x ? 1 : -1;
      if (!walkStep(p, dt)) ground.escapeTargetX.reset();
    }
    return;
  }
  ground.walkTimeLeft -= dt;
  // A plain walk that runs out behind the Dock goes on until he is out.
  if (walkStep(p, dt) && ground.walkTimeLeft <= 0 && !isBehindDock(p)) goIdle(restTime());
}

void PetController::updatePeeking(const geo::Platform& p, double dt) {
  edge.peekTimeLeft -= dt;
  // Ahead of him and well down, as negative y looks downward.
  look.eyeTarget = Point{0.4 * facing, -0.9};
  // The peek only runs out its time here; what follows from it is left to followPeekPlan.
  if (edge.peekTimeLeft <= 0) followPeekPlan(p);
}

}  // namespace mossbit
