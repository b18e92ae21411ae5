// Deciding what he does next when he stands idle, and setting it going. The
// activities and their weights are the rows of the activity table.

#include <algorithm>
#include <cmath>

#include "activities/activity_table.h"
#include "creature/ground_text.h"
#include "creature/holiday_calendar.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;

// Picks his next activity, and the places and directions he heads for. decideNextActivity first
// goes through the cases that override free choice, in order of priority: leaving for a Focus, the
// Dock, his cart, his home window, a sugar crash. If none of them takes over, weighActivities asks
// each row of the activity table for a weight and a random draw picks one, which startActivity
// sets going unless the row refuses. The target methods further down read the census of visible
// platforms and the record of where he has been and what he couldn't reach.
bool onWindow(const geo::Platform& p, std::optional<std::uint32_t> id) {
  return id && p.kind == Kind::window && p.windowID == *id;
}

}  // namespace

void PetController::decideNextActivity(const geo::Platform& p) {
  const double now = sys.clock->now();
  const double W = bodyWidth();

  // A fishing spot found for an earlier decision is stale by now.
  fishing.fishingPlan.reset();
  if (keepOff.leavingWindowID) return;
  // A Focus that sends him home: he heads for the edge of his screen, runs
  // off it once he is there (however late), and slips away once the time to
  // walk out has passed.
  if (focusFilter.goesHome() && !home.focusOverride && !home.goneHome && !alarm.alarm) {
    if (home.slipping) return;
    if (!home.leavingForFocus) {
      home.leavingForFocus = true;
      // Set only on the first decision after the Focus begins; later ones keep the same 40
      // seconds, or he would never run out of time.
      home.leaveDeadline = now + 40;
      showMood(PetView::Mood::happy, 2);
    }
    if (standsWhereHeLeavesFrom(p)) {
      startFocusExit();
      return;
    }
    if (now > home.leaveDeadline) {
      slipAway();
      return;
    }
    // When no walk out can be started he carries on with an ordinary choice below, and tries again
    // at the next decision until the deadline passes.
    if (walkOutForFocus()) return;
  }

  if (isBehindDock(p)) {
    state = State::walking;
    ground.walkTimeLeft = 5;
    return;
  }

  // Back to the cart he was taken from (an outing cut short).
  if (shop.cartPull) {
    // Cleared before the checks, so the pull is dropped for good if the cart is unusable, the day
    // is over or he is dressed up.
    shop.cartPull = false;
    if (shop.cart && shop.cart->usable() && !shop.shopping && isBlackFridayTime() &&
        wardrobe.outfit.kind == Outfit::Kind::none && startShopping(p)) {
      if (keepOff.homeWindowID) {
        log("shopping: off back to his cart, not staying on the window");
        keepOff.homeWindowID.reset();
      }
      // Only a walk to where the cart stands was begun: keep pulling.
      if (!shop.shopping) shop.cartPull = true;
      return;
    }
  }

  if (keepOff.homeWindowID && !onWindow(p, keepOff.homeWindowID)) {
    std::vector<const geo::Platform*> tops;
    for (const auto& v : census.visiblePlatforms) {
      // One window can show several separate stretches of its top; each one wide enough for him is
      // a candidate.
      if (onWindow(v, keepOff.homeWindowID) && v.maxX - v.minX >= W) tops.push_back(&v);
    }
    if (!tops.empty()) {
      const geo::Platform home =
          *tops[static_cast<std::size_t>(sys.random->integer(0, static_cast<std::int64_t>(tops.size()) - 1))];
      const auto given = goals.unreachable.find(SurfaceKey::of(home));
      const bool mayTry = given == goals.unreachable.end() || now - given->second > 90;
      // In the other 15 percent of cases, or within 90 seconds of failing to get there, he falls
      // through to the choices below and does something else away from home.
      if (mayTry && sys.random->chance(0.85)) {
        log("heading home");
        setGoal(home, novelPoint(home).x);
        return;
      }
    }
  }

  // A rush that has worn off ends in a nap before anything else.
  if (candy.sugarCrashDue) {
    // The flag is used up here, so one rush brings one nap.
    candy.sugarCrashDue = false;
    body.energy = 0.08;
    ground.napTimeLeft = sys.random->uniform(60, 100);
    ground.napPhase = 0;
    log("sugar crash: nap for " + text::fixed(ground.napTimeLeft, 0) + "s");
    state = State::napping;
    return;
  }

  const auto options = activityWeights(p);
  // A row can give a weight and still refuse to start, hence the further draws. The weights stay
  // the same between them, so the same activity may come up again.
  for (int draw = 0; draw < 3; ++draw) {
    const auto chosen = weightedPick<Activity>(options);
    if (!chosen) break;  // nothing has any weight: look around, unrecorded
    if (startActivity(*chosen, p)) {
      // Only an activity that really started is recorded, as this list lowers the weights of later
      // choices.
      auto& recent = chooser.recentActivities;
      recent.push_back(*chosen);
      if (recent.size() > ChooserState::recentLimit) recent.erase(recent.begin());
      return;
    }
  }
  // Reached when nothing had any weight or three draws were refused.
  startActivity(Activity::look, p);
}

