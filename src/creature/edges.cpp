// At the end of his platform: climb, jump, turn back, drop, sling a web, or
// peek over the edge first and then act. Also the route helpers that goal
// pursuit and the activities share: a random climb route, the best jump
// toward a goal, the ladder down his own window, and the web-sling walk.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;

}  // namespace

// Options are tried in a fixed order and the first that works ends the call, so moving a block
// changes what he prefers. Without a goal, everything is settled inside the first branch. With
// one, he goes from the most direct way (a jump onto the goal's surface) to ever looser detours,
// and a bounce is the last resort.
void PetController::decideAtEdge(const geo::Platform& p) {
  const double edgeX = facing > 0 ? p.maxX : p.minX;
  const bool blocked = facing > 0 ? p.rightBlocked : p.leftBlocked;
  log(std::string("edge of ") + platformKindName(p.kind) + " [" + text::whole(p.minX) + ".." + text::whole(p.maxX) +
      "] blocked=" + (blocked ? "true" : "false") + " goal=" + (goals.goal ? "true" : "false"));

  const double climbing = trait(Trait::climbing);
  const bool mayClimb = climbing > 0.02;
  // The side of a taller window that rises from this end.
  const auto ladderUp = [&]() -> const Ladder* {
    // Facing right, he meets the left side of the window ahead, the reverse of ladderAtEdge. The
    // ladder must top out at least half a unit above his feet.
    const auto side = facing > 0 ? Ladder::Side::left : Ladder::Side::right;
    for (const auto& l : census.ladders) {
      if (l.side == side && std::abs(l.x - edgeX) <= 3 && y >= l.minY - units(0.6) && y <= l.maxY - units(0.5))
        return &l;
    }
    return nullptr;
  };

  if (!goals.goal) {
    if (mayClimb) {
      const Ladder* l = ladderUp();
      if (l && !isBoring(l->windowID) && sys.random->next01() < climbing) {
        climbUp(*l);
        return;
      }
    }
    // A winning draw without a route falls through, so he still turns or peeks below.
    if (sys.random->next01() < 0.6 * trait(Trait::jumpiness)) {
      if (auto plan = chooseClimbRoute(facing, false)) {
        launchJump(*plan);
        return;
      }
    }
    if (p.kind == Kind::ground || blocked) {
      facing = -facing;
      return;
    }
    const double lazy = trait(Trait::laziness);
    const double brave = trait(Trait::bravery);
    // One draw is shared by all the thresholds, which therefore add up. With laziness 0.4, bravery
    // 0.5 and climbing 0.6 he sits below 0.2, leaps below 0.4, climbs down below 0.61 and
    // otherwise walks away. While homeWindowID is set, only sitting and walking away remain.
    const double r = sys.random->next01();
    PeekPlan plan = PeekPlan::walkAway;
    if (r < 0.5 * lazy) {
      plan = PeekPlan::sit;
    } else if (!keepOff.homeWindowID) {
      if (r < 0.5 * lazy + 0.4 * brave) {
        plan = PeekPlan::leap;
      } else if (mayClimb && ladderAtEdge(p) && !isSurfaceBoring(p) && r < 0.5 * lazy + 0.4 * brave + 0.35 * climbing) {
        plan = PeekPlan::climbDown;
      }
    }
    startPeek(plan);
    return;
  }

  // The surface is looked up afresh by its key. If it isn't found, or no stand point gives a jump,
  // the detours below get their turn.
  if (const auto target = surfaceForKey(goals.goal->key, goals.goal->x)) {
    for (const double sx : standPoints(*target, p, goals.goal->x)) {
      if (auto plan = jumpPlanTo(*target, sx)) {
        launchJump(*plan);
        return;
      }
    }
  }
  if (mayClimb && goals.goal->y > y + 1) {
    if (const Ladder* l = ladderUp()) {
      climbUp(*l);
      return;
    }
  }
  if (blocked) {
    if (auto plan = landingPlatform(edgeX)) {
      launchJump(*plan);
      return;
    }
  }
  // Only over an open end: at a blocked one he would leap behind what blocks it.
  if (goals.goal->y < y - 1 && p.kind != Kind::ground && !blocked && !keepOff.homeWindowID) {
    PeekPlan plan = PeekPlan::leap;
    if (mayClimb && ladderAtEdge(p)) {
      // With climbing at 0.5 he takes the ladder with a chance of 0.6.
      plan = sys.random->next01() < 0.4 + 0.4 * climbing ? PeekPlan::climbDown : PeekPlan::leap;
    }
    startPeek(plan);
    return;
  }
  if (auto plan = bestJumpTarget(*goals.goal)) {
    launchJump(*plan);
    return;
  }
  if (auto plan = ladderRouteToward(p, *goals.goal)) {
    launchJump(*plan);
    return;
  }
  // A swing from the other end is passed over here, since he stands at this one. The random number
  // is drawn only once the direction fits.
  if (auto swing = canSlingWeb(*goals.goal, p);
      swing && swing->dir == facing && sys.random->next01() < 0.3 + 0.7 * trait(Trait::webs)) {
    goSlingWeb(swing->dir, swing->edgeX);
    return;
  }

  // The third bounce on the same goal gives it up. He turns round either way, and the goal is not
  // read again after giveUpGoal.
  goals.goal->bounces += 1;
  log("bounce " + std::to_string(goals.goal->bounces));
  if (goals.goal->bounces >= 3) giveUpGoal(*goals.goal);
  facing = -facing;
}

