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
    badPointerLogged = false;
    return true;
  }
  if (!badPointerLogged) log("pointer position is not a number; " + std::string(otherwise));
  badPointerLogged = true;
  return false;
}

void PetController::mouseDown(Point at) {
  if (!usablePointer(at, "press ignored")) return;
  const double now = sys.clock->now();

  if (alarmRinging()) stopAlarm("clicked");

  if (gag && gag->kind == GagKind::trickOrTreat && gag->phase == 1) {
    treatClick = TreatClick{now, at};
  } else {
    treatClick.reset();
  }

  state = State::dragged;
  rideDraggedWindow();

  // Whatever journey or flight he was on ends in the user's hand; the
  // window he was dropped on stays his until he is dropped somewhere else.
  const auto home = homeWindowID;
  clearMotionAndPlans();
  homeWindowID = home;
  standing.reset();
  travelLean = travelRoll = 0;
  swingsThisOuting = 0;
  depth = Depth::front();  // held in the hand, he is in front of every window

  dragOffset = Point{at.x - x, at.y - y};
  dragSamples.clear();
  dragSamples.push_back(DragSample{now, at});
}

void PetController::mouseDragged(Point to) {
  if (state != State::dragged || !usablePointer(to, "drag step ignored")) return;
  const double now = sys.clock->now();
  x = to.x - dragOffset.x;
  y = to.y - dragOffset.y;
  dragSamples.push_back(DragSample{now, to});
  const auto fresh = std::find_if(dragSamples.begin(), dragSamples.end(),
                                  [&](const DragSample& s) { return !(now - s.time > kSampleWindow); });
  dragSamples.erase(dragSamples.begin(), fresh);
  // Placed at once, so that he keeps up with the pointer between frames.
  syncWindows();
}

void PetController::mouseUp(Point at) {
  if (state != State::dragged) return;
  // A release without a usable position lets go where the drag last was.
  if (!usablePointer(at, "let go where he is"))
    at = dragSamples.empty() ? Point{x + dragOffset.x, y + dragOffset.y} : dragSamples.back().point;
  mouseDragged(at);
  const double now = sys.clock->now();

  vx = vy = 0;
  if (!dragSamples.empty()) {
    const DragSample& oldest = dragSamples.front();
    const double span = now - oldest.time;
    if (span > kMinSampleSpan) {
      vx = std::clamp((at.x - oldest.point.x) / span, -2600.0, 2600.0);
      vy = std::clamp((at.y - oldest.point.y) / span, -1500.0, 1800.0);
    }
  }

  ignoredPlatform.reset();
  fallCause = FallCause::thrown;
  chuteAllowed = true;
  peakY = y;
  parachuteOpen = false;
  state = State::airborne;
  airTime = 0;
  rideDraggedWindow();

  tossing = std::abs(vx) > kTossSpeed;
  if (tossing) {
    tossDistance = 0;
    chuteAllowed = false;
    bubbleText.reset();
    log("tossed vx=" + text::fixed(vx, 0) + " vy=" + text::fixed(vy, 0));
  }

  if (state == State::airborne) {
    if (auto ledge = ledgeToDropOn(); ledge && std::abs(vy) < 900) {
      log("dropped onto a ledge");
      vx = vy = 0;
      land(*ledge);
    }
  }

  if (treatClick && now - treatClick->time < kTreatClickTime &&
      std::hypot(at.x - treatClick->point.x, at.y - treatClick->point.y) <= kTreatClickSlop) {
    giveTreat(at.x, at.y);
  }
  treatClick.reset();
}

std::optional<geo::Platform> PetController::ledgeToDropOn() const {
  const double tol = units(0.27), above = units(0.3), below = units(0.8);
  const geo::Platform* best = nullptr;
  for (const geo::Platform& p : platforms) {
    if (!(p.minX - tol <= x && x <= p.maxX + tol)) continue;
    if (!(y - below <= p.y && p.y <= y + above)) continue;
    if (!best || p.y > best->y) best = &p;
  }
  if (!best) return std::nullopt;
  return *best;
}

// ---- scoring ----

