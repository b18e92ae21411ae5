// The user's hand on him: a press takes hold (and hushes a ringing alarm), a
// drag carries him, and the release lets him fall, sets him on a ledge he is
// held against, or throws him. A hard throw is a toss: he comes down rolling,
// gets up dizzy, and the distance is scored against the best so far.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

constexpr char kTossRecordKey[] = "tossRecord";
// The drag's last moments measure a throw.
constexpr double kSampleWindow = 0.12;
constexpr double kMinSampleSpan = 0.02;
constexpr double kTossSpeed = 350;
// A click on him during the trick-or-treat gag's asking phase.
constexpr double kTreatClickTime = 0.5;
constexpr double kTreatClickSlop = 8;

bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

double roundTo(double v, double step) { return std::round(v / step) * step; }

}  // namespace

// ---- the press, the drag and the release ----

bool PetController::usablePointer(Point at, std::string_view otherwise) {
  if (isFinite(at)) {
    drag.badPointerLogged = false;
    return true;
  }
  if (!drag.badPointerLogged) log("pointer position is not a number; " + std::string(otherwise));
  drag.badPointerLogged = true;
  return false;
}

void PetController::mouseDown(Point at) {
  if (!usablePointer(at, "press ignored")) return;
  const double now = sys.clock->now();

  if (alarmRinging()) activities.stopAlarm(*this, "clicked");

  if (gags.gag && gags.gag->kind == GagKind::trickOrTreat && gags.gag->phase == 1) {
    drag.treatClick = TreatClick{now, at};
  } else {
    drag.treatClick.reset();
  }

  state = State::dragged;
  // Let go again before the next frame (a quick click), he was held all the
  // same: that frame ends what a grab ends.
  drag.pressedSinceFrame = true;
  rideDraggedWindow();

  // Whatever journey or flight he was on ends in the user's hand; the
  // window he was dropped on stays his until he is dropped somewhere else.
  const auto home = keepOff.homeWindowID;
  clearMotionAndPlans();
  keepOff.homeWindowID = home;
  ground.standing.reset();
  travel.travelLean = travel.travelRoll = 0;
  web.swingsThisOuting = 0;
  depth = Depth::front();  // held in the hand, he is in front of every window

  drag.dragOffset = Point{at.x - x, at.y - y};
  drag.dragSamples.clear();
  drag.dragSamples.push_back(DragSample{now, at});
}

void PetController::mouseDragged(Point to) {
  if (state != State::dragged || !usablePointer(to, "drag step ignored")) return;
  const double now = sys.clock->now();
  x = to.x - drag.dragOffset.x;
  y = to.y - drag.dragOffset.y;
  drag.dragSamples.push_back(DragSample{now, to});
  const auto fresh = std::find_if(drag.dragSamples.begin(), drag.dragSamples.end(),
                                  [&](const DragSample& s) { return !(now - s.time > kSampleWindow); });
  drag.dragSamples.erase(drag.dragSamples.begin(), fresh);
  // Placed at once, so that he keeps up with the pointer between frames.
  syncWindows();
}

void PetController::mouseUp(Point at) {
  if (state != State::dragged) return;
  // A release without a usable position lets go where the drag last was.
  if (!usablePointer(at, "let go where he is"))
    at = drag.dragSamples.empty() ? Point{x + drag.dragOffset.x, y + drag.dragOffset.y} : drag.dragSamples.back().point;
  mouseDragged(at);
  release(at);
}

void PetController::letGo(std::string_view why) {
  if (state != State::dragged) return;
  log(std::string(why));
  // Where the pointer last had him, with no throw and no treat.
  const Point at =
      drag.dragSamples.empty() ? Point{x + drag.dragOffset.x, y + drag.dragOffset.y} : drag.dragSamples.back().point;
  drag.dragSamples.assign(1, DragSample{sys.clock->now(), at});
  drag.treatClick.reset();
  release(at);
}

void PetController::release(Point at) {
  const double now = sys.clock->now();

  vx = vy = 0;
  if (!drag.dragSamples.empty()) {
    const DragSample& oldest = drag.dragSamples.front();
    const double span = now - oldest.time;
    if (span > kMinSampleSpan) {
      vx = std::clamp((at.x - oldest.point.x) / span, -2600.0, 2600.0);
      vy = std::clamp((at.y - oldest.point.y) / span, -1500.0, 1800.0);
    }
  }

  flight.ignoredPlatform.reset();
  flight.fallCause = FallCause::thrown;
  flight.chuteAllowed = true;
  flight.peakY = y;
  flight.parachuteOpen = false;
  state = State::airborne;
  flight.airTime = 0;
  rideDraggedWindow();

  drag.tossing = std::abs(vx) > kTossSpeed;
  if (drag.tossing) {
    drag.tossDistance = 0;
    flight.chuteAllowed = false;
    look.bubbleText.reset();
    log("tossed vx=" + text::fixed(vx, 0) + " vy=" + text::fixed(vy, 0));
  }

  if (state == State::airborne) {
    if (auto ledge = ledgeToDropOn(); ledge && std::abs(vy) < 900) {
      log("dropped onto a ledge");
      vx = vy = 0;
      land(*ledge);
    }
  }

  if (drag.treatClick && now - drag.treatClick->time < kTreatClickTime &&
      std::hypot(at.x - drag.treatClick->point.x, at.y - drag.treatClick->point.y) < kTreatClickSlop) {
    activities.giveTreat(*this, at);
  }
  drag.treatClick.reset();
}

std::optional<geo::Platform> PetController::ledgeToDropOn() const {
  const double tol = units(0.27), above = units(0.3), below = units(0.8);
  const geo::Platform* best = nullptr;
  for (const geo::Platform& p : census.platforms) {
    if (!(p.minX - tol <= x && x <= p.maxX + tol)) continue;
    if (!(y - below <= p.y && p.y <= y + above)) continue;
    if (!best || p.y > best->y) best = &p;
  }
  if (!best) return std::nullopt;
  return *best;
}

