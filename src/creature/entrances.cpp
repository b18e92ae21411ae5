// Coming back: whenever he reappears in the user's view he makes an entrance
// rather than popping up. He runs in from a screen edge, peeks around it
// first, climbs out from behind the Dock, comes down a web strand, drops in
// under a parachute or floats in under a balloon. Two events lead here:
// coming back from home and arriving on the user's desktop from another one.
// The journeys themselves are travel's (travel.cpp), the parachute's the
// airborne update's.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktops.h"
#include "platform/panels.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;
using Mood = PetView::Mood;

// Must not be smaller than kRepeatWindow, or the repeat count in entranceOptions would see fewer
// entrances than it is meant to.
constexpr std::size_t kEntrancesRemembered = 4;
constexpr std::size_t kRepeatWindow = 3;  // the last entrances a repeat is counted in
constexpr double kRepeatPenalty = 0.3;
constexpr double kAdjoins = 2;            // points between two screens' facing edges
// Tries 0 to 3 may aim near the pointer; the remaining ones are spread over the whole band.
constexpr int kWebTries = 8;

// The numbers are the ones arrive() takes and switches on, so a new cause has to be added in both
// places. The text goes to the log only.
const char* causeText(std::uint8_t cause) {
  switch (cause) {
    case 0: return "after you";
    case 1: return "timer due";
    case 2: return "called over";
    default: return "his desktop went away";
  }
}

// The platform's span shortened by `inset` at each end holds x.
bool holdsInside(const geo::Platform& p, double x, double inset) { return x >= p.minX + inset && x <= p.maxX - inset; }

}  // namespace

// The names serve the log and are also what travelKindFromName compares with, so changing one
// changes what that function accepts.
const char* travelKindName(TravelKind k) {
  switch (k) {
    case TravelKind::run: return "run";
    case TravelKind::peek: return "peek";
    case TravelKind::dock: return "dock";
    case TravelKind::web: return "web";
    case TravelKind::parachute: return "parachute";
    case TravelKind::balloon: return "balloon";
  }
  // Reached only by a value outside the enum.
  return "run";
}

// Compares with travelKindName's own texts, so the two directions cannot drift apart. The match is
// exact, including case. A new kind must be added to this list, or its name yields nullopt.
std::optional<TravelKind> travelKindFromName(std::string_view name) {
  for (TravelKind k : {TravelKind::run, TravelKind::peek, TravelKind::dock, TravelKind::web, TravelKind::parachute,
                       TravelKind::balloon})
    if (name == travelKindName(k)) return k;
  return std::nullopt;
}

// Takes the first screen whose frame holds the pointer and falls back to the main screen. The
// result may be null, and both callers then put him on a surface without an entrance.
const ScreenInfo* PetController::screenUnderPointer() const {
  const Point at = sys.pointer->location();
  for (const ScreenInfo& s : sys.screens->screens())
    if (s.frame.contains(at)) return &s;
  return sys.screens->mainScreen();
}

