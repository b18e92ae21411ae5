// Goals: setting one, pursuing it frame by frame, giving it up, and the
// memory of visited cells, landings and boring windows.

#include <algorithm>
#include <cmath>
#include <limits>

#include "creature/pet_controller.h"
#include "creature/ground_text.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;

}  // namespace

// Floors, so cell 0 covers 0 up to cellWidth and a point just left of 0 falls in cell -1. The
// result is held within ±1e15 because casting a double that is out of range for the integer is
// undefined. The negated test also catches not-a-number, which lands in the lowest cell.
std::int64_t GoalState::cellIndex(double x) {
  const double c = std::floor(x / cellWidth);
  if (!(c > -1e15)) return static_cast<std::int64_t>(-1e15);
  if (c > 1e15) return static_cast<std::int64_t>(1e15);
  return static_cast<std::int64_t>(c);
}

// Rounds to the nearest multiple of 50, so a small shift of the left end usually keeps the bucket:
// 1260 and 1270 both give 25, while 1275 gives 25.5 and so 26. Limits and not-a-number are handled
// as in cellIndex.
std::int64_t SurfaceKey::bucketOf(double surfaceMinX) {
  const double b = std::round(surfaceMinX / 50);  // halves away from zero
  if (!(b > -1e15)) return static_cast<std::int64_t>(-1e15);
  if (b > 1e15) return static_cast<std::int64_t>(1e15);
  return static_cast<std::int64_t>(b);
}

// A window is known by its id alone, so it keeps its key, and every memory stored under it, when
// it moves. Other kinds are told apart by where the whole surface begins, which the visible pieces
// of one surface share.
SurfaceKey SurfaceKey::of(const geo::Platform& p) {
  return SurfaceKey{p.kind, p.windowID, p.kind == Kind::window ? 0 : bucketOf(p.surfaceMinX)};
}

// Replaces any goal already held. Whatever belonged to the old one (swing, trail, replan timer,
// stall anchor) is reset here, so that pursueGoal doesn't act on leftovers.
void PetController::setGoal(const geo::Platform& p, double targetX) {
  const double now = sys.clock->now();
  log(std::string("goal -> ") + platformKindName(p.kind) + " id=" + std::to_string(p.windowID) + " at (" +
      text::whole(targetX) + ", " + text::whole(p.y) + ")");
  look.moodOverride = PetView::Mood::curious;
  look.moodOverrideLeft = 2;

  const double d = std::abs(targetX - x) + std::abs(p.y - y);
  // Three times the walking time for the distance across plus the distance up or down, held
  // between 30 and 150 seconds. At 60 points a second, 1200 points take 20 seconds, so he gets 60.
  double t = d / (walkSpeed() * pace) * 3;
  t = (t >= 30) ? std::min(t, 150.0) : 30;  // not a number counts as short

  const SurfaceKey key = SurfaceKey::of(p);
  // The balloon is drawn once for the whole goal. takeRouteOption and headForGoal both read the
  // stored answer, so repeated planning can't raise the odds.
  goals.goal = Goal{key, targetX, p.y, now + t, 0, sys.random->next01() < trait(Trait::balloon), false};
  goals.recentGoalKeys.push_back(key);
  while (goals.recentGoalKeys.size() > 3) goals.recentGoalKeys.pop_front();
  web.swingEdgeX.reset();
  web.pendingSwing.reset();
  goals.goalTrail.clear();
  if (ground.standing) goals.goalTrail.insert(SurfaceKey::of(*ground.standing));
  // Zero lets pursueGoal weigh a route on its first frame instead of waiting out what was left
  // from the last goal.
  goals.goalReplanIn = 0;
  pace = sys.random->uniform(0.95, 1.3);
  goals.stallAnchor = {x, y, now};
  look.eyeTarget = Point{x < targetX ? 1.0 : -1.0, p.y > y + 1 ? 0.8 : (p.y < y - 1 ? -0.5 : 0.0)};
}

