// Free flight: every way of leaving his feet ends up here, and one update a
// frame moves him under gravity until he comes down somewhere, catches a
// ladder, or is put back on the screens. Also the landing and all that
// follows from it.

#include <algorithm>
#include <cmath>
#include <string>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;

bool finite(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

}  // namespace

void PetController::leaveFooting() {
  ground.standing.reset();
  ride.standingWindowFrame.reset();
  ground.escapeTargetX.reset();
  ground.sitTargetX.reset();
  web.swingEdgeX.reset();
  web.pendingSwing.reset();
  flight.aimedLadder.reset();
  flight.plannedLanding.reset();
}

void PetController::becomeAirborne(FallCause cause) {
  leaveFooting();
  occlusion.pendingDepth.reset();
  flight.fallCause = cause;
  flight.peakY = flight.launchY = y;
  skate.dropBoard();
  look.lift = 0;
  flight.parachuteOpen = false;
  flight.chuteAllowed = cause != FallCause::planned;
  // Only a turkey draws: other flights use no random number here.
  flight.flapThisFall = wardrobe.outfit.kind == Outfit::Kind::turkey && sys.random->next01() < 0.6;
  state = State::airborne;
  flight.airTime = 0;
}

namespace {
// A braver creature is less likely to want a parachute on a planned drop.
bool braveryAllowsChute(PetController& pet) {
  return pet.sys.random->next01() < 1 - 0.7 * pet.trait(Trait::bravery);
}
}  // namespace

void PetController::startFall(FallCause cause, double fallVX) {
  log(std::string("fall cause=") + fallCauseName(cause));
  flight.ignoredPlatform = ground.standing;
  becomeAirborne(cause);
  flight.chuteAllowed = cause == FallCause::planned ? braveryAllowsChute(*this) : true;
  vx = std::isfinite(fallVX) ? fallVX : 0;
  vy = 0;
}

void PetController::hop() {
  log("hop");
  flight.ignoredPlatform.reset();
  becomeAirborne(FallCause::planned);
  flight.chuteAllowed = false;
  vx = 0;
  vy = std::sqrt(2 * gravity * units(0.8));
  look.stretch = 1;
}

void PetController::launchJump(const JumpPlan& plan) {
  log("jump vx=" + text::fixed(plan.vx, 0) + " vy=" + text::fixed(plan.vy, 0) +
      " ladder=" + (plan.ladder ? "yes" : "no"));
  flight.ignoredPlatform = ground.standing;
  becomeAirborne(FallCause::planned);
  if (plan.depth && depthRank(*plan.depth) < depthRank(depth)) {
    occlusion.pendingDepth = *plan.depth;
    setDepth();
  }
  flight.passingSource = plan.passesSource;
  flight.aimedLadder = plan.ladder;
  flight.plannedLanding = plan.landing;
  flight.chuteAllowed = braveryAllowsChute(*this);
  // A plan is made of finite numbers; should one ever not be, he drops in place.
  vx = std::isfinite(plan.vx) ? plan.vx : 0;
  vy = std::isfinite(plan.vy) ? plan.vy : 0;
  if (std::abs(vx) > 5) facing = vx > 0 ? 1 : -1;
  look.stretch = 1;
}

std::optional<JumpPlan> PetController::landingPlatform(double nearX) {
  const double W = bodyWidth();
  const double inset = units(0.27);
  std::optional<JumpPlan> best;
  double bestY = 0;
  for (const auto& p : census.visiblePlatforms) {
    if (!(p.y > y + 1) || p.maxX - p.minX < W) continue;
    const bool nearLeft = std::abs(p.minX - nearX) < W;
    if (!nearLeft && !(std::abs(p.maxX - nearX) < W)) continue;
    if (best && !(p.y < bestY)) continue;
    const double m = std::min((p.maxX - p.minX) / 2, inset);
    if (auto plan = jumpPlanTo(p, nearLeft ? p.minX + m : p.maxX - m)) {
      best = plan;
      bestY = p.y;
    }
  }
  return best;
}

namespace {
// A ground or Dock line as one platform across its raw extent: blocked at
// both ends for the ground, open for the Dock.
geo::Platform wholeFloor(const Surface& s) {
  const bool blocked = s.kind == Kind::ground;
  return geo::Platform{s.kind, 0, s.y, s.rawMinX, s.rawMaxX, blocked, blocked, s.rawMinX};
}
}  // namespace

std::optional<geo::Platform> PetController::floorBelow(double fromY) const {
  const Surface* best = nullptr;
  for (const auto& s : census.surfaces) {
    if (s.kind == Kind::window) continue;
    if (!(s.rawMinX <= x && x <= s.rawMaxX) || !(s.y <= fromY + 1)) continue;
    if (!best || s.y > best->y) best = &s;
  }
  if (!best) return std::nullopt;
  return wholeFloor(*best);
}