// The "gone home" mark is cleared even when he is switched off or has no panel; only the entrance
// is skipped then. forTimer rules out the hiding entrances and stops him from seeking the pointer.
void PetController::comeBack(bool forTimer) {
  home.goneHome = false;
  // A copy, taken before the erase, so that the change can be told from the set as it was.
  const auto before = unseenBecause;
  unseenBecause.erase("gone home");
  unseenBecauseChanged(before);
  if (!sys.defaults->boolValue("enabled") || !panel) return;

  // The choice of entrance reads the tracked windows, the Dock and the census platforms, so both
  // are renewed before it.
  tracker->refreshAll();
  takeCensus();
  // The desktop showing where the pointer is becomes his. A current desktop of 0 counts as unknown
  // and leaves homeSpace as it was.
  if (const DisplayDesktops* d = desktop(sys.pointer->location()); d && d->current != 0) spaces.homeSpace = d->current;
  spaces.awaySince.reset();
  spaces.followIn.reset();

  const ScreenInfo* screen = screenUnderPointer();
  // Only the word for the log. The sign itself goes to chooseEntrance, where a negative side means
  // the left edge and a positive one the right.
  const char* side = home.leaveSide < 0 ? "left" : "right";
  if (screen) {
    // After a Focus he goes to find the user.
    const TravelKind kind = chooseEntrance(*screen, forTimer, !forTimer, home.leaveSide);
    log(std::string("back from home") + (forTimer ? " for a timer" : "") + ": " + travelKindName(kind) +
        " in from the " + side);
  } else {
    resetOntoSurface();
    log(std::string("back from home") + (forTimer ? " for a timer" : "") + ": no screen to come in on");
  }
  // The entrance has just set his new position. He is placed there with no time passing before the
  // panel comes forward, so that it does not first show where he was last.
  lookAndPlace(0);
  orderPanelFront();
  if (spaces.homeSpace != 0) DisplayDesktops::move(*sys.desktops, *panel, spaces.homeSpace);
}

// Moves his home to the desktop now current on `display`, or on his own display when that is null,
// and starts an entrance there. Without a panel, a display or a known current desktop he stays
// where he was. The causes are 0 for following the user, 1 for a timer, 2 for being called, and
// anything else for a lost desktop.
void PetController::arrive(std::uint8_t cause, const DisplayDesktops* display) {
  if (!panel) return;
  const DisplayDesktops* d = display ? display : homeDesktop();
  if (!d) return;
  activities.putAwayShoppingProps(*this);
  const std::uint64_t cur = d->current;
  if (cur == 0) return;

  // +1: the user went to a desktop left of his, so he comes in from the right.
  // A side is drawn only when the desktops do not tell it.
  const auto known = desktopDirection(spaces.homeSpace, cur, d->spaces);
  const double dir = known ? *known : sys.random->boolean() ? -1.0 : 1.0;
  // The direction and the old name both depend on homeSpace, so they are read before it is
  // overwritten below.
  const DisplayDesktops* old = homeDesktop();
  const std::string from = old ? old->name(spaces.homeSpace) : std::string("a lost desktop");
  spaces.awaySince.reset();
  spaces.followIn.reset();
  spaces.sulkOnReturn = false;
  spaces.homeSpace = cur;

  const double now = sys.clock->now();
  // Keeps only the follows of the last 90 seconds, so the count below measures how often he has
  // had to run after the user lately.
  std::erase_if(spaces.follows, [now](double t) { return now - t > 90; });
  switch (cause) {
    case 0: {
      // Counted before this follow is added, so 0 means the first one. Follows at 0, 40 and 80
      // seconds make him excited, happy, then bored. One at 135 finds only the follow at 80 still
      // remembered and makes him happy again. Having been woken for it overrides the count with
      // sleepy.
      const std::size_t n = spaces.follows.size();
      spaces.follows.push_back(now);
      // Each follow costs 0.06 down to a floor of 0.05. This happens before the entrance is
      // chosen, and energy is part of the weight of running in, so a tired follower runs in a
      // little less often.
      body.energy = std::max(body.energy - 0.06, 0.05);
      travel.arrivalMood = spaces.wokeToFollow ? Mood::sleepy : n == 0 ? Mood::excited : n == 1 ? Mood::happy : Mood::bored;
      spaces.wokeToFollow = false;
      break;
    }
    case 1: travel.arrivalMood = Mood::determined; break;
    default: travel.arrivalMood = Mood::happy; break;
  }
  // Arriving elsewhere ends the hiding; switched off, he stays out of sight.
  if (fullScreen.hiddenForFullScreen) {
    fullScreen.hiddenForFullScreen = false;
    if (sys.defaults->boolValue("enabled")) panel->orderFront();
  }

  tracker->refreshAll();
  takeCensus();
  // The windows of the desktop he arrives on are not new to him.
  census.knownWindowIDs.clear();
  for (const TrackedWindow& w : tracker->windows) census.knownWindowIDs.push_back(w.id);
  // std::unique removes only equal neighbours, so the sort has to come first.
  std::sort(census.knownWindowIDs.begin(), census.knownWindowIDs.end());
  census.knownWindowIDs.erase(std::unique(census.knownWindowIDs.begin(), census.knownWindowIDs.end()),
                              census.knownWindowIDs.end());

  // One display holds every screen here: he comes in where the user is.
  const ScreenInfo* screen = screenUnderPointer();
  const std::string to = d->name(cur);
  const std::string reason = std::string(causeText(cause)) + ": " + from + " -> " + to + ", ";
  if (screen) {
    // Only a timer forbids the hiding entrances, and only following or being called makes him head
    // for the pointer. After a lost desktop neither holds.
    const TravelKind kind = chooseEntrance(*screen, cause == 1, cause == 0 || cause == 2, dir);
    log(reason + travelKindName(kind) + " in from the " + (dir < 0 ? "left" : "right"));
  } else {
    resetOntoSurface();
    log(reason + "no screen to come in on");
  }
  lookAndPlace(0);
  // homeSpace already names the new desktop at this point; a failed move is logged and changes
  // nothing else.
  if (!DisplayDesktops::move(*sys.desktops, *panel, cur)) log("couldn't move his window to " + to);
}

