// Going home: while a Focus sends him home he leaves the screen in
// character, walking to the nearer outer edge of his screen and running off
// it, or, with no way out on foot, hopping and fading away on the spot. Gone
// home, his panel is hidden and his frames slow down; he comes back by an
// entrance (entrances.cpp) when the Focus ends, for an alarm, or when the
// user brings him home from the menu, whose home item also calls him over
// from another desktop or puts him back on his widest platform.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/desktops.h"
#include "platform/panels.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {
constexpr double kLaunchGrace = 5;      // seconds after start in which a Focus sends him home at once
constexpr double kTimeToWalkOut = 40;   // seconds
constexpr double kFadeOut = 0.7;        // seconds
constexpr double kAdjoins = 2;          // points between two screens' facing edges
}  // namespace

const ScreenInfo* PetController::screenUnderHim() const {
  const Point feet{x, y + 1};
  for (const ScreenInfo& s : sys.screens->screens())
    if (s.frame.contains(feet)) return &s;
  return sys.screens->mainScreen();
}

void PetController::focusChanged(bool goesHome) {
  const double now = sys.clock->now();
  home.focusOverride = false;
  if (!goesHome) {
    log("Focus over");
    const bool runningOff = state == State::travelling && travel.travelPhase == TravelPhase::exit;
    if (home.leavingForFocus && !runningOff) {
      home.leavingForFocus = false;
      goals.goal.reset();
    }
    if (home.goneHome) comeBack(false);
    return;
  }
  if (now - startedAt < kLaunchGrace) {
    log("Focus: opened during one that keeps him home");
    goHome();
    return;
  }
  log("Focus: time to go home");
  // With an alarm set he stays for it; the chooser leads him out afterwards.
  if (home.goneHome || home.leavingForFocus || alarmSet()) return;
  home.leavingForFocus = true;
  home.leaveDeadline = now + kTimeToWalkOut;
  showMood(PetView::Mood::happy, 2);

  const bool free = (state == State::idle || state == State::walking || state == State::watching ||
                     state == State::sitting || state == State::napping) &&
                    !gags.gag && !wardrobe.change && !cobweb.webThrow;
  // Busy, he takes the leave up at his next decision.
  if (!free) return;
  if (fishing.fishing) stopFishing(true);
  ground.napTimeLeft = 0;
  if (!walkOutForFocus()) slipAway();
}

void PetController::goHome() {
  activities.putAwayShoppingProps(*this);
  home.leavingForFocus = false;
  home.slipping = false;
  home.goneHome = true;
  home.goneHomeAt = sys.clock->now();
  goals.goal.reset();
  state = State::idle;
  if (panel) panel->orderOut();
  // His frames end while he is home, so nothing would place his props: they
  // go with him and come back, each where it now is, in his first frame back.
  putAwayProps();
  const auto before = unseenBecause;
  unseenBecause.insert("gone home");
  unseenBecauseChanged(before);
  log("gone home for the Focus");
}

bool PetController::walkOutForFocus() {
  const ScreenInfo* screen = screenUnderHim();
  if (!screen) return false;
  const Rect f = screen->frame;
  const double distLeft = x - f.minX(), distRight = f.maxX() - x;
  // The nearer outer edge first; equal distances try the right first.
  const double sides[2] = {distRight > distLeft ? -1.0 : 1.0, distRight > distLeft ? 1.0 : -1.0};
  const double reach = units(3);
  for (const double s : sides) {
    const double edge = s < 0 ? f.minX() : f.maxX();
    // No running off into another screen that adjoins this edge.
    bool adjoined = false;
    for (const ScreenInfo& other : sys.screens->screens()) {
      if (&other == screen) continue;
      const Rect& r = other.frame;
      const double facingEdge = s < 0 ? r.maxX() : r.minX();
      if (r.maxY() > f.minY() && r.minY() < f.minY() + reach && std::abs(facingEdge - edge) <= kAdjoins) adjoined = true;
    }
    if (adjoined) continue;
    const double inset = 0.75 * bodyWidth() * s;
    std::optional<std::pair<geo::Platform, double>> way;
    // Along a Dock with no way round it there is no ground to walk out on
    // (at most a sliver beside it, out of his reach from its top), but its
    // top reaches the screen's side, or nearly: he runs off its end.
    if (dockHasNoWayRound() && tracker->dock->screen.frame == f) {
      const Rect& d = tracker->dock->frame;
      const double leaveX = (s < 0 ? std::max(d.minX(), f.minX()) : std::min(d.maxX(), f.maxX())) - inset;
      for (const geo::Platform& p : census.visiblePlatforms) {
        if (p.kind == geo::Platform::Kind::dock && p.minX <= leaveX && leaveX <= p.maxX) {
          way = {p, leaveX};
          break;
        }
      }
    }
    for (const geo::Platform& p : census.visiblePlatforms) {
      if (way) break;
      if (p.kind != geo::Platform::Kind::ground || std::abs(p.y - f.minY()) > 1) continue;
      if (edge - inset < p.minX || edge - inset > p.maxX) continue;
      way = {p, edge - inset};
    }
    if (!way) continue;
    home.leaveSide = s;
    home.leaveX = way->second;
    setGoal(way->first, way->second);
    log(std::string("Focus: off to the ") + (s < 0 ? "left" : "right") + " edge");
    return true;
  }
  return false;
}

bool PetController::standsWhereHeLeavesFrom(const geo::Platform& p) const {
  const bool way = p.kind == geo::Platform::Kind::ground || (p.kind == geo::Platform::Kind::dock && dockHasNoWayRound());
  return way && std::abs(x - home.leaveX) < bodyWidth();
}

void PetController::slipAway() {
  if (home.slipping || !panel) return;
  home.slipping = true;
  goals.goal.reset();
  log("Focus: no way out on foot, he slips away");
  hop();
  std::weak_ptr<PetController*> weak = self_;
  panel->animateAlpha(0, kFadeOut, [weak] {
    auto self = weak.lock();
    if (!self) return;
    PetController& pet = **self;
    pet.goHome();
    // Seen again the next time the panel is ordered front.
    if (pet.panel) pet.panel->setAlpha(1);
  });
}

void PetController::startFocusExit() {
  const ScreenInfo* screen = screenUnderHim();
  if (!screen) {
    slipAway();
    return;
  }
  goals.goal.reset();
  travel.travelFrom = home.leaveSide;
  travel.travelEdge = home.leaveSide < 0 ? screen->frame.minX() : screen->frame.maxX();
  facing = home.leaveSide;
  travel.travelKind = TravelKind::run;
  travel.travelSpeed = unit() / 44 * 80 * speedFactor();
  travel.travelPhase = TravelPhase::exit;
  travel.travelTime = 0;
  state = State::travelling;
  log("Focus: out he goes");
}

void PetController::bringHome() {
  if (home.goneHome || home.leavingForFocus) {
    home.focusOverride = true;
    home.leavingForFocus = false;
    goals.goal.reset();
    if (home.goneHome) comeBack(false);
    return;
  }
  if (DisplayDesktops::available(*sys.desktops) && spaces.awaySince) {
    arrive(2, nullptr);
    return;
  }
  tracker->refreshAll();
  takeCensus();
  resetOntoSurface();
  syncWindows();
}

}  // namespace mossbit