void PetController::toss() {
  if (!tossing) return;
  tossing = false;

  if (standing) {
    depth = ownDepth(*standing);
    if (isBodyCovered()) {
      depth = Depth::front();
      holdDepth = Depth::front();
    }
  }

  const double d = std::round(tossDistance);
  const double best = sys.defaults->numberValue(kTossRecordKey).value_or(0);
  const std::string shown = text::whole(d) + " px";
  if (d > 50 && d > best) {
    if (sys.defaults) sys.defaults->set(kTossRecordKey, d);
    bubbleText = best > 0 ? "New best! " + shown : shown;
    bubbleTimeLeft = 4;
  } else {
    bubbleText = shown;
    bubbleTimeLeft = 3;
  }
  log("toss: " + shown + " (best " + text::whole(std::max(best, d)) + ")");
}

// ---- the tumble ----

void PetController::startTumble(const geo::Platform& p) {
  log("tumble at " + text::fixed(std::abs(vx), 0) + " px/s");
  y = p.y;
  standing = p;
  standingWindowFrame.reset();
  if (p.kind == geo::Platform::Kind::window)
    if (const TrackedWindow* w = trackedWindow(p.windowID)) standingWindowFrame = w->frame;
  depth = Depth::front();

  tumbleVx = std::isfinite(vx) ? vx * 0.85 : 0;
  vx = vy = 0;
  bubbleText.reset();
  roll = std::isfinite(roll) ? std::fmod(roll, 2 * std::numbers::pi) : 0;
  rollTarget = 0;
  tumblePhase = TumblePhase::rolling;
  squash = 0.5;
  ignoredPlatform.reset();
  ignoredLadder.reset();
  parachuteOpen = false;
  state = State::tumbling;
}

void PetController::updateTumbling(const geo::Platform& p, double dt) {
  const double u = unit();
  switch (tumblePhase) {
    case TumblePhase::rolling: {
      const double next = x + tumbleVx * dt;
      tossDistance += std::abs(tumbleVx * dt);
      const double stop = units(0.405), overhang = units(0.27);
      const double L = p.leftBlocked ? p.minX + stop : p.minX - overhang;
      const double R = p.rightBlocked ? p.maxX - stop : p.maxX + overhang;
      const bool right = tumbleVx >= 0;
      if (right ? next <= R : next >= L) {
        x = next;
      } else if (!(right ? p.rightBlocked : p.leftBlocked)) {
        // Off the open end: the toss flies on and is scored where he lands.
        x = next;
        ignoredPlatform = p;
        becomeAirborne(FallCause::thrown);
        chuteAllowed = false;
        vx = tumbleVx;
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
        tumbleVx *= -0.45;
        squash = 0.4;
      }
      roll -= tumbleVx / units(0.5) * dt;
      tumbleVx -= std::copysign(std::min(520 * u / 44 * dt, std::abs(tumbleVx)), tumbleVx);
      if (std::abs(tumbleVx) < 25) {
        tumbleVx = 0;
        tumbleRollTarget = roundTo(roll, std::numbers::pi / 2);
        tumbleTimer = 0;
        tumblePhase = TumblePhase::settling;
      }
      return;
    }
    case TumblePhase::settling:
      tumbleTimer += dt;
      roll += (tumbleRollTarget - roll) * std::min(8 * dt, 1.0);
      if (tumbleTimer > 0.5) {
        tumbleRollTarget = roundTo(roll, 2 * std::numbers::pi);
        tumbleTimer = 0;
        lift = 0;
        tumblePhase = TumblePhase::gettingUp;
      }
      return;
    case TumblePhase::gettingUp: {
      tumbleTimer += dt;
      roll += (tumbleRollTarget - roll) * std::min(9 * dt, 1.0);
      const double k = std::min(tumbleTimer / 0.6, 1.0);
      lift = std::sin((3 - 2 * k) * k * k * std::numbers::pi) * u * 0.35;
      if (tumbleTimer >= 0.6) {
        roll = lift = rollTarget = 0;
        tumbleTimer = 0;
        dizzyLeft = 1.4;
        tumblePhase = TumblePhase::dazed;
      }
      return;
    }
    case TumblePhase::dazed:
      tumbleTimer += dt;
      if (tumbleTimer >= 1.2) {
        toss();
        goIdle(2.5);
      }
      return;
  }
}

}  // namespace mossbit
