/*
 * Paints one candy or its crumpled wrapper with QPainter, in a y-up space whose origin is moved to
 * the candy's middle and turned by its spin. Unusable input and a fully covered view end the work
 * early. After that the layers go from back to front: the twisted ends, then either the wrapper,
 * which finishes the drawing, or the body with stripe, shine and outline. All shapes are given in
 * units of the clamped scale.
 */
#include "drawing/candy_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "drawing/clip.h"
#include "drawing/draw_kit.h"
#include "drawing/look/candy_view.h"

namespace mossbit {

namespace {

using kit::Path;

constexpr double kMaxScale = 1000;

QColor qcolor(const LookColor& c) { return kit::rgb(c.r, c.g, c.b, c.a); }

// One twisted end; `side` -1 left, +1 right.
Path twist(double side, double s) {
  Path p;
  p.moveTo(side * 4.5 * s, 0)
      .lineTo(side * 9.5 * s, 3.6 * s)
      .lineTo(side * 8.6 * s, 0)
      .lineTo(side * 9.5 * s, -3.6 * s)
      .close();
  return p;
}

}  // namespace

void paintCandy(QPainter& p, const CandyView& view, QSizeF viewSize) {
  if (!view.candy) return;
  const CandyLook& look = *view.candy;
  // Written as a negation so that a NaN alpha is turned away too.
  if (!(look.alpha > 0.01)) return;
  const double vw = viewSize.width(), vh = viewSize.height();
  if (!(vw > 0 && vh > 0)) return;
  const double s = kit::clampTo(kit::finiteOr(look.scale, 1), 0, kMaxScale);
  kit::Saved saved(p);
  p.setRenderHint(QPainter::Antialiasing, true);
  kit::enterYUp(p, vh);
  if (!clipToVisible(p, view.holes, Rect(0, 0, vw, vh))) return;
  const CandyColour& pair = candyColour(look.colour);
  const QColor main = qcolor(pair.main), light = qcolor(pair.light);
  const QColor ink = kit::rgb(0.15, 0.12, 0.16, 0.85);
  // Never thinner than 0.8, so the outline still shows on a very small candy.
  const double width = std::max(0.9 * s, 0.8);

  kit::setAlpha(p, std::min(look.alpha, 1.0));
  // The middle sits 4 * s above a quarter of the height: at a height of 40 and scale 1, that is 14
  // up from the bottom.
  kit::translate(p, vw / 2, vh / 4 + 4 * s);
  kit::rotate(p, kit::finiteOr(look.spin, 0));

  // Drawn first because the ends start at 4.5 * s, inside the body's half width of 5.2 * s, which
  // then covers the joint.
  for (double side : {-1.0, 1.0}) {
    const Path end = twist(side, s);
    kit::fill(p, end, look.wrapper ? light : main);
    kit::stroke(p, end, ink, width, kit::Cap::butt, kit::Join::round);
  }
  if (look.wrapper) {
    Path middle;
    middle.moveTo(-5 * s, -1.5 * s)
        .lineTo(-1.5 * s, 2.2 * s)
        .lineTo(2 * s, 0.8 * s)
        .lineTo(5 * s, 2 * s)
        .lineTo(4 * s, -2 * s)
        .lineTo(-s, -2.4 * s)
        .close();
    kit::fill(p, middle, main);
    kit::stroke(p, middle, ink, width, kit::Cap::butt, kit::Join::round);
    return;
  }
  Path body;
  body.addEllipse(-5.2 * s, -3.6 * s, 10.4 * s, 7.2 * s);
  kit::fill(p, body, main);
  {
    // The stripe runs past the body's top and bottom, so it is clipped to the ellipse. The block
    // ends the clip before the shine and outline are drawn.
    kit::Saved clip(p);
    kit::clipTo(p, body);
    Path stripe;
    stripe.moveTo(-2 * s, -4 * s).lineTo(1.5 * s, 4 * s);
    kit::stroke(p, stripe, light, 1.6 * s, kit::Cap::butt, kit::Join::round);
  }
  Path shine;
  shine.addEllipse(-3.4 * s, 0.6 * s, 2.4 * s, 1.6 * s);
  kit::fill(p, shine, kit::rgb(1, 1, 1, 0.7));
  kit::stroke(p, body, ink, width, kit::Cap::butt, kit::Join::round);
}

}  // namespace mossbit