std::vector<std::pair<Activity, double>> PetController::activityWeights(const geo::Platform& p) {
  return weighActivities(*this, p, body.energy, body.heat);
}

// Energy and heat are the caller's values, while the rest of the choice is read from the pet. The
// shared facts are gathered once, then each row's own weight is scaled by the factors that apply
// to every activity.
std::vector<std::pair<Activity, double>> weighActivities(PetController& pet, const geo::Platform& p, double energy,
                                                         double heat) {
  Choice c;
  c.energy = energy;
  c.heat = heat;
  c.now = pet.sys.clock->now();
  c.curiosity = pet.trait(Trait::curiosity);
  c.shyness = pet.trait(Trait::shyness);
  c.laziness = pet.trait(Trait::laziness);
  c.jumpiness = pet.trait(Trait::jumpiness);
  c.balloon = pet.trait(Trait::balloon);
  c.webs = pet.trait(Trait::webs);
  c.skating = pet.trait(Trait::skating);
  c.fishing = pet.trait(Trait::fishing);
  c.covered = pet.isCovered(pet.x, pet.y);
  c.onHome = onWindow(p, pet.keepOff.homeWindowID);
  c.dressed = pet.wardrobe.outfit.kind != Outfit::Kind::none;
  c.gagTime = c.dressed && c.now >= pet.gags.nextGagAt;
  const bool sugarRush = pet.candy.sugarRushUntil > c.now;
  // A rush still running takes precedence, so the two sets of row factors are never applied
  // together.
  const bool dayAfterHalloween =
      !sugarRush && c.dressed && seasonPhase(*pet.sys.clock, false, pet.sys.clock->wallNow()) == SeasonPhase::dayAfter;

  const auto& recent = pet.chooser.recentActivities;
  // With four or fewer entries the whole list counts.
  const auto lastFour = recent.size() > 4 ? recent.end() - 4 : recent.begin();
  std::vector<std::pair<Activity, double>> list;
  list.reserve(activityTable().size());
  for (const ActivityRow* row : activityTable()) {
    const auto w = row->weight(pet, p, c);
    // A row without a value is impossible just now and stays out of the draw entirely.
    if (!w) continue;
    double weight = *w;
    if (sugarRush) weight *= row->inSugarRush;
    if (dayAfterHalloween) weight *= row->dayAfterHalloween;
    // At heat 0.5 a calming activity is multiplied by 1.75 and the others by 0.7.
    if (heat > 0.05) weight *= row->calmInHeat ? 1 + 1.5 * heat : 1 - 0.6 * heat;
    // Each time it appears among the last four cuts the weight to 0.35 of itself: once gives 0.35,
    // twice about 0.12. It becomes unlikely but never impossible.
    weight *= std::pow(0.35, static_cast<double>(std::count(lastFour, recent.end(), row->activity)));
    if (c.covered && row->dampedWhenHidden) weight *= 0.25;
    list.emplace_back(row->activity, weight);
  }
  return list;
}

