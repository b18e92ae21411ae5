// The web line: finding an anchor (a free top corner of a window above and
// ahead of him, or a spot just under the top of the screen), shooting the
// line, swinging on it like a pendulum and letting go into a fall; and the
// strand's panel, which shows the line, the wad of a cobweb throw, the burst
// where a cobweb lands, and the remnant that falls and fades after a let-go.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/desktops.h"
#include "platform/panels.h"
#include "platform/random.h"
#include "platform/screens.h"
#include "sensing/display_desktops.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;

// The anchor search's limits, from the ground and in mid-air.
struct Reach {
  double minDx, maxDx;  // ahead, in the direction slung
  double minDy;         // above his feet
  double minRope, maxRope;
};
// From the ground an anchor must be at least 90 ahead and 110 above; in mid-air 40 and 50 are
// enough. The other limits are the same.
constexpr Reach kGroundReach{90, 760, 110, 140, 950};
constexpr Reach kMidAirReach{40, 760, 50, 140, 950};

// Favours ropes near 420 points: the weight is 1 there, 0.5 at 170 or 670, and about 0.32 at 950.
double ropeWeight(double rope) { return 1 / (1 + std::abs(rope - 420) / 250); }

std::string anchorName(const WebAnchor& a) {
  return a.windowID == 0 ? std::string("the menu bar") : "window " + std::to_string(a.windowID);
}

}  // namespace

// Turns the hand's offset (a to the throwing side, d up) by the look's roll about (x, y), so the
// line stays on the hand when he tilts.
Point PetController::webHandPoint() const {
  const double a = web.swingSide * bodyWidth() * 0.33, d = units(1.16), r = look.roll;
  return {x + a * std::cos(r) - d * std::sin(r), y + a * std::sin(r) + d * std::cos(r)};
}

// Gathers each corner and ceiling spot that passes the tests, then draws one by weight. The second
// value is the rope length from (fromX, fromY), his feet, not from the hand as in shootWeb. Empty
// when there are no screens or nothing qualifies.
std::optional<std::pair<WebAnchor, double>> PetController::webAnchors(bool midAir, double fromX, double fromY, double dir) {
  const Reach& reach = midAir ? kMidAirReach : kGroundReach;
  const Rect all = allScreensFrame();
  if (all.isNull()) return std::nullopt;
  const double W = bodyWidth(), margin = units(0.45), clearance = units(0.7);

  // The reach, height and rope tests, the floor clear under the whole arc,
  // the far end of the arc and the anchor itself inside the screens.
  auto qualifies = [&](double cx, double cy, double& rope) {
    // Multiplying by dir makes dx positive ahead of him, so an anchor behind him fails minDx.
    const double dx = (cx - fromX) * dir, dy = cy - fromY;
    rope = std::hypot(dx, dy);
    if (!(dx >= reach.minDx && dx <= reach.maxDx && dy >= reach.minDy)) return false;
    if (!(rope >= reach.minRope && rope <= reach.maxRope)) return false;
    // The arc's lowest point is cy - rope. The floor is sampled under the anchor and 0.6 of the
    // rope to each side, so a 400-point rope is checked at -240, 0 and +240. The negated
    // comparison also rejects a NaN.
    for (const double sx : {cx - 0.6 * rope * dir, cx, cx + 0.6 * rope * dir})
      if (!(floorY(sx) + clearance <= cy - rope)) return false;
    // The swing's far end mirrors his start about the anchor: from 300 with the anchor at 500 it
    // is 700, which must lie a body width inside the screens.
    const double farX = 2 * cx - fromX;
    if (!(farX >= all.minX() + W && farX <= all.maxX() - W)) return false;
    return cx >= all.minX() + margin && cx <= all.maxX() - margin;
  };

  struct Candidate {
    WebAnchor anchor;
    double rope;
    double weight;
  };
  std::vector<Candidate> found;
  const std::uint32_t standingOn = ground.standing && ground.standing->kind == Kind::window ? ground.standing->windowID : 0;
  for (const geo::Platform& p : census.visiblePlatforms) {
    if (p.kind != Kind::window || p.windowID == standingOn) continue;
    const TrackedWindow* w = trackedWindow(p.windowID);
    if (!w) continue;
    for (const bool left : {true, false}) {
      // A blocked end offers no free corner to fix a line to.
      if (left ? p.leftBlocked : p.rightBlocked) continue;
      const double cx = left ? p.minX : p.maxX, cy = p.y;
      double rope = 0;
      if (!qualifies(cx, cy, rope)) continue;
      double weight = ropeWeight(rope);
      if (p.windowID == 0) weight *= 0.5;
      const Point at{cx, cy};
      // The offset from the frame's origin is what lets updateSwinging move the point along with
      // the window.
      found.push_back({WebAnchor{p.windowID, at - w->frame.origin, at}, rope, weight});
    }
  }
  const double ceiling = ceilingY();
  // The ceiling spot needs at least 230 points of height. It is drawn once, 200 to 460 ahead, and
  // has half the weight of a corner with the same rope.
  if (ceiling - fromY >= 230) {
    const Point at{fromX + dir * sys.random->uniform(200, 460), ceiling - 2};
    double rope = 0;
    if (qualifies(at.x, at.y, rope)) found.push_back({WebAnchor{0, at, at}, rope, ropeWeight(rope) * 0.5});
  }
  std::vector<std::pair<std::size_t, double>> options;
  options.reserve(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) options.emplace_back(i, found[i].weight);
  const auto pick = weightedPick<std::size_t>(options);
  if (!pick) return std::nullopt;
  return std::pair{found[*pick].anchor, found[*pick].rope};
}