// Runs once a frame while a goal is held. The checks that can end the goal come first, then the
// walk on the goal's own surface, then a swing already begun, and only then new route planning.
void PetController::pursueGoal(const geo::Platform& p, double dt) {
  if (!goals.goal) return;
  const double now = sys.clock->now();
  // Looked up afresh each frame, since the surface may have moved, shrunk or gone since the last
  // one.
  const auto target = surfaceForKey(goals.goal->key, goals.goal->x);
  if (!target) {
    log("goal vanished");
    goals.goal.reset();
    web.swingEdgeX.reset();
    web.pendingSwing.reset();
    goIdle(1);
    return;
  }

  // The margin keeps his target in from the ends. Capping it at half the width stops the bounds
  // from crossing: with a unit of 44, a platform 20 wide gets 10 rather than 19.8, and the target
  // is its middle.
  const double m = std::min((target->maxX - target->minX) / 2, 0.45 * unit());
  const double tx = std::min(std::max(goals.goal->x, target->minX + m), target->maxX - m);
  // A separate copy, because giveUpGoal clears goals.goal while it still needs the key and
  // position.
  Goal aimed = *goals.goal;
  aimed.x = tx;
  aimed.y = target->y;

  if (now > goals.goal->deadline) {
    giveUpGoal(aimed);
    return;
  }
  if (body.energy < 0.08) {
    log("too tired for this");
    giveUpGoal(aimed);
    return;
  }
  // Moving more than 20 points on either axis renews the anchor. If he stays within that for over
  // 3 seconds the goal is dropped, which also ends a walk that is blocked, well before the
  // deadline.
  if (std::abs(x - goals.stallAnchor.x) > 20 || std::abs(y - goals.stallAnchor.y) > 20) {
    goals.stallAnchor = {x, y, now};
  } else if (now - goals.stallAnchor.time > 3) {
    log("stalled");
    giveUpGoal(aimed);
    return;
  }
  // Stores the clamped position, so the route planners that read goals.goal see where the surface
  // is now.
  goals.goal = aimed;

  // Equal keys mean the same surface, though perhaps another visible piece of it.
  if (SurfaceKey::of(p) == goals.goal->key) {
    facing = tx > x ? 1 : -1;
    // The tolerance is one frame's step plus a point, so he can't step over the target and turn
    // back and forth around it. At 60 points a second and 60 frames, that is 2 points.
    if (std::abs(tx - x) <= walkSpeed() * pace * dt + 1) {
      x = tx;
      goals.goal.reset();
      web.swingEdgeX.reset();
      web.pendingSwing.reset();
      log("reached goal");
      look.moodOverride = PetView::Mood::excited;
      look.moodOverrideLeft = 1.5;
      if (sys.random->next01() < 0.5) {
        hop();
      } else {
        goIdle(restTime());
      }
      return;
    }
    state = State::walking;
    walkStep(p, dt);
    return;
  }

  // Once a swing corner is chosen he walks to it without weighing other routes until swingEdgeX is
  // cleared.
  if (web.swingEdgeX) {
    walkToWebCorner(p, dt);
    return;
  }

  // updateGround counts this timer down. Behind the Dock no leap is planned; headForGoal walks him
  // on instead.
  if (goals.goalReplanIn <= 0 && !isBehindDock(p)) {
    goals.goalReplanIn = 0.4;
    if (takeRouteOption(p, *target, tx)) return;
  }
  headForGoal(p, *target, tx, dt);
}

// Collects each move that is possible from here, draws one by weight and starts it. True means the
// move has begun and the caller must leave this frame alone; false means there was nothing to
// choose from.
bool PetController::takeRouteOption(const geo::Platform& p, const geo::Platform& target, double tx) {
  struct Option {
    enum class Kind { jump, balloon, web } kind;
    double weight;
    JumpPlan jump;
    SwingPlan swing;
  };
  std::vector<Option> options;  // weighed at most every 0.4 s

  // Each reachable stand point adds its own entry of weight 3, so a target with several landing
  // spots is more likely to be jumped to directly.
  for (const double sx : standPoints(target, p, tx)) {
    if (std::abs(sx - x) > 1000) continue;
    if (auto plan = jumpPlanTo(target, sx)) options.push_back({Option::Kind::jump, 3, *plan, {}});
  }
  if (auto plan = bestJumpTarget(*goals.goal)) options.push_back({Option::Kind::jump, 1.5, *plan, {}});

  // The goal already holds (tx, target y).
  if (auto plan = ladderRouteToward(p, *goals.goal))
    options.push_back({Option::Kind::jump, 1 + 2 * trait(Trait::climbing), *plan, {}});

  const double balloon = trait(Trait::balloon);
  if (balloon > 0.02 && goals.goal->balloon && target.y > y + BalloonState::balloonMinRise)
    options.push_back({Option::Kind::balloon, 0.5 + 2.5 * balloon, {}, {}});

  if (auto swing = canSlingWeb(*goals.goal, p))
    options.push_back({Option::Kind::web, 0.6 + 2.4 * trait(Trait::webs), {}, *swing});

  if (options.empty()) return false;
  double total = 0;
  for (const auto& o : options) total += o.weight;
  // Subtracts weights until the draw is used up. With 3, 1.5 and 2 the total is 6.5; a draw of 4
  // leaves 1 after the first and -0.5 after the second, so the second is taken.
  double r = sys.random->uniformHalfOpen(0, total);
  // The last option stands in if rounding leaves a remainder above zero after the whole list.
  const Option* chosen = &options.back();
  for (const auto& o : options) {
    r -= o.weight;
    if (r <= 0) {
      chosen = &o;
      break;
    }
  }
  switch (chosen->kind) {
    case Option::Kind::jump: launchJump(chosen->jump); break;
    case Option::Kind::balloon: startBalloon(target, tx); break;
    case Option::Kind::web: goSlingWeb(chosen->swing.dir, chosen->swing.edgeX); break;
  }
  return true;
}