// Clears his motion, weighs the entrances possible on this screen, picks one and sets him up at
// its start. The returned kind is the one really begun, which is a run when the pick could not be
// carried out.
TravelKind PetController::chooseEntrance(const ScreenInfo& screen, bool forTimer, bool seeksPointer, double side) {
  resetMotion();
  // Set before entranceOptions, because the search for web and balloon spots already reads it.
  travel.travelSeeksPointer = seeksPointer;
  facing = -side;  // toward the screen
  const Rect F = screen.frame;
  const double top = screen.visibleFrame.maxY();
  const EntranceOptions options = entranceOptions(screen, forTimer, side);
  // When the pick yields nothing, as with no possible entrance, he runs in.
  const TravelKind pick = weightedPick<TravelKind>(options.weights).value_or(TravelKind::run);
  // The pick itself is remembered, even if it turns into a run below.
  travel.recentEntrances.push_back(pick);
  while (travel.recentEntrances.size() > kEntrancesRemembered) travel.recentEntrances.pop_front();

  switch (pick) {
    case TravelKind::dock:
      // enterByDock can still refuse, but it does so before it touches his position or state, so
      // the run below starts from a clean slate.
      if (options.dock && enterByDock(*options.dock, F.minY())) return TravelKind::dock;
      break;
    case TravelKind::web:
      if (!options.web) break;
      enterByWeb(options.web->platform, F, top, options.web->x);
      return TravelKind::web;
    case TravelKind::parachute: enterByParachute(F, top); return TravelKind::parachute;
    case TravelKind::balloon:
      if (!options.balloon) break;
      enterByBalloon(options.balloon->platform, options.balloon->x, F.minY());
      return TravelKind::balloon;
    case TravelKind::peek: enterRunning(TravelKind::peek, F); return TravelKind::peek;
    case TravelKind::run: break;
  }
  // Also what an entrance that finds no room, or no entrance at all, becomes.
  enterRunning(TravelKind::run, F);
  return TravelKind::run;
}