// Starts a swing in state swinging. From the ground it goes through aiming and shooting first; in
// mid-air the line is attached at once and the pendulum runs from the next update.
void PetController::shootWeb(const WebAnchor& anchor, bool midAir) {
  web.webAnchor = anchor;
  web.swingSide = facing = anchor.point.x > x ? 1 : -1;
  web.swingTimer = 0;
  web.swingTopSpeed = 0;
  flight.chainChecked = false;
  web.strandProgress = 0;
  web.strandFade = 0;
  web.strandTail.reset();
  // Only a shot from the ground can miss, with a chance of 0.12. It is settled here, before he
  // aims, and acted on when the strand is fully out.
  web.swingMissed = !midAir && sys.random->uniform(0, 1) < 0.12;
  const Point hand{x, y + units(0.55)};
  web.ropeLength = (anchor.point - hand).length();
  const double across = std::abs(anchor.point.x - x);
  // Capped at 1 to stay within asin's domain, and not divided for a rope of a point or less. With
  // 300 across and a rope of 500 the ratio is 0.6, the angle about 0.64 rad, and he lets go
  // between about 0.32 and 0.55 rad.
  const double ratio = web.ropeLength > 1 ? std::min(across / web.ropeLength, 1.0) : std::min(across, 1.0);
  web.swingReleaseAngle = std::asin(ratio) * sys.random->uniform(0.5, 0.85);
  const std::string name = anchorName(anchor);
  const std::string at = "(" + text::fixed(anchor.point.x, 0) + ", " + text::fixed(anchor.point.y, 0) + "), rope " +
                         text::fixed(web.ropeLength, 0);
  if (midAir) {
    log("thwip, mid-air: " + name + " at " + at);
    web.swingPhase = SwingPhase::swinging;
    web.strandProgress = 1;
    flight.ignoredPlatform.reset();
    depth = Depth::front();
  } else {
    log("taking aim at " + name + " " + at + (web.swingMissed ? ", this one's going to miss" : ""));
    web.swingPhase = SwingPhase::aiming;
  }
  state = State::swinging;
}

