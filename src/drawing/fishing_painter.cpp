/*
 * Paints one frame of a fishing scene: its points are turned into panel coordinates and checked,
 * then drawn in a y-up frame clipped by the covering windows. The painting order is the depth
 * order: line, rod, hand, ripples, then the bobber or the hooked catch, and last a catch thrown
 * away. The bent rod tip is worked out once and shared by line and rod, so the two stay joined.
 * Both catches go through drawCatch, which expects the origin to have been moved to the hook.
 */
#include "drawing/fishing_painter.h"

#include <QPainter>
#include <QSizeF>
#include <cmath>
#include <algorithm>
#include <numbers>

#include "drawing/clip.h"
#include "drawing/draw_kit.h"
#include "drawing/look/fishing_view.h"

namespace mossbit {
namespace {

using kit::Cap;
using kit::Direction;
using kit::Join;
using kit::Path;

// Nothing of the scene lies farther than this from its panel: a point
// beyond it is a fault, and the scene is not drawn.
constexpr double kMaxLength = 1e5;

QColor ink() { return kit::rgb(0.12, 0.1, 0.14); }

bool usable(Point p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) < kMaxLength && std::abs(p.y) < kMaxLength; }

// The catch in its own frame: the hook at the origin, hanging down.
void drawCatch(QPainter& p, FishCatch what) {
  const double w = 1.2;
  switch (what) {
    case FishCatch::fish: {
      const QColor fish = kit::rgb(0.98, 0.6, 0.2);
      Path body;
      body.addEllipse(-6, -22, 12, 20);
      kit::fillAndStroke(p, body, fish, ink(), w);
      Path tail;
      // The tail's point at y -20 lies 2 inside the body, which ends at -22, so no gap shows
      // between them.
      tail.moveTo(0, -20).lineTo(-6.5, -29).lineTo(6.5, -29).close();
      kit::fillAndStroke(p, tail, fish, ink(), w);
      Path eye;
      eye.addEllipse(1, -8, 2.6, 2.6);
      kit::fill(p, eye, ink());
      break;
    }
    case FishCatch::boot: {
      Path boot;
      boot.moveTo(-5, -2).lineTo(5, -2).lineTo(5, -14).quadTo(12, -15, 12, -22).lineTo(-5, -22).close();
      kit::fillAndStroke(p, boot, kit::rgb(0.42, 0.28, 0.16), ink(), w);
      Path sole;
      sole.addRect(-5, -22, 17, 2.5);
      kit::fill(p, sole, kit::rgb(0.22, 0.14, 0.08));
      break;
    }
    case FishCatch::nothing: {
      Path hook;
      // The arc's centre (-2.5, -7) and radius 2.5 put its start, at angle 0, on (0, -7) where the
      // shank ends; at angle pi it stops at (-5, -7).
      hook.moveTo(0, 0).lineTo(0, -7).arc(-2.5, -7, 2.5, 0, std::numbers::pi, Direction::clockwise);
      kit::stroke(p, hook, ink(), w, Cap::round, Join::round);
      break;
    }
  }
}

}  // namespace

