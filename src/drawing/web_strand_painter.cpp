/*
 * Paints a web line as one of three pictures, all placed by the view's anchor and end points.
 * paintWebStrand rejects unusable input, sets up the painter with y growing upwards and the view's
 * alpha, then picks the picture by kind. The strand and the burst share drawStar, while the wad
 * has its own drawing. Outlines come from painting a wider grey shape first and a narrower white
 * one over it, so the order of the calls matters.
 */
#include "drawing/web_strand_painter.h"

#include <QPainter>
#include <cmath>
#include <numbers>

#include "drawing/draw_kit.h"
#include "drawing/look/web_strand_view.h"

namespace mossbit {
namespace {

using kit::Cap;
using kit::Join;
using kit::Path;

const QColor kWhite(255, 255, 255);
// Grey level 0.25 at alpha 0.9.
QColor edgeGrey() { return kit::grey(0.25, 0.9); }

QPointF qt(Point p) { return QPointF(p.x, p.y); }

void drawStar(QPainter& p, const WebStrandView& v) {
  // Written as a negation so that NaN is turned away too; isfinite then stops infinity.
  if (!(v.splat > 0.01) || !std::isfinite(v.splat)) return;
  const double r = 9 * v.splat;
  Path rays;
  for (int k = 0; k < 6; ++k) {
    const double a = 0.3 + k * std::numbers::pi / 3;
    rays.moveTo(v.anchor.x, v.anchor.y);
    rays.lineTo(v.anchor.x + r * std::cos(a), v.anchor.y + r * std::sin(a));
  }
  Path ring;
  ring.addCircle(v.anchor.x, v.anchor.y, 0.45 * r);
  // Grey goes under both paths before any white, so no grey edge cuts across where rays and ring
  // meet. Widths 3.4 and 1.8 leave 0.8 of grey on each side.
  for (const auto& [colour, width] : {std::pair{edgeGrey(), 3.4}, std::pair{kWhite, 1.8}}) {
    kit::stroke(p, rays, colour, width, Cap::round, Join::round);
    kit::stroke(p, ring, colour, width, Cap::round, Join::round);
  }
}

void drawWad(QPainter& p, const WebStrandView& v) {
  const Point d = v.anchor - v.end;
  const double len = d.length();
  // With the end this close the ball stands alone, and the division below never meets a zero
  // length.
  if (len > 5) {
    const Point n{-d.y / len, d.x / len};
    struct Layer {
      double grey;
      double halfWidth;
      double alpha;
    };
    // The half widths match the radii of the two circles below, so the tail runs into the ball
    // with the same rim of 1.
    for (const Layer& layer : {Layer{0.25, 6, 0.45}, Layer{1, 5, 0.85}}) {
      Path tri;
      const Point a = v.anchor + n * layer.halfWidth, b = v.anchor - n * layer.halfWidth;
      tri.moveTo(a.x, a.y).lineTo(v.end.x, v.end.y).lineTo(b.x, b.y).close();
      // The gradient is not extended past its ends; the triangle lies between
      // them anyway, so filling the triangle is the same as clipping to it.
      kit::fillLinearGradient(p, tri, qt(v.end), kit::grey(layer.grey, 0), qt(v.anchor),
                              kit::grey(layer.grey, layer.alpha));
    }
  }
  Path edge, ball;
  edge.addCircle(v.anchor.x, v.anchor.y, 6);
  ball.addCircle(v.anchor.x, v.anchor.y, 5);
  kit::fill(p, edge, edgeGrey());
  kit::fill(p, ball, kWhite);
  // Two curls on the ball, each stroked by itself as the strands are.
  Path curl, otherCurl;
  curl.arc(v.anchor.x - 1.5, v.anchor.y + 1, 3.75, -0.6, 1.9);
  otherCurl.arc(v.anchor.x + 1.75, v.anchor.y - 1.25, 3.25, 2.2, 4.6);
  for (const Path* c : {&curl, &otherCurl}) {
    kit::stroke(p, *c, kit::grey(0.6, 0.9), 0.8, Cap::round, Join::round);
  }
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

void paintWebStrand(QPainter& painter, const WebStrandView& v, double viewHeight) {
  if (!painter.isActive() || !finite(v.anchor) || !finite(v.end) || !std::isfinite(viewHeight)) return;
  kit::Saved saved(painter);
  painter.setRenderHint(QPainter::Antialiasing, true);
  kit::enterYUp(painter, viewHeight);
  kit::setAlpha(painter, v.alpha);
  switch (v.lineKind) {
    case WebStrandView::Kind::strand: {
      // A droop that is not finite gives a straight strand instead of none.
      const double droop = std::isfinite(v.droop) ? v.droop : 0;
      Path curve;
      // The curve sags by half the control point's offset: a droop of 10 lowers its middle by 5.
      curve.moveTo(v.anchor.x, v.anchor.y)
          .quadTo((v.anchor.x + v.end.x) / 2, (v.anchor.y + v.end.y) / 2 - droop, v.end.x, v.end.y);
      kit::stroke(painter, curve, edgeGrey(), 4, Cap::round, Join::round);
      kit::stroke(painter, curve, kWhite, 2.2, Cap::round, Join::round);
      drawStar(painter, v);
      break;
    }
    case WebStrandView::Kind::wad:
      drawWad(painter, v);
      break;
    case WebStrandView::Kind::burst:
      drawStar(painter, v);
      break;
  }
}

}  // namespace mossbit