// Gathers what is possible on this screen, with a weight for each kind. The web and balloon spots
// found here travel in the result, so that the entrance uses the very spot that made it possible.
PetController::EntranceOptions PetController::entranceOptions(const ScreenInfo& screen, bool forTimer, double side) {
  const Rect F = screen.frame;
  const double top = screen.visibleFrame.maxY();
  const double u = unit(), W = bodyWidth();
  // travelFrom and travelEdge are set here for the spot searches and for the enter functions,
  // which read them instead of taking the side as a parameter. This function must therefore run
  // before them.
  travel.travelFrom = side;
  travel.travelEdge = side < 0 ? F.minX() : F.maxX();
  const double edge = travel.travelEdge;

  bool blocked = false, screenAbove = false;
  for (const ScreenInfo& other : sys.screens->screens()) {
    const Rect& r = other.frame;
    if (r == F) continue;
    const double facingEdge = side < 0 ? r.maxX() : r.minX();
    // A neighbour blocks the side only if it touches the lowest 3 units of this screen, where he
    // would come in. With a unit of 44 and a bottom at 0 that is the strip up to 132, so a
    // neighbour starting at 200 leaves the way open.
    if (std::abs(facingEdge - edge) <= kAdjoins && r.maxY() > F.minY() && r.minY() < F.minY() + 3 * u) blocked = true;
    // A screen above rules out web and parachute, since both begin just over the top edge and he
    // would be seen there first.
    if (std::abs(r.minY() - F.maxY()) <= kAdjoins && r.maxX() > F.minX() && r.minX() < F.maxX()) screenAbove = true;
  }

  bool groundAtEntry = false;
  // A point 1.5 body widths inside the edge: with a width of 60 that is 90 for a left edge at 0,
  // and 1350 for a right edge at 1440. Without ground there he could not run in.
  const double entryX = edge - 1.5 * W * side;
  for (const geo::Platform& p : census.visiblePlatforms)
    if (p.kind == Kind::ground && std::abs(p.y - F.minY()) <= 1 && entryX >= p.minX && entryX <= p.maxX) groundAtEntry = true;

  EntranceOptions o;
  // A Dock on another screen does not count.
  if (tracker->dock && tracker->dock->screen.frame == F) o.dock = tracker->dock->frame;
  const double webs = trait(Trait::webs), balloon = trait(Trait::balloon);
  if (webs > 0.02 && !screenAbove) o.web = webEntranceCandidates(F, top);
  if (balloon > 0.02 && !blocked) o.balloon = balloonEntranceCandidates(F, top);

  const double shyness = trait(Trait::shyness), bravery = trait(Trait::bravery);
  auto& weights = o.weights;
  if (!blocked && groundAtEntry) {
    // Running grows with energy and peeking with shyness: energy 0.6 gives 1.0 here, shyness 0.5
    // gives 0.64 below.
    weights.emplace_back(TravelKind::run, body.energy + 0.4);
    if (!forTimer) weights.emplace_back(TravelKind::peek, (shyness + 0.3) * 0.8);
  }
  // This width is only a first sieve; enterByDock measures the room again against his body.
  if (!forTimer && settings.sneakBehindDock() && o.dock && o.dock->width() > 4.5 * u && !dockHasNoWayRound())
    weights.emplace_back(TravelKind::dock, (shyness + 0.3) * 0.6);
  if (o.web) weights.emplace_back(TravelKind::web, webs + 0.3);
  // The timid float down more: bravery 0 gives 0.54, bravery 1 only 0.09.
  if (!screenAbove) weights.emplace_back(TravelKind::parachute, (1.2 - bravery) * 0.45);
  if (o.balloon) weights.emplace_back(TravelKind::balloon, balloon * 0.8);

  // A repeat of a recent entrance is less likely.
  const auto& recent = travel.recentEntrances;
  // With four entrances remembered this is 1, so the oldest is left out of the count.
  const std::size_t from = recent.size() > kRepeatWindow ? recent.size() - kRepeatWindow : 0;
  for (auto& [kind, weight] : weights) {
    const auto n = std::count(recent.begin() + static_cast<std::ptrdiff_t>(from), recent.end(), kind);
    weight *= std::pow(kRepeatPenalty, static_cast<double>(n));
  }
  return o;
}

