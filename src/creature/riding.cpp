// Riding the window he stands on: when it moves he goes with it; dragged
// fast he surfs it, leaning into its pushes, slipping along its top when it
// jerks and teetering at its ends, and back-and-forth strokes can shake him
// off. And while he is carried (in the hand, or on a window being dragged)
// his panel goes along to whatever desktop the user moves to.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/desktops.h"
#include "platform/panels.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

double sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

Point clampEach(Point v, double limit) {
  return {std::clamp(v.x, -limit, limit), std::clamp(v.y, -limit, limit)};
}

}  // namespace

std::optional<Stroke::Finished> Stroke::update(double speed, double dt) {
  const double d = speed > 150 ? 1 : speed < -150 ? -1 : 0;
  if (d == 0) {
    slack += dt;
    if (slack > 0.25) dir = peak = slack = 0;
    return std::nullopt;
  }
  if (d == dir) {
    peak = std::max(peak, std::abs(speed));
    slack = 0;
    return std::nullopt;
  }
  const Finished old{dir, peak};
  dir = d;
  peak = std::abs(speed);
  slack = 0;
  if (old.dir != 0 && old.peak > 350) return old;
  return std::nullopt;
}

void PetController::followRattledWindow() {
  std::optional<Rect>& hop = alarm.hopFrame;
  if (!hop) return;
  const TrackedWindow* w = state == State::airborne && alarm.alarmPlan.kind == AlarmPlan::Kind::rattle
                               ? trackedWindow(alarm.alarmPlan.windowID)
                               : nullptr;
  if (!w) {
    hop.reset();
    return;
  }
  // As on its top: its shakes take him nowhere on it, and where the user
  // moves it he goes along, so that he comes down where he went up.
  const Rect now = w->frame, old = *hop;
  const double dx = now.minX() - old.minX();
  if (std::abs(dx - (now.maxX() - old.maxX())) < 0.5) x += dx;
  y += now.maxY() - old.maxY();
  hop = now;
}

void PetController::checkRide() {
  followRattledWindow();
  const TrackedWindow* w = nullptr;
  if (isGroundState(state) && ground.standing && ground.standing->kind == geo::Platform::Kind::window)
    w = trackedWindow(ground.standing->windowID);
  if (!w) {
    ride.rideV = ride.rideA = Point{};
    return;
  }
  const Rect now = w->frame;
  if (const auto& old = ride.standingWindowFrame) {
    if (!(now == *old)) ride.standingWindowMovedAt = sys.clock->now();
    const double dx = now.minX() - old->minX();
    // Moved rather than widened: he is carried along.
    if (std::abs(dx - (now.maxX() - old->maxX())) < 0.5) x += dx;
    y = now.maxY();  // he stays on its top, whatever it did
    const double dy = now.maxY() - old->maxY();
    const bool sameSize = std::abs(now.width() - old->width()) < 0.5 && std::abs(now.height() - old->height()) < 0.5;
    // More than 300 points at once: the window went somewhere else (another desktop).
    const bool jumped = std::max(std::abs(dx), std::abs(dy)) > 300;
    if (jumped || !sameSize) {
      sampleRide(jumped, 0, 0);
    } else {
      sampleRide(false, dx, dy);
    }
    // A window shaken by his own alarm or gag is no ride to surf, and during a
    // wardrobe change the screen goes along with the window instead (surfing
    // would leave the change half done).
    if (settings.surfWindows() && !alarmSet() && !pokeShaker.holding && !wardrobe.change &&
        state != State::dockPeeking && state != State::surfing &&
        state != State::tumbling && ride.rideV.length() > 120 && currentSupport().kind == Support::Kind::visible)
      startSurfing();
  }
  ride.standingWindowFrame = now;
}