bool PetController::startActivity(Activity activity, const geo::Platform& p) {
  const ActivityRow* row = activityRow(activity);
  if (!row) return false;
  return row->start(*this, p);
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
    // Besides being too tight for him, a narrower span would give the clamp below a lower bound
    // above its upper one.
    if (span.maxX - span.minX < W) continue;
    // The nearest centre that keeps his whole body in view: 40 wide at x 90, with a span from 100
    // to 200, he gets 120.
    const double spot = std::clamp(x, span.minX + half, span.maxX - half);
    if (!best || std::abs(spot - x) < std::abs(*best - x)) best = spot;
  }
  return best;
}

std::optional<double> PetController::walkTarget(const geo::Platform& p) const {
  if (p.kind == Kind::ground) return std::nullopt;
  const double W = bodyWidth();
  const double inset = W / 2 + bySize(9.6, 13.2, 19.2);
  // Leaves a range wider than his body to walk in. With a width of 40 and an inset of 30, the top
  // must be wider than 100.
  if (!(p.maxX - p.minX > 2 * inset + W)) return std::nullopt;
  return std::clamp(x, p.minX + inset, p.maxX - inset);
}

// Draws at random on each call, so the top found while weighing and the one found when starting
// may differ.
std::optional<geo::Platform> PetController::balloonTarget() const {
  std::vector<const geo::Platform*> tops;
  for (const auto& v : census.visiblePlatforms) {
    if (v.kind == Kind::window && v.y > y + BalloonState::balloonMinRise && v.maxX - v.minX >= bodyWidth()) tops.push_back(&v);
  }
  if (tops.empty()) return std::nullopt;
  return *tops[static_cast<std::size_t>(sys.random->integer(0, static_cast<std::int64_t>(tops.size()) - 1))];
}

std::optional<std::pair<geo::Platform, double>> PetController::chooseGoalSpot() {
  const double now = sys.clock->now();
  const SurfaceKey current = ground.standing ? SurfaceKey::of(*ground.standing) : SurfaceKey{};
  // A home window that is no longer tracked doesn't count, otherwise he would be left with no
  // goals at all.
  const bool homeCounts = keepOff.homeWindowID && trackedWindow(*keepOff.homeWindowID);
  const double bravery = trait(Trait::bravery);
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
    // One fresh spot can make a familiar surface worth a visit, though at 0.7 of its novelty.
    const double n = std::max(novelty(v).first, 0.7 * spot.novelty);
    // Squaring favours the new strongly: novelty 1 scores 3.1 and 0.5 scores 0.85. The 0.1 keeps
    // familiar places in the draw.
    double score = 3 * n * n + 0.1;
    // Height counts one and a half times as much as width: 400 across and 400 up add up to 1000,
    // which halves the score.
    score /= 1 + (std::abs(spot.x - x) + 1.5 * std::abs(v.y - y)) / 1000;
    if (v.kind == Kind::window) score *= 1.6;
    if (v.kind == Kind::dock) score *= 0.8;
    // Going down more than 300 from a window top keeps 0.3 of the score at bravery 0 and all of it
    // at 1.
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
  // Positions that aren't finite can't be turned into cells; both sums then stay 0 and the
  // direction is random.
  if (std::isfinite(x) && std::isfinite(p.minX) && std::isfinite(p.maxX)) {
    const std::int64_t mine = goals.cellIndex(x);
    for (std::int64_t c = goals.cellIndex(p.minX), last = goals.cellIndex(p.maxX); c <= last; ++c) {
      // The novelty is summed, not averaged, so of two equally fresh sides the longer one wins.
      // His own cell counts for neither.
      if (c < mine) left += cellNovelty(cells, c);
      if (c > mine) right += cellNovelty(cells, c);
    }
  }
  // A quarter of the time he ignores the sums, and sides that are nearly equal are settled by
  // chance too.
  if (sys.random->next01() < 0.25 || std::abs(left - right) < 0.05) return sys.random->boolean() ? -1 : 1;
  return left > right ? -1 : 1;
}

}  // namespace mossbit
