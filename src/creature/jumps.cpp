// Jumps as ballistic arcs: the solver that turns a displacement into launch
// speeds, plans to a point on a platform or onto a ladder, and the small
// geometric questions the planners ask (which window is in front, which
// ladder stands at hand). All of it only reads.

#include <algorithm>
#include <cmath>
#include <limits>

#include "creature/pet_controller.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;

// Seconds to come down to dy after leaving at vy; none when the arc never
// gets there or gets there too soon to be a jump.
std::optional<double> flightTime(double vy, double dy, double g) {
  const double d = vy * vy - 2 * g * dy;
  if (!(d >= 0)) return std::nullopt;
  const double t = (std::sqrt(d) + vy) / g;
  if (!(t > 0.05)) return std::nullopt;
  return t;
}

}  // namespace

double PetController::jumpApexReach() const {
  switch (settings.jumpPower()) {
    case JumpPower::low: return 220;
    case JumpPower::medium: return 450;
    case JumpPower::high: return 800;
  }
  return 450;
}

std::optional<PetController::JumpSpeeds> PetController::solveJump(double dx, double dy) const {
  if (!std::isfinite(dx) || !std::isfinite(dy)) return std::nullopt;
  const double g = gravity;
  const double reach = jumpApexReach();
  const double want = dy + units(0.7);
  const double lowest = units(0.5);
  double apex;
  if (lowest >= want) {
    apex = lowest;
  } else if (reach >= want) {
    apex = want;
  } else {
    return std::nullopt;
  }

  const double room = ceilingY() - y - unit();
  const double cap = room >= 0 ? std::min(room, reach) : 0;
  const double vy = std::sqrt(2 * g * apex);
  const double vyMax = std::sqrt(2 * g * cap);
  if (!(vyMax >= vy)) return std::nullopt;

  auto t = flightTime(vy, dy, g);
  if (!t) return std::nullopt;
  double vx = dx / *t;
  if (std::abs(vx) <= maxHorizontalJumpSpeed) return JumpSpeeds{vx, vy};

  // Too far for that arc at the speed limit: a higher one, just long enough.
  const double atLimit = std::abs(dx) / maxHorizontalJumpSpeed;
  const double needed = (dy + g / 2 * atLimit * atLimit) / atLimit;
  if (!(std::min(std::sqrt(2 * g * (apex + 220)), vyMax) >= needed)) return std::nullopt;
  const double higher = std::max(vy, needed);
  t = flightTime(higher, dy, g);
  if (!t) return std::nullopt;
  vx = dx / *t;
  // A hair over the limit: the retry's own rounding must not refuse it.
  if (std::abs(vx) <= maxHorizontalJumpSpeed + 1) return JumpSpeeds{vx, higher};
  return std::nullopt;
}

std::optional<JumpPlan> PetController::jumpPlanTo(const geo::Platform& p, double tx) {
  const double dx = tx - x;
  const double dy = p.y - y;
  if (!(std::abs(dx) <= 1000) || !(dy <= jumpApexReach()) || !(dy >= -1600)) return std::nullopt;
  const auto s = solveJump(dx, dy);
  if (!s) return std::nullopt;

  bool passes = false;
  if (dy < 0 && ground.standing) {
    // Where the arc comes back to his own height.
    const double back = x + s->vx * 2 * s->vy / gravity;
    const double m = units(0.27);
    if (ground.standing->minX - m <= back && back <= ground.standing->maxX + m) {
      if (ground.standing->kind != Kind::window || p.kind != Kind::window || !isInFront(p.windowID, ground.standing->windowID))
        return std::nullopt;
      passes = true;
    }
  }
  return JumpPlan{s->vx, s->vy, std::nullopt, Point{tx, p.y}, passes, ownDepth(p)};
}

std::optional<JumpPlan> PetController::ladderJumpPlan(const Ladder& l) {
  const double W = bodyWidth();
  if (l.side == Ladder::Side::right ? !(x >= l.x - W) : !(x <= l.x + W)) return std::nullopt;
  if (!(std::abs(l.climbX - x) <= 1000)) return std::nullopt;
  const double grip = std::min(l.maxY - unit(), std::max(l.minY, y));
  const double dy = grip - y + units(0.3);
  if (!(dy >= -1600) || !(dy <= jumpApexReach())) return std::nullopt;
  const auto s = solveJump(l.climbX - x, dy);
  if (!s) return std::nullopt;
  return JumpPlan{s->vx, s->vy, l, std::nullopt, false, Depth::onWindow(l.windowID)};
}