// Draws up to kWebTries places across and takes for each the highest surface below it. The first
// place that passes every test wins; nullopt means no web this time.
std::optional<PetController::WebSpot> PetController::webEntranceCandidates(const Rect& F, double top) {
  const double side = travel.travelFrom, edge = travel.travelEdge;
  const double u = unit(), W = bodyWidth();
  // The lower limit of 120 keeps the range from 100 to reach in order even on a very narrow
  // screen. A width of 1440 gives 576.
  const double reach = std::clamp(0.4 * F.width(), 120.0, 700.0);
  // The band between edge - 100 side and edge - reach side.
  const double bandLo = std::min(edge - 100 * side, edge - reach * side);
  // Min and max put the ends in order for either side: with a reach of 576 the band is 100 to 576
  // from a left edge at 0, and 864 to 1340 from a right edge at 1440.
  const double bandHi = std::max(edge - 100 * side, edge - reach * side);
  const Point pointer = sys.pointer->location();
  for (int attempt = 0; attempt < kWebTries; ++attempt) {
    double wx = edge - side * sys.random->uniform(100, reach);
    if (attempt < 4 && travel.travelSeeksPointer && F.contains(pointer))
      wx = std::clamp(pointer.x + sys.random->uniform(-60, 60), bandLo, bandHi);
    const geo::Platform* best = nullptr;
    for (const geo::Platform& p : census.visiblePlatforms) {
      // Only a surface on this screen: a window top below its bottom edge
      // lies on another screen, or on none.
      if (!holdsInside(p, wx, 0.45 * u) || !(p.y < top - 2 * u) || !(p.y >= F.minY() - 1)) continue;
      // The highest surface is the one he meets first on the way down.
      if (!best || p.y > best->y) best = &p;
    }
    if (!best) continue;
    // The strand would hang past a window he is kept off.
    bool pastKeptOff = false;
    // Rejects the place if a kept-off window rises above the landing and lies within a body width
    // of the strand.
    for (const TrackedWindow& w : tracker->windows) {
      if (!keepOff.keepOffIDs.contains(w.id)) continue;
      if (w.frame.maxY() > best->y && wx > w.frame.minX() - W && wx < w.frame.maxX() + W) pastKeptOff = true;
    }
    if (pastKeptOff) continue;
    return WebSpot{wx, *best};
  }
  return std::nullopt;
}

// Every window top that is wide enough, at a fitting height and within the band offers one random
// place on it. The one nearest the pointer wins when he seeks it, otherwise any of them by lot.
std::optional<PetController::BalloonSpot> PetController::balloonEntranceCandidates(const Rect& F, double top) {
  const double side = travel.travelFrom, edge = travel.travelEdge;
  const double u = unit(), W = bodyWidth();
  const double reach = std::min(0.45 * F.width(), 900.0);
  const double bandLo = std::min(edge - 200 * side, edge - reach * side);
  const double bandHi = std::max(edge - 200 * side, edge - reach * side);
  std::vector<BalloonSpot> spots;
  for (const geo::Platform& p : census.visiblePlatforms) {
    if (p.kind != Kind::window || p.maxX - p.minX < W) continue;
    // enterByBalloon starts him below the landing, so the window top needs at least 200 points of
    // room beneath it.
    if (!(p.y > F.minY() + 200) || !(p.y < top - 2 * u)) continue;
    const double lo = std::max(p.minX + 0.45 * u, bandLo), hi = std::min(p.maxX - 0.45 * u, bandHi);
    if (!(hi > lo)) continue;
    spots.push_back(BalloonSpot{p, sys.random->uniform(lo, hi)});
  }
  if (spots.empty()) return std::nullopt;
  const Point pointer = sys.pointer->location();
  if (travel.travelSeeksPointer && F.contains(pointer)) {
    const BalloonSpot* nearest = nullptr;
    double best = 0;
    for (const BalloonSpot& s : spots) {
      const double d = std::hypot(s.x - pointer.x, s.platform.y - pointer.y);
      if (!nearest || d < best) {
        nearest = &s;
        best = d;
      }
    }
    // Never null: spots is not empty here, and the first one is always taken.
    return *nearest;
  }
  return spots[static_cast<std::size_t>(sys.random->integer(0, static_cast<std::int64_t>(spots.size()) - 1))];
}

