// Deciding what he does next when he stands idle, and setting it going.
//
// Only activities whose machinery exists can be started; the others keep
// their place in the list with weight 0, so they are never drawn, and each
// joins the draw when its feature is built (canStart).

#include <algorithm>
#include <cmath>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;

bool onWindow(const geo::Platform& p, std::optional<std::uint32_t> id) {
  return id && p.kind == Kind::window && p.windowID == *id;
}

// Lazy and resting activities gain in the heat; the rest lose.
bool calmInHeat(Activity a) {
  switch (a) {
    case Activity::sit:
    case Activity::nap:
    case Activity::watch:
    case Activity::look:
    case Activity::stepOut:
    case Activity::fish: return true;
    default: return false;
  }
}

// What he would rather not do while a window hides him.
bool dampedWhenHidden(Activity a) {
  switch (a) {
    case Activity::sit:
    case Activity::nap:
    case Activity::watch:
    case Activity::stretch:
    case Activity::dance:
    case Activity::look:
    case Activity::skate:
    case Activity::fish:
    case Activity::cobweb:
    case Activity::change:
    case Activity::flap:
    case Activity::shop: return true;
    default: return false;
  }
}

}  // namespace

bool PetController::canStart(Activity a) {
  switch (a) {
    case Activity::stepOut:
    case Activity::goal:
    case Activity::walk:
    case Activity::sit:
    case Activity::nap:
    case Activity::watch:
    case Activity::stretch:
    case Activity::jump:
    case Activity::hop:
    case Activity::look: return true;
    // Dancing, the balloon, the board and the web have no steps of their
    // own yet; the rest belong to fishing and the seasonal features.
    default: return false;
  }
}

void PetController::decideNextActivity(const geo::Platform& p) {
  const double now = sys.clock->now();
  const double W = bodyWidth();

  if (keepOff.leavingWindowID) return;

  if (focusGoesHome() && !home.focusOverride && !home.goneHome && !alarm.alarm) {
    if (!home.leavingForFocus) {
      home.leavingForFocus = true;
      home.leaveDeadline = now + 40;
      look.moodOverride = PetView::Mood::happy;
      look.moodOverrideLeft = 2;
    }
    if (p.kind == Kind::ground && std::abs(x - home.leaveX) < W) {
      startFocusExit();
      return;
    }
    if (now > home.leaveDeadline) {
      slipAway();
      return;
    }
    if (walkOutForFocus()) return;
  }

  if (isBehindDock(p)) {
    state = State::walking;
    ground.walkTimeLeft = 5;
    return;
  }

  // A pull back to the cart lapses here: without a cart there is nothing to
  // go back to.
  actGround.cartPull = false;

  if (keepOff.homeWindowID && !onWindow(p, keepOff.homeWindowID)) {
    std::vector<const geo::Platform*> tops;
    for (const auto& v : census.visiblePlatforms) {
      if (onWindow(v, keepOff.homeWindowID) && v.maxX - v.minX >= W) tops.push_back(&v);
    }
    if (!tops.empty()) {
      const geo::Platform home =
          *tops[static_cast<std::size_t>(sys.random->integer(0, static_cast<std::int64_t>(tops.size()) - 1))];
      const auto given = goals.unreachable.find(SurfaceKey::of(home));
      const bool mayTry = given == goals.unreachable.end() || now - given->second > 90;
      if (mayTry && sys.random->chance(0.85)) {
        log("heading home");
        setGoal(home, novelPoint(home).x);
        return;
      }
    }
  }

  const auto options = activityWeights(p);
  for (int draw = 0; draw < 3; ++draw) {
    const auto chosen = weightedPick<Activity>(options);
    if (!chosen) break;  // nothing has any weight: look around, unrecorded
    if (startActivity(*chosen, p)) {
      chooser.recentActivities.push_back(*chosen);
      if (chooser.recentActivities.size() > chooser.recentLimit) chooser.recentActivities.erase(chooser.recentActivities.begin());
      return;
    }
  }
  startActivity(Activity::look, p);
}