std::optional<geo::Platform> PetController::lowestFloor() const {
  const Surface* best = nullptr;
  for (const auto& s : census.surfaces) {
    if (s.kind == Kind::window || !(s.rawMinX <= x && x <= s.rawMaxX)) continue;
    if (!best || s.y < best->y) best = &s;
  }
  if (!best) return std::nullopt;
  return wholeFloor(*best);
}

bool PetController::wrapAtScreenEdges(const Rect& frame) {
  const bool allowed = settings.envWind() > 0.05 || drag.tossing || web.swung || alarmWrapsFlight();
  if (!allowed) return false;
  // He comes back in at the far side's edge itself and never below the
  // ground or the Dock there, so that what is under him can still catch him:
  // half a body width outside it, he would miss them, fall past the screens
  // and be put back in the middle, and a throw would never be scored.
  const auto comeBackInAt = [&](double edgeX) {
    x = edgeX;
    if (const auto floor = lowestFloor(); floor && y < floor->y) y = floor->y;
  };
  const double m = units(0.45);
  if (x > frame.maxX() + m) {
    comeBackInAt(frame.minX());
    log("off the right edge, back in on the left");
  } else if (x < frame.minX() - m) {
    comeBackInAt(frame.maxX());
    log("off the left edge, back in on the right");
  }
  return true;
}

double PetController::ceilingY() const {
  for (const ScreenInfo& s : sys.screens->screens()) {
    const Rect& f = s.frame;
    if (f.minX() <= x && x <= f.maxX() && f.minY() <= y + 1 && y <= f.maxY()) return s.visibleFrame.maxY();
  }
  const Rect all = allScreensFrame();
  return all.isNull() ? 0 : all.maxY() - 30;
}