// Finds the ladder whose top brings him closest to a goal above him, with height counting one and
// a half times as much as distance across. Gives nothing if no ladder is a clear gain.
std::optional<JumpPlan> PetController::ladderRouteToward(const geo::Platform& p, const Goal& g) {
  if (!(trait(Trait::climbing) > 0.02) || !(g.y > y + 1)) return std::nullopt;
  // The cost from where he stands, less 80, so a ladder must save more than that. For a goal 400
  // up and 100 across the bar is 620; a ladder ending 100 short and 60 aside costs 210 and passes.
  double best = std::abs(g.y - y) * 1.5 + std::abs(g.x - x) - 80;
  std::optional<JumpPlan> bestPlan;
  for (const auto& l : census.ladders) {
    if (!(l.maxY > y + unit())) continue;
    if (p.kind == Kind::window && l.windowID == p.windowID) continue;
    if (windowOvertopsGoal(l.windowID, g)) continue;
    const double cost = std::abs(g.y - l.maxY) * 1.5 + std::abs(g.x - l.landingX);
    if (!(cost < best)) continue;
    // The bar is lowered only once a jump is really possible, so an unreachable ladder can't shut
    // out a worse one that he can reach.
    if (auto plan = ladderJumpPlan(l)) {
      best = cost;
      bestPlan = plan;
    }
  }
  return bestPlan;
}

// Used when no leap was started this frame. He walks to where one may become possible: toward a
// ladder or the target's x for a goal above, off an end for one below. With nothing left he gives
// the goal up.
void PetController::headForGoal(const geo::Platform& p, const geo::Platform& target, double tx, double dt) {
  const auto walkToward = [&](double where) {
    facing = where > x ? 1 : -1;
    state = State::walking;
    walkStep(p, dt);
  };
  const double dy = target.y - y;
  const double W = bodyWidth();

  if (dy > 1) {
    // A unit is held back from the full jump height, so he walks under the target only when it is
    // comfortably within reach.
    const bool withinReach = dy <= jumpApexReach() - unit();
    if (trait(Trait::climbing) > 0.02) {
      const std::optional<std::uint32_t> preferred =
          goals.goal->key.kind == Kind::window ? std::optional<std::uint32_t>(goals.goal->key.windowID) : std::nullopt;
      if (auto l = ladderAtPlatformEnd(p, preferred)) {
        walkToward(l->x);
        return;
      }
      // Within 2 points of the ladder's climbing place walking there gains nothing, so the later
      // choices get their turn.
      if (auto l = ladderWithinJump(p, *goals.goal); l && std::abs(l->climbX - x) >= 2) {
        walkToward(l->climbX);
        return;
      }
    }
    if (withinReach) {
      walkToward(tx);
      return;
    }
    if (trait(Trait::balloon) > 0.02 && goals.goal->balloon && dy > BalloonState::balloonMinRise) {
      startBalloon(target, tx);
      return;
    }
  } else if (dy < -1) {
    std::optional<double> spot;
    double bestCost = std::numeric_limits<double>::infinity();
    // The right end wins a tie, so it is weighed first and kept on equal cost.
    if (!p.rightBlocked) {
      // A body's width past the end, so that the walk carries him off the platform.
      const double s = p.maxX + W;
      spot = s;
      bestCost = std::abs(s - x) * 0.3 + std::abs(s - tx);
    }
    if (!p.leftBlocked) {
      const double s = p.minX - W;
      // The walk there counts at 0.3, what remains to the target in full. From x 500 on 400 to
      // 1000, with a width of 40 and a target at 300, the right end costs 162 + 740 and the left
      // 42 + 60, so he goes left.
      const double cost = std::abs(s - x) * 0.3 + std::abs(s - tx);
      if (!spot || cost < bestCost) spot = s;
    }
    if (spot) {
      walkToward(*spot);
      return;
    }
  } else if (std::abs(tx - x) > W) {
    walkToward(tx);
    return;
  }

  log("no route");
  Goal aimed = *goals.goal;
  aimed.x = tx;
  aimed.y = target.y;
  giveUpGoal(aimed);
}