// Runs one frame of the swing. The anchor is checked and moved first, then either the phases on
// the ground or the pendulum runs. Each exit goes through letGoOfWeb, startFall or goIdle.
void PetController::updateSwinging(double dt) {
  web.swingTimer += dt;
  if (!web.webAnchor) {
    letGoOfWeb(true);
    return;
  }
  WebAnchor& anchor = *web.webAnchor;
  if (anchor.windowID != 0) {
    const TrackedWindow* w = trackedWindow(anchor.windowID);
    if (!w) {
      log("the web's window closed");
      ground.grudge = true;
      letGoOfWeb(true);
      return;
    }
    if (keepOff.keepOffIDs.count(anchor.windowID)) {
      log("the web's window is kept off: let go");
      letGoOfWeb(true);
      return;
    }
    // Follows the window before anything measures against the anchor. Anchors with window 0 stay
    // put.
    anchor.point = w->frame.origin + anchor.offset;
  }
  const double u = unit();
  const double handHeight = units(0.55);
  // A reference, so setting t to 0 below restarts the timer for the next phase.
  double& t = web.swingTimer;

  if (web.swingPhase != SwingPhase::swinging) {
    // Until the line holds him he still needs something to stand on. If that goes, the anchor is
    // dropped without letGoOfWeb, so no remnant is left and no swing is counted.
    if (currentSupport().kind == Support::Kind::none) {
      web.webAnchor.reset();
      startFall(FallCause::lost, 0);
      return;
    }
    switch (web.swingPhase) {
      case SwingPhase::aiming:
        if (t >= 0.4) {
          log("thwip");
          web.swingPhase = SwingPhase::shooting;
          t = 0;
        }
        break;
      case SwingPhase::shooting:
        web.strandProgress = std::min(t / 0.14, 1.0);
        if (web.strandProgress >= 1) {
          if (web.swingMissed) {
            log("the web fell short");
            web.swingPhase = SwingPhase::missed;
            t = 0;
          } else {
            // Copied before ground.standing is cleared on the next line; swapping the two would
            // lose the platform.
            flight.ignoredPlatform = ground.standing;
            ground.standing.reset();
            ride.standingWindowFrame.reset();
            // Measured again because the window or he may have moved since shootWeb; an old length
            // would jerk him onto the wrong circle.
            web.ropeLength = (anchor.point - Point{x, y + handHeight}).length();
            // The take-off speed scales with his size: at a unit of 44 it is 220 points per second
            // towards the anchor and 140 up.
            vx = web.swingSide * 220 * u / 44;
            vy = 140 * u / 44;
            depth = Depth::front();
            web.swingPhase = SwingPhase::swinging;
            t = 0;
            look.stretch = 0.5;
          }
        }
        break;
      case SwingPhase::missed:
        // A missed line hangs for 0.5 s, is drawn back over the next 0.5 s, and he goes idle at
        // 1.2 s.
        if (t > 0.5) web.strandProgress = std::max(0.0, 1 - 2 * (t - 0.5));
        if (t >= 1.2) {
          web.webAnchor.reset();
          showMood(PetView::Mood::worried, 1.5);
          goIdle(sys.random->uniform(1, 2));
        }
        break;
      case SwingPhase::swinging: break;
    }
    return;
  }

  // The pendulum: gravity, then the rope pulls him back onto its circle.
  vy -= gravity * dt;
  x += vx * dt;
  y += vy * dt;
  const double handY = y + handHeight;
  const Point d = Point{x, handY} - anchor.point;
  const double L = d.length();
  // The rope can pull but not push: inside the circle he flies freely. Beyond it the hand is put
  // back on the circle and only the outward part of the velocity is removed, so the speed along
  // the arc is kept.
  if (L > 0 && L > web.ropeLength) {
    const Point n = d * (1 / L);
    x = anchor.point.x + n.x * web.ropeLength;
    y = anchor.point.y + n.y * web.ropeLength - handHeight;
    const double outward = vx * n.x + vy * n.y;
    if (outward > 0) {
      vx -= outward * n.x;
      vy -= outward * n.y;
    }
    // Damping of about 10% per second, applied only while the rope is taut.
    vx *= 1 - 0.1 * dt;
    vy *= 1 - 0.1 * dt;
  }
  const Rect all = allScreensFrame();
  const double margin = units(0.45);
  if (!all.isNull() && (x < all.minX() + margin || x > all.maxX() - margin)) {
    // The inner max keeps clamp's upper bound from falling below the lower one when the screens
    // are narrower than two margins.
    x = std::clamp(x, all.minX() + margin, std::max(all.minX() + margin, all.maxX() - margin));
    // Bounces him back with 30% of his speed, 400 becoming -120. This comes before letGoOfWeb,
    // which takes the remnant's velocity and his facing from vx.
    vx *= -0.3;
    log("swung into the screen edge");
    letGoOfWeb(false);
    return;
  }
  web.swingTopSpeed = std::max(web.swingTopSpeed, std::hypot(vx, vy));
  look.legSwing += 5 * dt;
  // Below 60 points per second facing is left alone, so he does not flip about at the slow ends of
  // the arc.
  if (std::abs(vx) > 60) facing = vx > 0 ? 1 : -1;
  // Zero straight below the anchor and positive to its right. Times swingSide it is negative on
  // the side he starts from and positive once he has passed under the anchor.
  const double theta = std::atan2(x - anchor.point.x, anchor.point.y - handY);
  if (web.swingSide * theta > 0) {
    if (vy > 0 && std::abs(theta) >= web.swingReleaseAngle) {
      letGoOfWeb(false);
      return;
    }
    // He is sinking again on the far side without having reached the release angle, so the swing
    // is over. The first 0.4 s are exempt.
    if (vy < 0 && t > 0.4) {
      log("over the top of the swing");
      letGoOfWeb(false);
      return;
    }
  }
  // Ends a swing that meets none of the release conditions.
  if (t > 3.5) letGoOfWeb(false);
}