void PetController::updateAirborne(double dt) {
  const double u = unit();
  const double sizeScale = u / 44;

  // 1-2: gravity, gentler while the user's throw carries him.
  const double y0 = y;
  vy -= (drag.tossing ? 990 : gravity) * dt;
  if (drag.tossing) vy = std::max(vy, -900 * sizeScale);
  flight.peakY = std::max(flight.peakY, y);

  // 3: the parachute.
  if (!flight.parachuteOpen && flight.chuteAllowed && (!flight.plannedLanding || flight.launchY - flight.plannedLanding->y > 300) &&
      flight.peakY - y > (flight.flapThisFall ? 450 : 250) && vy < -500) {
    flight.parachuteOpen = true;
    log("parachute");
  }

  // 4: the turkey flaps his way down.
  const bool flapping = flight.flapThisFall && !flight.parachuteOpen && !drag.tossing && !ride.flung && vy < -260 && flight.peakY - y > units(1.5);
  if (flapping && !flight.flappingFall) {
    log("flapping all the way down");
    look.moodOverride = PetView::Mood::worried;
    look.moodOverrideLeft = 1.5;
  }
  flight.flappingFall = flapping;
  if (flapping) vy += 660 * dt;

  // 5: under the canopy the wind carries him.
  if (flight.parachuteOpen) {
    const double w = settings.envWind();
    const double relief = std::max(0.0, 2 * w - 1);
    const double gust = w > 0.01 ? std::abs(body.windNow) / w : 0;
    const double sink = 240 * sizeScale;
    vy = std::max(vy, relief * 420 * gust - sink);
    const double pushX = body.windNow * 340;
    if (!flight.plannedLanding) {
      vx += (pushX - vx) * std::min(2 * dt, 1.0);
    } else {
      const double t = std::max(0.3, (y - flight.plannedLanding->y) / sink);
      vx = pushX + std::clamp((flight.plannedLanding->x - x) / t, -220.0, 220.0);
    }
    if (w > 0.75 && sys.random->next01() < (w - 0.75) * 0.6 * dt) {
      log("parachute collapsed");
      flight.parachuteOpen = false;
      flight.chuteAllowed = false;
    }
    x += std::sin(flight.airTime * 3) * 0.5;  // a sway per frame
  }

  // 6: a throw: the distance, the spin and the scream.
  if (drag.tossing) {
    drag.tossDistance += std::abs(vx * dt);
    look.roll -= vx / units(0.7) * dt;
    const double as = std::min(std::floor(flight.airTime * 3) + 2, 9.0);
    const std::size_t n = as > 2 ? static_cast<std::size_t>(as) : 2;
    // Rebuilt only when the scream grows, or when another text is showing.
    const bool same = look.bubbleText && look.bubbleText->size() == n + 2 && look.bubbleText->front() == 'A' &&
                      look.bubbleText->compare(n, 2, "H!") == 0;
    if (!same) look.bubbleText = std::string(n, 'A') + "H!";
    look.bubbleTimeLeft = 0.3;
  }

  // 7: move.
  x += vx * dt;
  y += vy * dt;
  flight.airTime += dt;
  if (!finite(x, y, vx, vy)) {
    log("lost track of where he is in the air, putting him back");
    resetOntoSurface();
    return;
  }
  setDepth();

  // 8: the alarm's head-butt from below.
  activities.alarmHeadButt(*this);

  // 9: the sides of the screens.
  const Rect all = allScreensFrame();
  if (!all.isNull()) {
    const auto keepInside = [&] {
      const double m = units(0.45);
      if (x < all.minX() + m) {
        x = all.minX() + m;
        vx = std::abs(vx) * 0.4;
      } else if (x > all.maxX() - m) {
        x = all.maxX() - m;
        vx = -std::abs(vx) * 0.4;
      }
    };
    if (!flight.parachuteOpen && !drag.tossing && !web.swung && !alarmWrapsFlight()) {
      keepInside();
    } else if (!wrapAtScreenEdges(all)) {
      keepInside();
    }
  }

  // 10: the ceiling under the menu bar.
  const double ceiling = ceilingY();
  if (travel.droppingIn) {
    vy = std::min(vy, -120 * sizeScale);
    if (y + u < ceiling - 1) travel.droppingIn = false;
  } else if (y + u > ceiling) {
    y = ceiling - u;
    if (vy > 0) vy = 0;
    if (flight.parachuteOpen) {
      log("parachute folded at the top");
      flight.parachuteOpen = false;
      flight.chuteAllowed = false;
      flight.fallCause = FallCause::planned;
      flight.peakY = y;
    }
  }

  // 11: after a web swing, another swing in mid-air.
  if (web.swung && !flight.chainChecked && !flight.parachuteOpen && !drag.tossing && flight.airTime > 0.25 && vy < 120) {
    flight.chainChecked = true;
    const double webs = trait(Trait::webs);
    if (web.swingsThisOuting < static_cast<int>(std::round(3 * webs)) + 1 &&
        sys.random->next01() < 0.45 + 0.55 * webs) {
      if (auto anchor = webAnchors(true, x, y, facing)) {
        shootWeb(anchor->first, true);
        if (state != State::airborne) return;
      }
    }
  }

  // 12: a ladder caught in mid-air.
  if (climbingTrait().allowed && flight.airTime > 0.1 && !drag.tossing && !alarm.alarm) {
    if (auto ladder = ladderToGrab()) {
      climbUp(*ladder);
      if (state != State::airborne) return;
    }
  }

  // A thrown creature rolling on when he comes down fast; a tumble that
  // cannot start leaves him to land.
  const auto comeDown = [&](const geo::Platform& p) {
    if (drag.tossing && std::abs(vx) > 60) {
      startTumble(p);
      if (state != State::airborne) return;
    }
    land(p);
  };

  // 13: landing on a line he crossed in this frame.
  if (vy <= 0) {
    const double tol = units(0.27);
    const bool hidden = !ride.flung && !web.swung && depth.kind != Depth::Kind::front;
    const bool checkVisible = hidden && !isBodyCovered();
    const auto& candidates = hidden ? census.platforms : census.visiblePlatforms;
    const geo::Platform* best = nullptr;
    for (const auto& c : candidates) {
      if (!(y0 + 0.5 >= c.y && c.y >= y) || !(c.minX - tol <= x && x <= c.maxX + tol)) continue;
      if (drag.tossing && c.kind == Kind::window) continue;
      if (flight.ignoredPlatform && c.isSameSurface(*flight.ignoredPlatform) && (flight.airTime < 0.35 || flight.passingSource)) continue;
      if (checkVisible && std::none_of(census.visiblePlatforms.begin(), census.visiblePlatforms.end(), [&](const geo::Platform& v) {
            return v.isSameSurface(c) && v.minX - tol <= x && x <= v.maxX + tol;
          }))
        continue;
      if (!best || c.y > best->y) best = &c;
    }
    if (best) {
      const geo::Platform p = *best;  // the lists change when he lands
      comeDown(p);
      return;
    }
  }

  // 14: a safety net under him. Beneath every floor where he is (let go
  // with his feet below the screen's bottom, carried down there on a window)
  // the lowest one catches him: he comes down where he was let go, never
  // taken for lost below the screens.
  if (state == State::airborne && vy < 0) {
    auto f = floorBelow(y0);
    if (!f) f = lowestFloor();
    if (f && y <= f->y) {
      if (!(flight.airTime < 0.35 && flight.ignoredPlatform && f->isSameSurface(*flight.ignoredPlatform))) {
        comeDown(*f);
        return;
      }
    }
  }

  // 15: lost below every screen.
  if (state == State::airborne && !all.isNull() && y < all.minY() - units(3)) resetOntoSurface();
}