// ---- scoring ----

void PetController::toss() {
  if (!drag.tossing) return;
  drag.tossing = false;

  if (ground.standing) {
    depth = ownDepth(*ground.standing);
    if (isBodyCovered()) {
      depth = Depth::front();
      holdDepth = Depth::front();
    }
  }

  const double d = std::round(drag.tossDistance);
  const double best = sys.defaults->numberValue(kTossRecordKey).value_or(0);
  const std::string shown = text::whole(d) + " px";
  if (d > 50 && d > best) {
    if (sys.defaults) sys.defaults->set(kTossRecordKey, d);
    look.bubbleText = best > 0 ? "New best! " + shown : shown;
    look.bubbleTimeLeft = 4;
  } else {
    look.bubbleText = shown;
    look.bubbleTimeLeft = 3;
  }
  log("toss: " + shown + " (best " + text::whole(std::max(best, d)) + ")");
}

// ---- the tumble ----

void PetController::startTumble(const geo::Platform& p) {
  log("tumble at " + text::fixed(std::abs(vx), 0) + " px/s");
  y = p.y;
  ground.standing = p;
  ride.standingWindowFrame.reset();
  if (p.kind == geo::Platform::Kind::window)
    if (const TrackedWindow* w = trackedWindow(p.windowID)) ride.standingWindowFrame = w->frame;
  depth = Depth::front();

  drag.tumbleVx = std::isfinite(vx) ? vx * 0.85 : 0;
  vx = vy = 0;
  look.bubbleText.reset();
  look.roll = std::isfinite(look.roll) ? std::fmod(look.roll, 2 * std::numbers::pi) : 0;
  look.rollTarget = 0;
  drag.tumblePhase = TumblePhase::rolling;
  look.squash = 0.5;
  flight.ignoredPlatform.reset();
  flight.ignoredLadder.reset();
  flight.parachuteOpen = false;
  state = State::tumbling;
}

void PetController::updateTumbling(const geo::Platform& p, double dt) {
  const double u = unit();
  switch (drag.tumblePhase) {
    case TumblePhase::rolling: {
      const double next = x + drag.tumbleVx * dt;
      drag.tossDistance += std::abs(drag.tumbleVx * dt);
      const double stop = units(0.405), overhang = units(0.27);
      const double L = p.leftBlocked ? p.minX + stop : p.minX - overhang;
      const double R = p.rightBlocked ? p.maxX - stop : p.maxX + overhang;
      const bool right = drag.tumbleVx >= 0;
      if (right ? next <= R : next >= L) {
        x = next;
      } else if (!(right ? p.rightBlocked : p.leftBlocked)) {
        // Off the open end: the toss flies on and is scored where he lands.
        x = next;
        flight.ignoredPlatform = p;
        becomeAirborne(FallCause::thrown);
        flight.chuteAllowed = false;
        vx = drag.tumbleVx;
        vy = 0;
        return;
      } else if (const Rect all = allScreensFrame();
                 !all.isNull() && (right ? std::abs(p.maxX - all.maxX()) <= 2 : std::abs(p.minX - all.minX()) <= 2)) {
        // Rolled into the side of the screens: in again from the other side.
        const double reentry = units(0.18);
        x = right ? all.minX() - reentry : all.maxX() + reentry;
        log(std::string("rolled off the ") + (right ? "right" : "left") + ", back in on the other side");
      } else {
        // A platform narrower than his stops has no room between them: he
        // bounces back to its middle rather than through either end.
        x = L <= R ? std::clamp(next, L, R) : (p.minX + p.maxX) / 2;
        drag.tumbleVx *= -0.45;
        look.squash = 0.4;
      }
      look.roll -= drag.tumbleVx / units(0.5) * dt;
      drag.tumbleVx -= std::copysign(std::min(520 * u / 44 * dt, std::abs(drag.tumbleVx)), drag.tumbleVx);
      if (std::abs(drag.tumbleVx) < 25) {
        drag.tumbleVx = 0;
        drag.tumbleRollTarget = roundTo(look.roll, std::numbers::pi / 2);
        drag.tumbleTimer = 0;
        drag.tumblePhase = TumblePhase::settling;
      }
      return;
    }
    case TumblePhase::settling:
      drag.tumbleTimer += dt;
      look.roll += (drag.tumbleRollTarget - look.roll) * std::min(8 * dt, 1.0);
      if (drag.tumbleTimer > 0.5) {
        drag.tumbleRollTarget = roundTo(look.roll, 2 * std::numbers::pi);
        drag.tumbleTimer = 0;
        look.lift = 0;
        drag.tumblePhase = TumblePhase::gettingUp;
      }
      return;
    case TumblePhase::gettingUp: {
      drag.tumbleTimer += dt;
      look.roll += (drag.tumbleRollTarget - look.roll) * std::min(9 * dt, 1.0);
      const double k = std::min(drag.tumbleTimer / 0.6, 1.0);
      look.lift = std::sin((3 - 2 * k) * k * k * std::numbers::pi) * u * 0.35;
      if (drag.tumbleTimer >= 0.6) {
        look.roll = look.lift = look.rollTarget = 0;
        drag.tumbleTimer = 0;
        look.dizzyLeft = 1.4;
        drag.tumblePhase = TumblePhase::dazed;
      }
      return;
    }
    case TumblePhase::dazed:
      drag.tumbleTimer += dt;
      if (drag.tumbleTimer >= 1.2) {
        toss();
        goIdle(2.5);
      }
      return;
  }
}

}  // namespace mossbit