void PetController::sampleRide(bool reset, double dx, double dy) {
  const double now = sys.clock->now();
  const double h0 = now - ride.lastRideSample;
  ride.lastRideSample = now;
  if (reset || !(h0 < 0.25)) {
    ride.rideV = ride.rideA = Point{};
    return;
  }
  const double h = std::max(h0, 1.0 / 120);
  const Point v = clampEach(Point{dx / h, dy / h}, 5000);
  const Point oldV = ride.rideV;
  ride.rideV = oldV + (v - oldV) * std::min(h / 0.08, 1.0);
  const Point a = clampEach((ride.rideV - oldV) * (1 / h), 60000);
  ride.rideA = ride.rideA + (a - ride.rideA) * std::min(h / 0.1, 1.0);
}

void PetController::startSurfing() {
  char line[80];
  std::snprintf(line, sizeof line, "surfing window id=%u at %.0f px/s",
                ground.standing ? ground.standing->windowID : 0u, ride.rideV.length());
  log(line);
  if (state == State::sitting || state == State::skating) look.squash = 0.4;
  if (state == State::napping) look.startledLeft = 1;  // he wakes with a start
  skate.dropBoard();
  look.lift = 0;
  dance.danceTimeLeft = 0;
  ground.stretchTimeLeft = 0;
  dropGroundPlans();
  RideState& r = ride;
  r.surfLeanV = r.surfSlip = r.surfBrink = r.surfTime = r.surfStill = r.surfTopSpeed = 0;
  r.shake = r.shakePeak = 0;
  r.strokeX = Stroke{};
  r.strokeY = Stroke{};
  state = State::surfing;
}

void PetController::updateSurfing(const geo::Platform& p, double dt) {
  if (!settings.surfWindows()) {
    endSurf();
    return;
  }
  RideState& r = ride;
  const double s = r.rideV.length();
  r.surfTime += dt;
  r.surfTopSpeed = std::max(r.surfTopSpeed, s);
  if (std::abs(r.rideV.x) > 80) facing = sign(r.rideV.x);

  // He leans into the pushes: a damped spring.
  const double lean = std::clamp(r.rideA.x * 0.00012, -0.6, 0.6);
  r.surfLeanV += ((lean - r.surfLean) * 90 - 9 * r.surfLeanV) * dt;
  r.surfLean += r.surfLeanV * dt;
  r.shake = std::max(0.0, r.shake - 0.7 * dt);
  r.surfBrink = std::max(0.0, r.surfBrink - 2 * dt);

  // A push harder than his grip makes him slide against it.
  const double grip = trait(Trait::grip);
  const double excess = std::abs(r.rideA.x) - (6000 + 6000 * grip);
  if (excess > 0) r.surfSlip -= sign(r.rideA.x) * excess * 0.6 * dt;
  r.surfSlip -= std::copysign(std::min(650 * dt, std::abs(r.surfSlip)), r.surfSlip);
  r.surfSlip = std::clamp(r.surfSlip, -900.0, 900.0);

  struct Throw {
    double vx = 0, vy = 0;
  };
  std::optional<Throw> prepared;
  const double u = unit();
  const double margin = units(0.315);
  const double next = x + r.surfSlip * dt;
  if ((r.surfSlip < 0 && next < p.minX + margin) || (r.surfSlip > 0 && next > p.maxX - margin)) {
    // At an end: he teeters there, and may be thrown off it.
    r.shake += std::min(std::abs(r.surfSlip) / 600, 0.6);
    prepared = Throw{std::max(std::abs(r.surfSlip), 380.0) * sign(r.surfSlip), std::sqrt(2 * gravity * units(0.8))};
    r.surfBrink = 1;
    r.surfSlip = 0;
    look.squash = std::max(look.squash, 0.35);
  } else {
    x = next;
  }

  if (const auto stroke = r.strokeX.update(r.rideV.x, dt)) {
    r.shake += std::min(stroke->peak / 1400, 1.0);
    look.squash = std::max(look.squash, 0.3);
    const double k = sys.random->uniform(1.2, 2.2);
    prepared = Throw{std::clamp(0.7 * stroke->peak, 380.0, 1100.0) * stroke->dir, std::sqrt(k * 2 * gravity * u)};
  }
  if (const auto stroke = r.strokeY.update(r.rideV.y, dt)) {
    r.shake += std::min(stroke->peak / 1400, 1.0);
    look.squash = std::max(look.squash, 0.3);
    const double across = sys.random->uniformHalfOpen(180, 420) * (sys.random->boolean() ? 1 : -1);
    const double upward = stroke->dir > 0 ? std::min(0.8 * stroke->peak, 1100.0) : 0;
    prepared = Throw{across, std::max(upward, std::sqrt(2 * gravity * units(2.4)))};
  }
  r.shakePeak = std::max(r.shakePeak, r.shake);

  if (prepared && r.shake >= gripTrait()) {
    shakeOff("shaken off", prepared->vx, prepared->vy);
    return;
  }
  if (s < 25) {
    r.surfStill += dt;
    if (r.surfStill > 0.45 && std::abs(r.surfLean) < 0.06 && std::abs(r.surfSlip) < 5) endSurf();
  } else {
    r.surfStill = 0;
  }
}