// Puts him on the floor behind the Dock and starts the peek. False means that the Dock is too
// narrow or has no floor behind it, and nothing of his has changed.
bool PetController::enterByDock(const Rect& dockFrame, double floorY) {
  const double m = units(1.35), W = bodyWidth();
  if (!(dockFrame.width() > W + 2 * m)) return false;
  const double t = sys.random->uniform(0.15, 0.40);
  // On the part of the Dock nearer the side he comes from.
  const double span = dockFrame.width() - 2 * m;
  // For a Dock from 400 to 1000 with a margin of 60, the span is 480; t = 0.25 gives 580 from the
  // left and 820 from the right. As t stays at or below 0.40, he is always in the nearer half.
  const double dx = travel.travelFrom < 0 ? dockFrame.minX() + m + t * span : dockFrame.maxX() - m - t * span;
  const geo::Platform* floor = nullptr;
  for (const geo::Platform& p : census.platforms)
    if (p.kind == Kind::ground && std::abs(p.y - floorY) <= 1 && dx >= p.minX && dx <= p.maxX) {
      floor = &p;
      break;
    }
  if (!floor) return false;
  travel.travelKind = TravelKind::dock;
  x = dx;
  y = floor->y;
  ground.standing = *floor;
  depth = Depth::behindAll();
  startDockPeek(dockFrame);
  facing = dx < dockFrame.midX() ? -1 : 1;
  travel.arrivalPending = true;
  return true;
}

// Run and peek share the start and the stopping place and differ only in the first phase. The
// order of the corrections to the stop matters: pointer first, then the Dock, then the least way
// in.
void PetController::enterRunning(TravelKind kind, const Rect& F) {
  const double side = travel.travelFrom, edge = travel.travelEdge;
  const double u = unit(), W = bodyWidth();
  travel.travelKind = kind;
  x = edge + 0.9 * W * side;  // just outside the screen
  y = F.minY();
  depth = Depth::behindAll();

  // 160 to 420 points in from the edge at a unit of 44, growing with his size.
  double stop = edge - u / 44 * sys.random->uniform(160, 420) * side;
  const Point pointer = sys.pointer->location();
  // Short of the pointer, on the side he comes from.
  if (travel.travelSeeksPointer && F.contains(pointer)) stop = pointer.x + 1.5 * W * side;
  // He stops before the Dock.
  if (const auto& dock = tracker->dock; dock && std::abs(dock->frame.minY() - F.minY()) <= 40) {
    // With a Dock from 400 to 1000 and a width of 60, he stops at 340 or earlier from the left, at
    // 1060 or earlier from the right.
    stop = side < 0 ? std::min(stop, dock->frame.minX() - W) : std::max(stop, dock->frame.maxX() + W);
  }
  // The product is how far in he would get, negative when the stop is outside. From a left edge at
  // 0 with a width of 60, a pointer at 70 gives a stop of -20, which becomes 60. Being last, this
  // wins over the Dock.
  if ((stop - edge) * -side < W) stop = edge - W * side;  // at least a body width in
  travel.travelStopX = stop;
  travel.travelSpeed = u / 44 * 300 * speedFactor();
  travel.travelPhase = kind == TravelKind::peek ? TravelPhase::approach : TravelPhase::run;
  travel.travelTime = 0;
  state = State::travelling;
}