void PetController::startPeek(PeekPlan plan) {
  state = State::peeking;
  edge.peekTimeLeft = 0.6 + sys.random->nextClosed01();
  edge.peekPlan = plan;
  log(std::string("peek over the edge, then ") + peekPlanName(plan));
}

// Runs the plan startPeek stored. Windows may have moved during the peek, so ladders and landing
// places are searched again here, and each plan has a fallback.
void PetController::followPeekPlan(const geo::Platform& p) {
  const auto walkAway = [&] {
    facing = -facing;
    if (!goals.goal) {
      // Gives 1 to 4 seconds, leaning to the short end: a draw of 0.5 makes 2. With a goal, walk
      // time and pace stay as they were.
      ground.walkTimeLeft = std::pow(4.0, sys.random->nextClosed01());
      pace = sys.random->uniform(0.8, 1.2);
    }
    state = State::walking;
  };
  switch (edge.peekPlan) {
    case PeekPlan::walkAway: walkAway(); return;
    case PeekPlan::sit: {
      const double back = units(0.45) + units(0.3);
      // The seat lies 0.75 units in from the edge, behind him. It has to be worked out before
      // facing flips, or it would land at the opposite end.
      ground.sitTargetX = facing > 0 ? p.maxX - back : p.minX + back;
      facing = -facing;
      pace = 0.8;
      state = State::walking;
      return;
    }
    case PeekPlan::climbDown: {
      if (auto l = ladderAtEdge(p)) {
        climbDown(*l);
        return;
      }
      walkAway();
      return;
    }
    case PeekPlan::leap: break;
  }

  const double W = bodyWidth();
  std::optional<JumpPlan> best;
  double bestDrop = 0;
  for (const auto& v : census.visiblePlatforms) {
    if (!(v.y < y - 1) || v.isSameSurface(p) || v.maxX - v.minX < W) continue;
    // Keeps the landing off the platform's ends. Capping it at half the width stops the limits
    // from crossing: a platform from 0 to 40 with a wanted margin of 30 gets 20, so he aims at its
    // middle.
    const double m = std::min((v.maxX - v.minX) / 2, units(0.45));
    const double tx = std::min(std::max(x + facing * 2 * W, v.minX + m), v.maxX - m);
    if (!(std::abs(tx - x) <= 320)) continue;
    const double drop = y - v.y;
    // The smallest drop wins. It is recorded only when a jump plan exists, so an unreachable
    // platform can't shut out a reachable one further down.
    if (best && !(drop < bestDrop)) continue;
    if (auto plan = jumpPlanTo(v, tx)) {
      best = plan;
      bestDrop = drop;
    }
  }
  if (best) {
    launchJump(*best);
    return;
  }
  // Nothing to aim at within reach: a small hop off the edge.
  startFall(FallCause::planned, walkSpeed() * pace * facing * 1.5);
  // The upward push scales with his size: 190 at a unit of 44, 95 at 22.
  vy = unit() / 44 * 190;
  look.stretch = 0.6;
}