bool PetController::isInFront(std::uint32_t windowID, std::uint32_t other) const {
  const TrackedWindow* a = trackedWindow(windowID);
  const TrackedWindow* b = trackedWindow(other);
  return a && b && a < b;
}

std::optional<JumpPlan> PetController::jumpOntoWindow(std::uint32_t windowID) {
  const double W = bodyWidth();
  std::optional<JumpPlan> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const auto& p : census.visiblePlatforms) {
    if (p.kind != Kind::window || p.windowID != windowID || p.maxX - p.minX < W || !(p.y > y)) continue;
    const double m = std::min((p.maxX - p.minX) / 2, units(0.45));
    const double tx = std::min(std::max(x, p.minX + m), p.maxX - m);
    const double d = std::abs(tx - x);
    if (best && !(d < bestDistance)) continue;
    if (auto plan = jumpPlanTo(p, tx)) {
      best = plan;
      bestDistance = d;
    }
  }
  return best;
}

std::optional<Ladder> PetController::ladderAtPlatformEnd(const geo::Platform& p,
                                                         std::optional<std::uint32_t> preferredWindow) {
  const Ladder* best = nullptr;
  double bestCost = 0;
  for (const auto& l : census.ladders) {
    const double end = l.side == Ladder::Side::left ? p.maxX : p.minX;
    if (!(std::abs(l.x - end) <= 3)) continue;
    if (!(l.minY - units(0.6) <= y && y <= l.maxY - units(0.5))) continue;
    const double cost = std::abs(l.x - x) - (preferredWindow && *preferredWindow == l.windowID ? 100000 : 0);
    if (!best || cost < bestCost) {
      best = &l;
      bestCost = cost;
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

std::optional<Ladder> PetController::ladderWithinJump(const geo::Platform& p, const Goal& goal) {
  const double U = unit();
  const double reach = jumpApexReach();
  const double here = std::abs(goal.y - y) * 1.5 + std::abs(goal.x - x) - 80;
  const bool goalOnWindow = goal.key.kind == Kind::window;
  const Ladder* best = nullptr;
  double bestCost = 0;
  for (const auto& l : census.ladders) {
    if (!(l.maxY > y + U) || !(l.minY - y <= reach - U)) continue;
    if (p.kind == Kind::window && l.windowID == p.windowID) continue;
    if (windowOvertopsGoal(l.windowID, goal)) continue;
    if (!(p.minX <= l.climbX && l.climbX <= p.maxX)) continue;
    if (!(here > std::abs(goal.y - l.maxY) * 1.5 + std::abs(goal.x - l.landingX))) continue;
    const double cost = std::abs(l.climbX - x) - (goalOnWindow && goal.key.windowID == l.windowID ? 100000 : 0);
    if (!best || cost < bestCost) {
      best = &l;
      bestCost = cost;
    }
  }
  if (!best) return std::nullopt;
  return *best;
}

bool PetController::windowOvertopsGoal(std::uint32_t windowID, const Goal& goal) {
  if (!tracker) return false;
  const double W = bodyWidth();
  for (const auto& w : tracker->windows) {
    if (w.id != windowID) continue;
    const Rect& f = w.frame;
    return f.maxY() > goal.y + unit() && f.minX() - W <= goal.x && goal.x <= f.maxX() + W;
  }
  return false;
}

std::optional<Ladder> PetController::ladderToGrab() const {
  const double grab = units(0.315);
  const double below = units(0.6);
  const double topClear = units(0.5);
  const bool leftWindow = flight.ignoredPlatform && flight.ignoredPlatform->kind == Kind::window && !ride.flung && !web.swung;
  const bool freeFall = vy < 0 && (flight.fallCause != FallCause::planned || web.swung);
  for (const auto& l : census.ladders) {
    if (leftWindow && l.windowID == flight.ignoredPlatform->windowID) continue;
    if (flight.ignoredLadder && *flight.ignoredLadder == l) continue;
    const bool aimed = flight.aimedLadder && *flight.aimedLadder == l;
    if (!aimed && !(freeFall && !isBoring(l.windowID))) continue;
    // A jump onto a ladder is aimed half a body width out from the side, and
    // from there the side is out of a hand's reach: the aimed ladder is
    // caught anywhere between the side and that aim, so a planned jump gets
    // the ladder it was planned for.
    const double gap = aimed ? std::max(0.0, std::abs(x - 0.5 * (l.x + l.climbX)) - 0.5 * std::abs(l.climbX - l.x))
                             : std::abs(x - l.x);
    if (!(gap <= grab) || !(l.minY - below <= y && y <= l.maxY - topClear)) continue;
    return l;
  }
  return std::nullopt;
}

}  // namespace mossbit