// Takes the goal by value, so clearing goals.goal below can't alter it. The time is stored under
// the surface's key, and any candy or present he was after there is given up too.
void PetController::giveUpGoal(Goal given) {
  const double now = sys.clock->now();
  log("give up goal at (" + text::whole(given.x) + ", " + text::whole(given.y) + ")");
  goals.unreachable[given.key] = now;
  giveUpChasesFor(given);
  goals.goal.reset();
  web.swingEdgeX.reset();
  web.pendingSwing.reset();
  look.eyeTarget = Point{sys.random->uniform(-1, 1), sys.random->uniform(-0.6, 0.6)};
  goIdle(restTime());
}

void PetController::giveUpChasesFor(const Goal& given) {
  const auto leaveBe = [&](std::optional<Chase>& chase, auto& pieces, const char* line) {
    if (chase && chase->key == given.key) {
      // Pieces are matched on the chase's own x, because the goal's x may have been clamped in
      // from the platform's end by then.
      for (auto& piece : pieces)
        if (std::abs(piece.x - chase->x) <= 4 && std::abs(piece.y - given.y) <= 3) piece.givenUp = true;
      log(line);
    }
    // Clears the chase even when it was for another surface; only the marking of pieces depends on
    // the key.
    chase.reset();
  };
  leaveBe(candy.candyChase, candy.candies, "candy: can't get to that one, leaving it");
  leaveBe(shop.giftChase, shop.looseGifts, "shopping: can't get to that present, leaving it");
}

// One surface can show as several pieces with the same key. The piece that spans nearX, give or
// take a body's width, wins at once; otherwise the one with the nearest middle. A copy is
// returned, so it doesn't depend on the census list staying as it is.
std::optional<geo::Platform> PetController::surfaceForKey(const SurfaceKey& key, double nearX) const {
  const double W = bodyWidth();
  const geo::Platform* nearest = nullptr;
  double nearestDistance = std::numeric_limits<double>::infinity();
  for (const auto& p : census.visiblePlatforms) {
    if (SurfaceKey::of(p) != key) continue;
    if (nearX >= p.minX - W && nearX <= p.maxX + W) return p;
    const double d = std::abs((p.minX + p.maxX) / 2 - nearX);
    if (!nearest || d < nearestDistance) {
      nearest = &p;
      nearestDistance = d;
    }
  }
  if (!nearest) return std::nullopt;
  return *nearest;
}

// Gives the x positions on the target worth jumping to, the one nearest nearX first.
std::vector<double> PetController::standPoints(const geo::Platform& target, const geo::Platform& from,
                                               double nearX) const {
  const double m = std::min((target.maxX - target.minX) / 2, 0.45 * unit());
  const double lo = target.minX + m, hi = target.maxX - m;
  std::vector<double> out;
  const auto keep = [&](double v) {
    if (v >= lo && v <= hi) out.push_back(v);
  };
  keep(std::min(std::max(nearX, lo), hi));
  // For a lower target, spots clear of the ends of his own platform are added, so he can come down
  // past it. With a unit of 44, leaving 40 to 100 for a target 0 to 200 tries 159.4, which is
  // kept, and -19.4, which falls outside and is dropped.
  if (target.y < y - 1) {
    const double wide = 1.35 * unit();
    if (!from.rightBlocked) keep(from.maxX + wide);
    if (!from.leftBlocked) keep(from.minX - wide);
  }
  return out;
}