// Gathers the jumps he could make, each with a weight, and draws one at random. A weight carries
// the index of its plan, so both lists must be pushed together. With free set, dir is ignored and
// either direction will do.
std::optional<JumpPlan> PetController::chooseClimbRoute(double dir, bool free) {
  if (!ground.standing) return std::nullopt;
  const geo::Platform from = *ground.standing;
  const double W = bodyWidth();
  std::vector<JumpPlan> plans;
  std::vector<std::pair<std::size_t, double>> weights;

  for (const auto& v : census.visiblePlatforms) {
    if (v.isSameSurface(from) || v.maxX - v.minX < W || isSurfaceBoring(v)) continue;
    const double d = free ? sys.random->uniform(-900, 900) : sys.random->uniform(W, 900) * dir;
    const double m = std::min((v.maxX - v.minX) / 2, units(0.45));
    const double tx = std::min(std::max(x + d, v.minX + m), v.maxX - m);
    // Clamping to the platform can move the target far from the distance drawn, even behind him,
    // so both the range and the direction bonus are checked on the final tx.
    if (!(std::abs(tx - x) <= 900)) continue;
    auto plan = jumpPlanTo(v, tx);
    if (!plan) continue;
    double weight = 1.5 * novelty(v).first + 0.3 + (v.y > y ? 0.8 : 0);
    // Bravery scales only what has been added so far. A surface 400 lower with novelty 1 and
    // bravery 0.5 drops from 1.8 to 1.17, then still gains 1 for lying ahead and 0.5 for being a
    // window: 2.67.
    if (from.kind == Kind::window && v.y < y - 300) weight *= 0.3 + 0.7 * trait(Trait::bravery);
    if (!free && (tx - x) * dir > 0) weight += 1;
    if (v.kind == Kind::window) weight += 0.5;
    weights.emplace_back(plans.size(), weight);
    plans.push_back(*plan);
  }

  const double climbing = trait(Trait::climbing);
  if (climbing > 0.02) {
    for (const auto& l : census.ladders) {
      if (!(l.maxY > y + unit())) continue;
      if (from.kind == Kind::window && l.windowID == from.windowID) continue;
      if (isBoring(l.windowID)) continue;
      if (!free && !((l.climbX - x) * dir > 0)) continue;
      if (!(std::abs(l.climbX - x) <= 900)) continue;
      auto plan = ladderJumpPlan(l);
      if (!plan) continue;
      // Stands in for the novelty of a window that has no visible platform to ask about.
      double n = 1.15;
      for (const auto& v : census.visiblePlatforms) {
        if (v.kind == Kind::window && v.windowID == l.windowID) {
          n = novelty(v).first;
          break;
        }
      }
      weights.emplace_back(plans.size(), (1.5 * n + 0.4) * climbing);
      plans.push_back(*plan);
    }
  }

  const auto chosen = weightedPick<std::size_t>(weights);
  if (!chosen) return std::nullopt;
  return plans[*chosen];
}

std::optional<JumpPlan> PetController::bestJumpTarget(const Goal& g) {
  if (!ground.standing) return std::nullopt;
  const geo::Platform from = *ground.standing;
  const double W = bodyWidth();
  const double cost0 = std::abs(g.y - y) * 1.5 + std::abs(g.x - x);
  // A stopover must save at least 15 percent of the cost, and no less than 120. A goal 400 up and
  // 300 across costs 900, so the bar is 765. At a cost of 120 or less the bar is not above zero
  // and nothing passes.
  double bar = cost0 - std::max(0.15 * cost0, 120.0);
  std::optional<JumpPlan> best;
  for (const auto& v : census.visiblePlatforms) {
    // The goal's own surface is left out; decideAtEdge has already tried jumping straight to it.
    if (v.isSameSurface(from) || SurfaceKey::of(v) == g.key || v.maxX - v.minX < W) continue;
    const double m = std::min((v.maxX - v.minX) / 2, units(0.45));
    const double near = std::min(std::max(g.x, x - 600), x + 600);
    const double tx = std::min(std::max(near, v.minX + m), v.maxX - m);
    const double cost = std::abs(g.y - v.y) * 1.5 + std::abs(g.x - tx);
    // However much height it gains, a stopover may not leave him over 40 further from the goal
    // sideways.
    if (!(cost < bar) || !(std::abs(g.x - tx) <= std::abs(g.x - x) + 40)) continue;
    if (auto plan = jumpPlanTo(v, tx)) {
      best = plan;
      bar = cost;
    }
  }
  return best;
}