void PetController::shakeOff(std::string_view reason, double throwVx, double throwVy) {
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, ": vx=%.0f vy=%.0f shaken %.0f%%", throwVx, throwVy,
                ride.shake / gripTrait() * 100);
  log(std::string(reason) + numbers);
  flight.ignoredPlatform = ground.standing;
  becomeAirborne(FallCause::thrown);
  ride.flung = true;
  depth = Depth::front();
  goals.goal.reset();
  ride.shake = 0;
  ride.surfSlip = 0;
  vx = std::isfinite(throwVx) ? throwVx : 0;
  vy = std::isfinite(throwVy) ? throwVy : 0;
  if (std::abs(vx) > 5) facing = sign(vx);
  look.stretch = 0.6;
}

void PetController::endSurf() {
  RideState& r = ride;
  const double shaken = r.shakePeak / gripTrait();
  char line[96];
  std::snprintf(line, sizeof line, "surf over after %.1fs, top speed %.0f px/s, shaken %.0f%%", r.surfTime,
                r.surfTopSpeed, shaken * 100);
  log(line);
  r.surfSlip = r.shake = 0;
  const double now = sys.clock->now();
  goals.stallAnchor = {x, y, now};
  if (goals.goal) goals.goal->deadline += r.surfTime;

  double rest = 0.6;
  if (shaken > 0.45) {
    look.moodOverride = PetView::Mood::worried;
    look.moodOverrideLeft = 1.8;
    look.squash = 0.4;
    rest = 1.5;
  } else if (r.surfTopSpeed > 700 && sys.random->next01() < 0.25 + 0.5 * trait(Trait::jumpiness)) {
    look.moodOverride = PetView::Mood::excited;
    look.moodOverrideLeft = 2.5;
    const DanceKind kind = sys.random->boolean() ? DanceKind::bounce : DanceKind::wiggle;
    startDance(kind, sys.random->uniform(1.2, 2.2));
    // The dance makes him idle; should it not take him over, he rests.
    if (state != State::surfing) return;
  } else {
    look.moodOverride = r.surfTopSpeed > 400 ? PetView::Mood::excited : PetView::Mood::happy;
    look.moodOverrideLeft = 1.5;
  }
  goIdle(rest + sys.random->next01());
}

void PetController::rideDraggedWindow() {
  if (!sys.desktops->available() || !panel) return;
  const bool onMovingWindow = isGroundState(state) && ground.standing &&
                              ground.standing->kind == geo::Platform::Kind::window && (sys.pointer->buttons() & 1) &&
                              sys.clock->now() - ride.standingWindowMovedAt < 1;
  const bool carried = state == State::dragged || onMovingWindow;
  if (carried) {
    // On every desktop while carried, so that he stays on screen as the
    // desktop changes under the pointer.
    if (!panel->onAllDesktops()) panel->setOnAllDesktops(true);
    return;
  }
  if (!panel->onAllDesktops()) return;
  panel->setOnAllDesktops(false);
  spaces.desktops = DisplayDesktops::all(*sys.desktops);
  if (const auto here = desktop(Point{x, y}); here && here->current != 0) {
    spaces.homeSpace = here->current;
    // A panel kept on one desktop goes to the one he was carried to.
    if (panel->desktop() != 0) panel->setDesktop(spaces.homeSpace);
  }
}

}  // namespace mossbit