void PetController::recordVisit(const geo::Platform& p) {
  goals.visited[SurfaceKey::of(p)][goals.cellIndex(x)] = sys.clock->now();
  if (goals.visited.size() <= 300 && goals.unreachable.size() <= 300) return;
  // The memories of windows no longer listed go; each window leaves one
  // key in every map, so together they grow no further than the desktop.
  const auto forgetClosed = [&](auto& memory) {
    std::erase_if(memory, [&](const auto& entry) {
      const SurfaceKey& k = entry.first;
      return k.kind == Kind::window && !trackedWindow(k.windowID);
    });
  };
  forgetClosed(goals.visited);
  forgetClosed(goals.unreachable);
  forgetClosed(goals.landingHistory);
  forgetClosed(goals.boringUntil);
}

// 0 for a cell visited this moment, rising evenly to 1 at noveltyHorizon; a cell or surface
// without a record counts as fully new.
double PetController::cellNovelty(const std::map<std::int64_t, double>* cells, std::int64_t cell) const {
  if (!cells) return 1;
  const auto it = cells->find(cell);
  if (it == cells->end()) return 1;
  return std::min(1.0, (sys.clock->now() - it->second) / GoalState::noveltyHorizon);
}

// The mean novelty of the cells the platform touches, with their count. Both end cells are
// included, so even a sliver has one.
std::pair<double, int> PetController::novelty(const geo::Platform& p) const {
  const auto found = goals.visited.find(SurfaceKey::of(p));
  const auto* cells = found == goals.visited.end() ? nullptr : &found->second;
  const std::int64_t first = goals.cellIndex(p.minX), last = goals.cellIndex(p.maxX);
  double sum = 0;
  int count = 0;
  for (std::int64_t c = first; c <= last; ++c) {
    sum += cellNovelty(cells, c);
    ++count;
  }
  return {count > 0 ? sum / count : 0, count};
}

PetController::NovelPoint PetController::novelPoint(const geo::Platform& p) {
  const auto found = goals.visited.find(SurfaceKey::of(p));
  const auto* cells = found == goals.visited.end() ? nullptr : &found->second;
  double best = -1;
  std::vector<std::int64_t> bestCells;
  for (std::int64_t c = goals.cellIndex(p.minX), last = goals.cellIndex(p.maxX); c <= last; ++c) {
    const double n = cellNovelty(cells, c);
    // Cells within 0.001 of the best are ties and gathered for a random pick. The start at -1 lets
    // the first cell in.
    if (n > best + 0.001) {
      best = n;
      bestCells.clear();
      bestCells.push_back(c);
    } else if (std::abs(n - best) <= 0.001) {
      bestCells.push_back(c);
    }
  }
  const double mid = (p.minX + p.maxX) / 2;
  if (bestCells.empty()) return {mid, best};
  const std::int64_t cell =
      bestCells[static_cast<std::size_t>(sys.random->integer(0, static_cast<std::int64_t>(bestCells.size()) - 1))];
  const double m = std::min((p.maxX - p.minX) / 2, 0.45 * unit());
  // The part of the chosen cell that lies inside the platform's margins. An end cell may have no
  // such part, and then the middle is used.
  const double lo = std::max(p.minX + m, static_cast<double>(cell) * GoalState::cellWidth);
  const double hi = std::min(static_cast<double>(cell + 1) * GoalState::cellWidth, p.maxX - m);
  return {hi > lo ? sys.random->uniform(lo, hi) : mid, best};
}

// A third landing on one window within 90 seconds makes it boring for 120. Landings at 0, 50 and
// 80 do so until 200; at 0, 50 and 95 the first has lapsed and only two count.
void PetController::noteLanding(const geo::Platform& p) {
  const double now = sys.clock->now();
  const SurfaceKey key = SurfaceKey::of(p);
  auto& times = goals.landingHistory[key];
  std::erase_if(times, [now](double t) { return !(now - t < 90); });
  times.push_back(now);
  if (key.kind != Kind::window || times.size() <= 2) return;
  const auto boring = goals.boringUntil.find(key);
  if (boring != goals.boringUntil.end() && boring->second > now) return;
  log("bored of window " + std::to_string(key.windowID) + ", leaving it alone for a while");
  goals.boringUntil[key] = now + 120;
  // Starting the count over means three fresh landings are needed before he can be bored of it
  // again.
  times.clear();
}

bool PetController::isBoring(std::uint32_t windowID) const {
  // A window's key is its id alone (bucket 0), as SurfaceKey::of makes it.
  const auto it = goals.boringUntil.find(SurfaceKey{Kind::window, windowID, 0});
  return it != goals.boringUntil.end() && it->second > sys.clock->now();
}

}  // namespace mossbit