std::optional<Ladder> PetController::ladderAtEdge(const geo::Platform& p) const {
  if (p.kind != Kind::window) return std::nullopt;
  const auto side = facing > 0 ? Ladder::Side::right : Ladder::Side::left;
  for (const auto& l : census.ladders) {
    // The ladder has to end at this platform's height, within 1.5, and be longer than one unit.
    if (l.windowID == p.windowID && l.side == side && std::abs(l.maxY - p.y) <= 1.5 && l.maxY - l.minY > unit())
      return l;
  }
  return std::nullopt;
}

bool PetController::isSurfaceBoring(const geo::Platform& p) const {
  const auto it = goals.boringUntil.find(SurfaceKey::of(p));
  // An expired entry may still be in the map, so the time is compared too.
  return it != goals.boringUntil.end() && it->second > sys.clock->now();
}

std::optional<SwingPlan> PetController::canSlingWeb(const Goal& g, const geo::Platform& p) {
  // Slinging is for goals more than 350 away sideways and at most 140 above him.
  if (!(trait(Trait::webs) > 0.02) || !(std::abs(g.x - x) > 350) || !(g.y <= y + 140)) return std::nullopt;
  return webSwingSpot(p, g.x > x ? 1 : -1, false);
}

std::optional<SwingPlan> PetController::webSwingSpot(const geo::Platform& p, double dir, bool free) {
  if (!(trait(Trait::webs) > 0.02) || p.kind != Kind::window) return std::nullopt;
  const double margin = units(0.27);
  const geo::Platform* on = nullptr;
  for (const auto& v : census.visiblePlatforms) {
    // A window can show as several separate platforms. The one under his feet is used, since its
    // ends and blocked flags decide where he can swing.
    if (v.kind == Kind::window && v.windowID == p.windowID && v.minX - margin <= x && x <= v.maxX + margin) {
      on = &v;
      break;
    }
  }
  if (!on) return std::nullopt;
  const geo::Platform top = *on;
  // Zero marks an unused second direction and is skipped below. A free swing fills both, in random
  // order.
  double dirs[2] = {dir, 0};
  if (free) {
    const bool flip = sys.random->boolean();
    dirs[0] = flip ? -facing : facing;
    dirs[1] = -dirs[0];
  }
  for (const double d : dirs) {
    if (d == 0) continue;
    if (d > 0 ? top.rightBlocked : top.leftBlocked) continue;
    const double edgeX = d > 0 ? top.maxX - units(0.495) : top.minX + units(0.495);
    if (webAnchors(false, edgeX, top.y, d)) return SwingPlan{d, edgeX};
  }
  return std::nullopt;
}

void PetController::goSlingWeb(double dir, double edgeX) {
  log(std::string("off to the ") + (dir > 0 ? "right" : "left") + " end to sling a web");
  // The two fields belong together: walkToWebCorner drops the plan if either is missing, so set
  // and clear them as a pair.
  web.pendingSwing = SwingPlan{dir, edgeX};
  web.swingEdgeX = edgeX;
  facing = dir;
  pace = 1.15;
  state = State::walking;
}

void PetController::walkToWebCorner(const geo::Platform& p, double dt) {
  if (!web.swingEdgeX || !web.pendingSwing) {
    web.swingEdgeX.reset();
    web.pendingSwing.reset();
    return;
  }
  const double edgeX = *web.swingEdgeX;
  state = State::walking;
  if (edgeX != x) facing = edgeX > x ? 1 : -1;
  // Within one step plus a point he is put exactly on the spot, so he can't overshoot and turn
  // back and forth. At 60 a second and a dt of 0.05, that happens from 4 points away.
  if (std::abs(edgeX - x) > walkSpeed() * pace * dt + 1) {
    if (!walkStep(p, dt)) {
      web.swingEdgeX.reset();
      web.pendingSwing.reset();
    }
    return;
  }
  x = edgeX;
  // Copied out before the reset below destroys the plan.
  const double dir = web.pendingSwing->dir;
  web.swingEdgeX.reset();
  web.pendingSwing.reset();
  facing = dir;
  // The anchors found when the walk was planned may be gone by now, so they are looked for again
  // from where he stands.
  if (auto anchor = webAnchors(false, x, y, dir)) {
    shootWeb(anchor->first, false);
    return;
  }
  log("the corner's gone, never mind");
  goIdle(1);
}

}  // namespace mossbit