std::vector<std::pair<Activity, double>> PetController::activityWeights(const geo::Platform& p) {
  const double now = sys.clock->now();
  const double E = weather.energy;
  const double curiosity = trait("trait_curiosity");
  const double shyness = trait("trait_shyness");
  const double laziness = trait("trait_laziness");
  const double jumpiness = trait("trait_jumpiness");
  const double balloon = trait("trait_balloon");
  const double webs = trait("trait_webs");
  const double skating = trait("trait_skating");
  const bool covered = isCovered(x, y);
  const bool onHome = onWindow(p, keepOff.homeWindowID);

  std::vector<std::pair<Activity, double>> list;
  list.reserve(kActivityCount);
  if (covered && nearestRoomySpot(p)) list.emplace_back(Activity::stepOut, (1 - shyness) * 1.5 + 0.3);
  list.emplace_back(Activity::goal, curiosity * 1.2 * (E + 0.4));
  list.emplace_back(Activity::walk, (E + 0.3) * 0.6);
  if (walkTarget(p)) list.emplace_back(Activity::sit, (1.3 - E) * laziness * 0.6);
  list.emplace_back(Activity::nap, (1.3 - E) * laziness * 0.45);
  list.emplace_back(Activity::watch, 0.3);
  list.emplace_back(Activity::stretch, 0.2);
  list.emplace_back(Activity::dance, jumpiness * 0.35 * E);
  if (!onHome && balloon > 0.02 && now > flight.restAfterDescentUntil && balloonTarget())
    list.emplace_back(Activity::balloon, balloon * 0.4 * E);
  if (!onHome) list.emplace_back(Activity::jump, jumpiness * 0.6 * E);
  if (!onHome && webs > 0.02 && webSwingSpot(p, 0, true)) list.emplace_back(Activity::swing, (E + 0.3) * webs * 0.55);
  list.emplace_back(Activity::hop, jumpiness * 0.25 * E);
  if (p.kind == Kind::dock) {
    list.emplace_back(Activity::skate, 0.6 * skating * E);
  } else if (p.kind == Kind::window && p.maxX - p.minX >= 600) {
    list.emplace_back(Activity::skate, 0.2 * skating * E);
  }
  list.emplace_back(Activity::look, 0.25);
  // Cobwebs, candy, the gags, the shopping outing, the wardrobe change and
  // fishing join the list, after look and in that order, with their features.

  const bool hidden = isCovered(x, y);
  const auto& recent = chooser.recentActivities;
  const auto lastFour = recent.size() > 4 ? recent.end() - 4 : recent.begin();
  for (auto& [activity, weight] : list) {
    if (weather.heat > 0.05) weight *= calmInHeat(activity) ? 1 + 1.5 * weather.heat : 1 - 0.6 * weather.heat;
    weight *= std::pow(0.35, static_cast<double>(std::count(lastFour, recent.end(), activity)));
    if (hidden && dampedWhenHidden(activity)) weight *= 0.25;
    if (!canStart(activity)) weight = 0;
  }
  return list;
}

bool PetController::startActivity(Activity activity, const geo::Platform& p) {
  if (!canStart(activity)) return false;
  const double laziness = trait("trait_laziness");
  switch (activity) {
    case Activity::stepOut: {
      const auto spot = nearestRoomySpot(p);
      if (!spot) return false;
      log("step out from behind");
      ground.escapeTargetX = *spot;
      pace = 1.1;
      state = State::walking;
      return true;
    }
    case Activity::goal: {
      const auto spot = chooseGoalSpot();
      if (!spot) return false;
      setGoal(spot->first, spot->second);
      return true;
    }
    case Activity::walk: {
      facing = walkDirection(p);
      auto& random = *sys.random;
      pace = random.next01() < 0.2 * trait("trait_jumpiness") ? 1.9 : random.uniform(0.7, 1.35);
      ground.walkTimeLeft = random.logUniform(0.8, 6);
      log("walk pace=" + text::fixed(pace, 1) + " for " + text::fixed(ground.walkTimeLeft, 1) + "s");
      state = State::walking;
      return true;
    }
    case Activity::sit: {
      const auto spot = walkTarget(p);
      if (!spot) return false;
      log("going to sit at " + text::whole(*spot));
      ground.sitTargetX = *spot;
      pace = 0.9;
      state = State::walking;
      return true;
    }
    case Activity::nap:
      ground.napTimeLeft = sys.random->logUniform(8, 40) * (laziness + 0.5);
      ground.napPhase = 0;
      log("nap for " + text::fixed(ground.napTimeLeft, 0) + "s");
      state = State::napping;
      return true;
    case Activity::watch:
      ground.watchTimeLeft = sys.random->uniform(3, 9);
      log("watch the pointer");
      state = State::watching;
      return true;
    case Activity::stretch:
      log("stretch");
      ground.stretchTimeLeft = 1.2;
      goIdle(1.5);
      return true;
    case Activity::jump: {
      const auto plan = chooseClimbRoute(0, true);
      if (!plan) return false;
      launchJump(*plan);
      return true;
    }
    case Activity::hop: hop(); return true;
    case Activity::look:
      log("look around");
      look.eyeTarget = Point{sys.random->uniform(-1, 1), sys.random->uniform(-0.6, 0.6)};
      goIdle(sys.random->logUniform(0.6, 6) * (laziness + 0.5));
      return true;
    default: return false;
  }
}