// Turns the line into the falling remnant and him into a faller. Does nothing without an anchor,
// so a second call cannot count the swing twice.
void PetController::letGoOfWeb(bool webGone) {
  if (!web.webAnchor) return;
  web.swingsThisOuting += 1;
  log(std::string(webGone ? "web gone" : "let go") + " vx=" + text::fixed(vx, 0) + " vy=" + text::fixed(vy, 0) +
      " top speed " + text::fixed(web.swingTopSpeed, 0) + " (swing " + std::to_string(web.swingsThisOuting) + ")");
  // The remnant takes its ends from the anchor and the hand, so this must come before webAnchor is
  // reset.
  web.strandAnchor = web.webAnchor->point;
  web.strandTail = webHandPoint();
  web.strandTailV = {0.4 * vx, 0.4 * vy + 40};
  web.strandFade = 1;
  web.webAnchor.reset();
  web.swung = true;
  flight.chainChecked = false;

  becomeAirborne(webGone ? FallCause::lost : FallCause::planned);
  flight.ignoredPlatform.reset();
  // A lost web always allows the chute. After a planned release the chance shrinks with bravery:
  // at 0.6 it is 0.25 * 0.4 = 0.1.
  flight.chuteAllowed = webGone || sys.random->uniform(0, 1) < 0.25 * (1 - trait(Trait::bravery));
  depth = Depth::front();
  if (std::abs(vx) > 5) facing = vx > 0 ? 1 : -1;
}

void PetController::orderOutStrand() {
  if (web.strandWindow) web.strandWindow->hide();
}

// Chooses the one thing the panel shows this frame. The first match wins: a cobweb throw, then the
// swing, then a web journey, then the remnant; with none of them the panel is hidden.
void PetController::syncStrandWindow() {
  if (!panel) return;
  const Point hand = webHandPoint();
  const WebThrow* th = cobweb.webThrow ? &*cobweb.webThrow : nullptr;

  Point a, b;
  double droop = 0, alpha = 1, splat = 0;
  WebStrandView::Kind kind = WebStrandView::Kind::strand;
  if (th && th->phase == WebThrowPhase::shoot) {
    const Point d = th->corner - hand;
    const double p = th->progress;
    a = hand + d * p;
    // The wad trails 1.6 units behind its front, cut off at the hand. The max with 1 avoids
    // dividing by zero when the corner is at the hand.
    b = hand + d * std::max(0.0, p - units(1.6) / std::max(d.length(), 1.0));
    kind = WebStrandView::Kind::wad;
  } else if (th && th->phase == WebThrowPhase::bloom && th->time < 0.35) {
    // Over 0.35 s the burst fades from 1 towards 0 while its splat grows from 0.7 towards 1.8.
    const double s = th->time / 0.35;
    a = b = th->corner;
    alpha = 1 - s;
    splat = 0.7 + 1.1 * s;
    kind = WebStrandView::Kind::burst;
  } else if (state == State::swinging && web.webAnchor && web.swingPhase != SwingPhase::aiming) {
    const Point toAnchor = web.webAnchor->point - hand;
    // A shot that misses stops at 82% of the way to the anchor.
    a = hand + toAnchor * (web.strandProgress * (web.swingMissed ? 0.82 : 1));
    b = hand;
    double slack = 0;
    if (web.swingPhase == SwingPhase::missed) {
      slack = 1;
    } else if (web.swingPhase == SwingPhase::swinging) {
      slack = swingSlack(web.ropeLength, toAnchor.length());
    }
    // A fully slack line droops by a quarter of its drawn length.
    droop = slack * (a - hand).length() * 0.25;
    splat = !web.swingMissed && web.strandProgress >= 1 ? 1 : 0;
  } else if (state == State::travelling && travel.travelKind == TravelKind::web && web.webAnchor) {
    a = web.webAnchor->point;
    b = hand;
    splat = 1;
  } else if (web.strandFade > 0 && web.strandAnchor && web.strandTail) {
    a = *web.strandAnchor;
    b = *web.strandTail;
    droop = 0.175 * (a - b).length();
    alpha = web.strandFade;
    splat = 1;
  } else {
    orderOutStrand();
    return;
  }
  // Made when there is first something to show, then kept.
  if (!web.strandWindow) web.strandWindow = std::make_unique<WebStrandWindow>(*sys.panels);
  WebStrandWindow& strand = *web.strandWindow;
  // His colour as this frame's look has it, without reading the settings again.
  strand.show(a, b, droop, alpha, splat, petView ? petView->look.color : settings.color(), kind, *panel);

  Panel& sp = strand.panel();
  // Only a visible panel that sits on a single desktop other than the current one is moved, and
  // only while awaySince is empty and a home space is known.
  if (sp.isVisible() && !spaces.awaySince && spaces.homeSpace != 0 && !sp.onAllDesktops() &&
      sp.desktop() != sys.desktops->current())
    DisplayDesktops::move(*sys.desktops, sp, spaces.homeSpace);
}

}  // namespace mossbit