void PetController::enterByWeb(const geo::Platform& p, const Rect& F, double top, double wx) {
  const double u = unit(), W = bodyWidth();
  travel.travelKind = TravelKind::web;
  web.swingSide = sys.random->boolean() ? -1 : 1;
  x = wx;
  y = F.maxY() + 0.2 * u;
  // The strand hangs from just under the top of the screen.
  web.webAnchor = WebAnchor{0, Point{0, 0}, Point{wx + 0.33 * W * web.swingSide, top}};
  depth = Depth::front();
  travel.travelLanding = p;
  const double drop = top - p.y;
  // On a long way down he first stops partway: a drop of 600 at a unit of 44 gives a stop 132 to
  // 300 below the top. Under 450 he goes straight to the surface.
  travel.travelDropTo = drop >= 450 ? top - sys.random->uniform(3 * u, std::min(drop / 2, 340.0)) : p.y;
  travel.travelSpeed = 0;
  travel.travelPhase = TravelPhase::descend;
  travel.travelTime = 0;
  state = State::travelling;
}

// Starts him over the top edge with the canopy already open and plans a landing, near the pointer
// if he seeks it, otherwise on a random surface near his side.
void PetController::enterByParachute(const Rect& F, double top) {
  const double side = travel.travelFrom, edge = travel.travelEdge;
  const double u = unit(), W = bodyWidth();
  x = edge - side * sys.random->uniform(60, 180);
  y = F.maxY() + 0.2 * u;
  const Point pointer = sys.pointer->location();
  if (travel.travelSeeksPointer && F.contains(pointer)) {
    // As far across as the canopy carries him on the way down.
    const double reach = F.height() * 170 / (u / 44 * 240);
    const double tx = std::clamp(pointer.x, x - reach, x + reach);
    const geo::Platform* best = nullptr;
    for (const geo::Platform& p : census.visiblePlatforms)
      if (tx >= p.minX && tx <= p.maxX && p.y < top - 150 && (!best || p.y > best->y)) best = &p;
    // With no surface below that place he aims at the bottom of the screen.
    flight.plannedLanding = Point{tx, best ? best->y : F.minY()};
  } else {
    // The added 150 keeps the far end of the band beyond its near end: a width of 1440 gives a
    // band from 150 to 726 in from the edge.
    const double reach = std::min(0.4 * F.width(), 700.0) + 150;
    const double bandLo = std::min(edge - 150 * side, edge - reach * side);
    const double bandHi = std::max(edge - 150 * side, edge - reach * side);
    std::vector<Point> spots;
    for (const geo::Platform& p : census.visiblePlatforms) {
      if (!(p.y < top - 150) || p.maxX - p.minX < W) continue;
      const double lo = std::max(p.minX + 0.45 * u, bandLo), hi = std::min(p.maxX - 0.45 * u, bandHi);
      if (hi > lo) spots.push_back(Point{sys.random->uniform(lo, hi), p.y});
    }
    // With no spot, plannedLanding is not touched here.
    if (!spots.empty())
      flight.plannedLanding =
          spots[static_cast<std::size_t>(sys.random->integer(0, static_cast<std::int64_t>(spots.size()) - 1))];
  }
  flight.fallCause = FallCause::planned;
  flight.chuteAllowed = false;
  flight.parachuteOpen = true;
  flight.parachute = 1;
  flight.peakY = flight.launchY = y;
  vx = -80 * side;
  vy = -240 * u / 44;
  depth = Depth::front();
  travel.droppingIn = true;
  travel.arrivalPending = true;
  flight.airTime = 0;
  state = State::airborne;
}

void PetController::enterByBalloon(const geo::Platform& p, double bx, double floorY) {
  const double side = travel.travelFrom, edge = travel.travelEdge;
  x = edge + 0.9 * bodyWidth() * side;
  // 60 to 200 points below the landing, but at least 80 above the floor: a window top at 210 could
  // give 10, which becomes 80.
  y = std::max(p.y - sys.random->uniform(60, 200), floorY + 80);
  depth = Depth::front();
  startBalloon(p, bx);
  // Set after startBalloon so that these values stand: the balloon is already full and he drifts
  // inward from outside the edge.
  balloon.inflate = 1;
  balloon.floatVx = -140 * side;
  facing = -side;
  travel.driftingIn = true;
  travel.arrivalPending = true;
}

}  // namespace mossbit