// Seats him where he is, whoever sent him to the seat (a chosen sit, a peek
// over an edge that ends in sitting). A fishing plan joins here with fishing.
void PetController::sitDown() {
  ground.sitTargetX.reset();
  actLook.swingEdgeX.reset();
  actLook.pendingSwing.reset();
  if (sys.random->chance(0.3)) facing = -facing;
  ground.sitTimeLeft = 6 * std::pow(5.0, sys.random->uniform(0, 1)) * (trait("trait_laziness") + 0.5);
  state = State::sitting;
  look.squash = 0.3;
  log("sit for " + text::fixed(ground.sitTimeLeft, 0) + "s");
}

std::optional<double> PetController::nearestRoomySpot(const geo::Platform& p) const {
  const Surface* surface = nullptr;
  for (const auto& s : census.surfaces) {
    if (!s.isSurfaceOf(p)) continue;
    surface = &s;
    break;
  }
  if (!surface) return std::nullopt;
  const double W = bodyWidth(), half = W / 2;
  std::optional<double> best;
  for (const auto& span : surface->visibleSpans) {
    if (span.maxX - span.minX < W) continue;
    const double spot = std::clamp(x, span.minX + half, span.maxX - half);
    if (!best || std::abs(spot - x) < std::abs(*best - x)) best = spot;
  }
  return best;
}

std::optional<double> PetController::walkTarget(const geo::Platform& p) const {
  if (p.kind == Kind::ground) return std::nullopt;
  const double W = bodyWidth();
  const double inset = W / 2 + bySize(9.6, 13.2, 19.2);
  if (!(p.maxX - p.minX > 2 * inset + W)) return std::nullopt;
  return std::clamp(x, p.minX + inset, p.maxX - inset);
}

std::optional<geo::Platform> PetController::balloonTarget() const {
  constexpr double balloonMinRise = 250;
  std::vector<const geo::Platform*> tops;
  for (const auto& v : census.visiblePlatforms) {
    if (v.kind == Kind::window && v.y > y + balloonMinRise && v.maxX - v.minX >= bodyWidth()) tops.push_back(&v);
  }
  if (tops.empty()) return std::nullopt;
  return *tops[static_cast<std::size_t>(sys.random->integer(0, static_cast<std::int64_t>(tops.size()) - 1))];
}

std::optional<std::pair<geo::Platform, double>> PetController::chooseGoalSpot() {
  const double now = sys.clock->now();
  const SurfaceKey current = ground.standing ? SurfaceKey::of(*ground.standing) : SurfaceKey{};
  const bool homeCounts = keepOff.homeWindowID && trackedWindow(*keepOff.homeWindowID);
  const double bravery = trait("trait_bravery");
  const bool onWindowTop = ground.standing && ground.standing->kind == Kind::window;

  std::vector<std::pair<std::pair<geo::Platform, double>, double>> scored;
  for (const auto& v : census.visiblePlatforms) {
    if (v.maxX - v.minX < bodyWidth()) continue;
    if (homeCounts && !onWindow(v, keepOff.homeWindowID)) continue;
    const SurfaceKey key = SurfaceKey::of(v);
    if (ground.standing && key == current) continue;
    if (const auto u = goals.unreachable.find(key); u != goals.unreachable.end() && now - u->second < 90) continue;
    if (const auto b = goals.boringUntil.find(key); b != goals.boringUntil.end() && b->second > now) continue;

    const NovelPoint spot = novelPoint(v);
    const double n = std::max(novelty(v).first, 0.7 * spot.novelty);
    double score = 3 * n * n + 0.1;
    score /= 1 + (std::abs(spot.x - x) + 1.5 * std::abs(v.y - y)) / 1000;
    if (v.kind == Kind::window) score *= 1.6;
    if (v.kind == Kind::dock) score *= 0.8;
    if (onWindowTop && v.y < y - 300) score *= 0.3 + 0.7 * bravery;
    if (std::find(goals.recentGoalKeys.begin(), goals.recentGoalKeys.end(), key) != goals.recentGoalKeys.end()) score *= 0.25;
    if (flight.restAfterDescentUntil > now && v.y > y + unit()) score *= 0.2;
    scored.push_back({{v, spot.x}, score});
  }
  return weightedPick<std::pair<geo::Platform, double>>(scored);
}

double PetController::walkDirection(const geo::Platform& p) {
  const auto found = goals.visited.find(SurfaceKey::of(p));
  const auto* cells = found == goals.visited.end() ? nullptr : &found->second;
  double left = 0, right = 0;
  if (std::isfinite(x) && std::isfinite(p.minX) && std::isfinite(p.maxX)) {
    const std::int64_t mine = goals.cellIndex(x);
    for (std::int64_t c = goals.cellIndex(p.minX), last = goals.cellIndex(p.maxX); c <= last; ++c) {
      if (c < mine) left += cellNovelty(cells, c);
      if (c > mine) right += cellNovelty(cells, c);
    }
  }
  if (sys.random->next01() < 0.25 || std::abs(left - right) < 0.05) return sys.random->boolean() ? -1 : 1;
  return left > right ? -1 : 1;
}

}  // namespace mossbit