void PetController::land(const geo::Platform& p) {
  const double impact = vy < 0 ? std::min(vy / -1400, 1.0) : 0;
  log(std::string("land on ") + platformKindName(p.kind) + " id=" + std::to_string(p.windowID) + " [" + text::whole(p.minX) +
      ".." + text::whole(p.maxX) + "] impact=" + text::whole(impact * 100));
  const FallCause cause = flight.fallCause;
  const bool wasFlung = ride.flung;
  const bool wasSwung = web.swung;
  const bool hadChute = flight.parachuteOpen;
  const double now = sys.clock->now();

  y = p.y;
  vx = vy = 0;
  ground.standing = p;
  ride.standingWindowFrame.reset();
  if (p.kind == Kind::window && tracker) {
    if (const TrackedWindow* w = trackedWindow(p.windowID)) ride.standingWindowFrame = w->frame;
  }

  // The new depth; he is not pushed behind a window that would then hide him.
  const bool wasCovered = isBodyCovered();
  occlusion.pendingDepth.reset();
  const Depth oldDepth = depth;
  depth = ownDepth(p);

  ride.flung = false;
  web.swung = false;
  if (wasSwung) {
    log("down off the web after " + std::to_string(web.swingsThisOuting) + " swing" +
        (web.swingsThisOuting == 1 ? "" : "s"));
    look.moodOverride = PetView::Mood::excited;
    look.moodOverrideLeft = 1.8;
    if (web.swingsThisOuting > 1) startDance(DanceKind::bounce, 1.2);
    web.swingsThisOuting = 0;
  }

  if (p.kind != Kind::window && alarm.alarmFrontWindow) depth = Depth::onWindow(*alarm.alarmFrontWindow);

  if (!wasCovered && depthRank(depth) > depthRank(oldDepth) && isBodyCovered()) {
    depth = oldDepth;
    holdDepth = oldDepth;
    log("came down in front of a window, staying in front");
  }

  look.squash = 0.4 + 0.6 * impact;
  look.stretch = 0;
  if (impact > 0.75 && cause != FallCause::planned && !hadChute) look.dizzyLeft = 1.2;

  if (flight.peakY - p.y > 300) flight.restAfterDescentUntil = now + sys.random->uniformHalfOpen(15, 45);

  if (cause == FallCause::thrown && !wasFlung && settings.stayOnDroppedWindow()) {
    if (p.kind == Kind::window) {
      keepOff.homeWindowID = p.windowID;
      log("dropped on window " + std::to_string(p.windowID) + ", staying");
    } else {
      keepOff.homeWindowID.reset();
      log("dropped on the floor, free to roam");
    }
  }

  // The surfaces of this pursuit: coming back to one he has left means he is
  // going round in circles.
  if (goals.goal && flight.ignoredPlatform && !p.isSameSurface(*flight.ignoredPlatform)) {
    const SurfaceKey key = SurfaceKey::of(p);
    if (key != goals.goal->key && goals.goalTrail.contains(key)) {
      log("going round in circles");
      giveUpGoal(*goals.goal);
    } else {
      goals.goalTrail.insert(key);
      goals.goal->deadline = std::max(goals.goal->deadline, now + 20);
    }
  }

  flight.ignoredPlatform.reset();
  flight.ignoredLadder.reset();
  flight.aimedLadder.reset();
  climb.climbingLadder.reset();
  flight.plannedLanding.reset();
  flight.parachuteOpen = false;
  balloon.inflate = 0;
  balloon.floatKey.reset();
  recordVisit(p);
  noteLanding(p);

  goIdle(sys.random->uniformHalfOpen(0.3, 1.5));

  if (alarmRinging()) {
    if (p.kind == Kind::window) activities.alarmLanding(*this, p.windowID);
    ground.nextDecisionIn = 0.04;  // straight up again
  }

  flight.passingSource = false;
  travel.droppingIn = false;
  if (travel.arrivalPending) {
    travel.arrivalPending = false;
    finishArrival();
  }
  if (drag.tossing) toss();
  if (ground.grudge) {
    ground.grudge = false;
    if (sys.random->next01() < 0.6) {
      look.moodOverride = PetView::Mood::angry;
      look.moodOverrideLeft = 3;
      startDance(DanceKind::stomp, sys.random->uniformHalfOpen(1.5, 2.8));
    }
  }
  if (flight.watchAfterLanding) {
    flight.watchAfterLanding = false;
    state = State::watching;
    ground.watchTimeLeft = 3;
  }
}

}  // namespace mossbit
