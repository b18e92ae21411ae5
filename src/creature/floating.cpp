// Floating under a balloon to a ledge far above him: he blows the balloon up
// on the spot, rises with a bobbing lift, sways and drifts with the wind,
// steers toward the target, hovers over it and pops the balloon to drop on
// it. A target that goes, a hover or a trip that lasts too long, or the top
// of the screen pops it early.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/random.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

// v moves toward t by (t - v) x min(rate x dt, 1).
void ease(double& v, double t, double rate, double dt) { v += (t - v) * std::min(rate * dt, 1.0); }

}  // namespace

void PetController::startBalloon(const geo::Platform& p, double targetX) {
  log("balloon -> id=" + std::to_string(p.windowID) + " at (" + text::whole(targetX) + ", " + text::whole(p.y) + ")");
  flight.ignoredPlatform = ground.standing;
  leaveFooting();
  climb.climbingLadder.reset();
  flight.parachuteOpen = false;

  BalloonState& b = balloon;
  b.floatKey = SurfaceKey::of(p);
  b.floatX = targetX;
  b.floatY = p.y;
  b.floatTime = b.hoverTime = 0;
  b.floatStartY = y;
  b.floatVx = 0;
  for (double& phase : b.windPhases) phase = sys.random->uniformHalfOpen(0, 2 * std::numbers::pi);

  b.inflate = 0;
  vx = vy = 0;
  facing = targetX > x ? 1 : -1;
  // He comes in front of every window as soon as his body is clear.
  occlusion.pendingDepth = Depth::front();
  setDepth();
  state = State::floating;
}

void PetController::updateFloating(double dt) {
  BalloonState& b = balloon;
  b.floatTime += dt;
  setDepth();

  // Blowing up on the spot.
  b.inflate = std::min(b.inflate + dt / 0.8, 1.0);
  if (b.inflate < 1) return;

  // The target: the surface of the key that still holds the x he aims at.
  if (!b.floatKey) {
    popBalloon(FallCause::lost);
    return;
  }
  const double W = bodyWidth();
  const geo::Platform* target = nullptr;
  for (const geo::Platform& p : census.visiblePlatforms) {
    if (SurfaceKey::of(p) == *b.floatKey && p.minX - W <= b.floatX && b.floatX <= p.maxX + W) {
      target = &p;
      break;
    }
  }
  if (!target) {
    popBalloon(FallCause::lost);
    return;
  }

  const double u = unit();
  const double s = u / 44;
  const double r = 110 * s;  // rise speed
  const double wind = std::max(settings.envWind(), 0.0);
  const double T = target->y + units(0.3);  // the hover height
  b.floatY = target->y;

  // How far up he is; a target at or below where he started counts as reached.
  const double span = T - b.floatStartY;
  const double q = span >= 1 ? std::clamp((y - b.floatStartY) / span, 0.0, 1.0) : 1.0;
  const double dx = b.floatX - x;
  const double toGo = std::max((T - y) / r, 0.4);
  const double aim = std::clamp(dx / toGo, -260.0, 260.0);
  const double t = b.floatTime;
  const auto& phi = b.windPhases;
  const double sway = 70 * std::sin(0.35 * t + phi[0]) + 45 * std::sin(0.8 * t + phi[1]) + 25 * std::sin(1.7 * t + phi[2]);
  const double gust = 1 + 5 * wind;
  const double push = body.windNow * 420;
  const double aimWeight = 1 - wind;
  ease(b.floatVx, (1 - 0.8 * q) * s * gust * sway + (0.35 + 0.65 * q) * aim * aimWeight + push, 2.5, dt);
  if (y < T || wind > 0.5) {
    const double bob = std::max(0.1, 1 + (0.25 + 0.6 * wind) * std::sin(1.7 * t + phi[1]));
    y += (1 + 0.8 * wind) * r * bob * dt;
  } else {
    y = T;
    b.hoverTime += dt;
    ease(b.floatVx, push + aim * aimWeight, 4, dt);
  }
  if (travel.driftingIn && -travel.travelFrom * b.floatVx < 110) b.floatVx = -110 * travel.travelFrom;

  // Across, kept on the screens.
  x += b.floatVx * dt;
  const Rect all = allScreensFrame();
  if (!all.isNull()) {
    if (travel.driftingIn) {
      if (x > all.minX() + W && x < all.maxX() - W) travel.driftingIn = false;
    } else if (!wrapAtScreenEdges(all)) {
      x = std::clamp(x, all.minX() + W, std::max(all.minX() + W, all.maxX() - W));
    }
  }
  if (std::abs(dx) > 5) facing = dx > 0 ? 1 : -1;

  // Arrived over the target: pop, and drop the small hover height onto it.
  const bool atHeight = wind > 0.5 ? std::abs(y - T) <= u : y >= T - 1;
  if (atHeight && std::abs(dx) <= units(0.36)) {
    popBalloon(FallCause::planned);
    return;
  }
  if (ceilingY() <= y + units(1.2)) {
    log("balloon hit the top");
    popBalloon(FallCause::planned);
    return;
  }
  if (b.hoverTime > (travel.arrivalPending ? 7 : 3)) {
    log("hovered too long");
    popBalloon(FallCause::lost);
    return;
  }
  if (b.floatTime > 25) popBalloon(FallCause::lost);
}

void PetController::popBalloon(FallCause cause) {
  log(std::string("pop cause=") + fallCauseName(cause));
  travel.driftingIn = false;
  flight.ignoredPlatform.reset();
  if (cause == FallCause::planned) {
    look.moodOverride = PetView::Mood::content;
    look.moodOverrideLeft = 2.5;
  }
  balloon.floatKey.reset();
  balloon.inflate = 0;
  look.squash = 0.6;
  flight.fallCause = cause;
  flight.chuteAllowed = cause != FallCause::planned;
  flight.peakY = y;
  flight.parachuteOpen = false;
  state = State::airborne;
  flight.airTime = 0;
  vx = vy = 0;
}

}  // namespace mossbit