void paintFishingView(QPainter& p, const FishingView& view, QSizeF viewSize) {
  if (!p.isActive() || !view.scene) return;
  const double vw = viewSize.width(), vh = viewSize.height();
  // Written as a positive test so that a NaN size, which fails every comparison, returns here too.
  if (!(vw > 0 && vw <= kMaxLength && vh > 0 && vh <= kMaxLength)) return;
  const FishingScene& s = *view.scene;
  // Every scene point, less the panel's origin.
  const auto local = [&](Point q) { return Point{q.x - view.origin.x, q.y - view.origin.y}; };
  const Point base = local(s.rodBase), tip = local(s.rodTip), end = local(s.lineEnd);
  if (!usable(base) || !usable(tip) || !usable(end)) return;
  const double bend = std::isfinite(s.bend) ? s.bend : 0;
  const double slack = std::isfinite(s.slack) ? s.slack : 0;

  kit::Saved saved(p);
  p.setRenderHint(QPainter::Antialiasing, true);
  kit::enterYUp(p, vh);
  if (!clipToVisible(p, view.holes, Rect(0, 0, vw, vh))) return;

  // The line, from the rod's drawn tip, sagging with its slack.
  const Point S = tip + (end - tip) * (0.15 * bend);
  const double L = (end - S).length();
  Path line;
  // The control point hangs 0.25 * slack * L below the chord's middle and the curve sinks half as
  // far: with L 80 and slack 1, 20 and 10.
  line.moveTo(S.x, S.y).quadTo((S.x + end.x) / 2, (S.y + end.y) / 2 - 0.25 * slack * L, end.x, end.y);
  kit::stroke(p, line, kit::grey(0.2, 0.55), 2.2, Cap::round, Join::round);
  kit::stroke(p, line, kit::grey(0.97, 0.95), 1, Cap::round, Join::round);

  // The rod, bowing toward the line as much as its tip was drawn aside.
  const Point c = (base + tip) * 0.5 + (S - tip) * 0.6;
  // With the tip drawn 10 aside, c shifts by 6 and the curve's middle by 5.5, against 5 for a
  // straight rod.
  Path rod;
  rod.moveTo(base.x, base.y).quadTo(c.x, c.y, S.x, S.y);
  kit::stroke(p, rod, kit::rgb(0.3, 0.18, 0.08), 4.2, Cap::round, Join::round);
  kit::stroke(p, rod, kit::rgb(0.72, 0.52, 0.28), 2.4, Cap::round, Join::round);

  // His hand on it.
  const QColor hand = kit::rgb(s.hand.r, s.hand.g, s.hand.b);
  Path fist;
  fist.addCircle(base.x, base.y, 4.5);
  kit::fillAndStroke(p, fist, hand, kit::darkened(hand, 0.55), 1);

  // Two rings half a period apart, spreading and fading under the bobber.
  if (s.ripples && std::isfinite(*s.ripples)) {
    const double phase = 0.6 * *s.ripples;
    for (const double a : {kit::frac(phase), kit::frac(phase + 0.5)}) {
      // At ripples 1 the phase is 0.6, so a is 0.6 and 0.1: widths 23.6 and 10.6, opacities 0.3
      // and 0.675.
      const double W = 8 + 26 * a;
      Path ring;
      ring.addEllipse(end.x - W / 2, end.y - 3 - 0.12 * W, W, 0.24 * W);
      kit::stroke(p, ring, kit::rgb(1, 1, 1, 0.75 * (1 - a)), 1.2);
    }
  }

  if (s.floats) {
    Path bobber;
    bobber.addCircle(end.x, end.y, 5);
    {
      kit::Saved clip(p);
      kit::clipTo(p, bobber);
      kit::fill(p, bobber, kit::grey(0.98));
      Path top;
      top.addRect(end.x - 5, end.y, 10, 5);
      kit::fill(p, top, kit::rgb(0.9, 0.18, 0.16));
    }
    Path stem;
    stem.moveTo(end.x, end.y + 5).lineTo(end.x, end.y + 8.5);
    // Stroked after the clip has ended, which would cut off the outline's outer half.
    kit::stroke(p, bobber, ink(), 1);
    kit::stroke(p, stem, ink(), 1, Cap::round);
  } else if (s.hooked) {
    kit::SavedTransform t(p);
    // Moved before it is turned, so the catch swings about the hook at the line's end.
    kit::translate(p, end.x, end.y);
    kit::rotate(p, std::isfinite(s.wiggle) ? s.wiggle : 0);
    drawCatch(p, *s.hooked);
  }

  if (s.dropped) {
    const Point at = local(s.dropped->point);
    if (usable(at)) {
      kit::SavedAlpha alpha(p);
      kit::SavedTransform t(p);
      // Clamping lets a NaN through, so a non-finite alpha is replaced by 0, which hides the
      // catch.
      const double a = std::isfinite(s.dropped->alpha) ? std::clamp(s.dropped->alpha, 0.0, 1.0) : 0;
      kit::setAlpha(p, p.opacity() * a);
      kit::translate(p, at.x, at.y);
      kit::rotate(p, std::isfinite(s.dropped->spin) ? s.dropped->spin : 0);
      drawCatch(p, s.dropped->what);
    }
  }
}

}  // namespace mossbit
