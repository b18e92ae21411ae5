#include "drawing/web_strand_painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "drawing/look/web_strand_view.h"

namespace mossbit {
namespace {

const QColor kWhite(255, 255, 255);
// Grey level 0.25 at alpha 0.9.
QColor edgeGrey() { return QColor::fromRgbF(0.25f, 0.25f, 0.25f, 0.9f); }

QPointF qt(Point p) { return QPointF(p.x, p.y); }

QPen pen(const QColor& c, double width) {
  QPen p(c, width);
  p.setCapStyle(Qt::RoundCap);
  p.setJoinStyle(Qt::RoundJoin);
  return p;
}

// A counter-clockwise arc (in the y-up frame) from a0 to a1 radians, built
// from points so that the direction never depends on Qt's angle convention.
QPainterPath arc(Point c, double r, double a0, double a1) {
  QPainterPath path;
  const int steps = 24;
  for (int i = 0; i <= steps; ++i) {
    const double a = a0 + (a1 - a0) * i / steps;
    const QPointF pt(c.x + r * std::cos(a), c.y + r * std::sin(a));
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  return path;
}

void drawStar(QPainter& p, const WebStrandView& v) {
  if (!(v.splat > 0.01) || !std::isfinite(v.splat)) return;
  const double r = 9 * v.splat;
  QPainterPath rays;
  for (int k = 0; k < 6; ++k) {
    const double a = 0.3 + k * std::numbers::pi / 3;
    rays.moveTo(qt(v.anchor));
    rays.lineTo(v.anchor.x + r * std::cos(a), v.anchor.y + r * std::sin(a));
  }
  QPainterPath ring;
  ring.addEllipse(qt(v.anchor), 0.45 * r, 0.45 * r);
  p.setBrush(Qt::NoBrush);
  for (const auto& [colour, width] : {std::pair{edgeGrey(), 3.4}, std::pair{kWhite, 1.8}}) {
    p.setPen(pen(colour, width));
    p.drawPath(rays);
    p.drawPath(ring);
  }
}

void drawWad(QPainter& p, const WebStrandView& v) {
  const Point d = v.anchor - v.end;
  const double len = d.length();
  if (len > 5) {
    const Point n{-d.y / len, d.x / len};
    struct Layer {
      QColor colour;
      double halfWidth;
      double alpha;
    };
    for (const Layer& layer : {Layer{QColor::fromRgbF(0.25f, 0.25f, 0.25f), 6, 0.45}, Layer{kWhite, 5, 0.85}}) {
      QPainterPath tri;
      tri.setFillRule(Qt::WindingFill);
      tri.moveTo(qt(v.anchor + n * layer.halfWidth));
      tri.lineTo(qt(v.end));
      tri.lineTo(qt(v.anchor - n * layer.halfWidth));
      tri.closeSubpath();
      QLinearGradient g(qt(v.end), qt(v.anchor));
      QColor from = layer.colour, to = layer.colour;
      from.setAlphaF(0);
      to.setAlphaF(static_cast<float>(layer.alpha));
      g.setColorAt(0, from);
      g.setColorAt(1, to);
      g.setSpread(QGradient::PadSpread);
      // The gradient is not extended past its ends; the triangle lies between
      // them anyway, so filling the triangle is the same as clipping to it.
      p.fillPath(tri, g);
    }
  }
  p.setPen(Qt::NoPen);
  p.setBrush(edgeGrey());
  p.drawEllipse(qt(v.anchor), 6.0, 6.0);
  p.setBrush(kWhite);
  p.drawEllipse(qt(v.anchor), 5.0, 5.0);
  p.setBrush(Qt::NoBrush);
  p.setPen(pen(QColor::fromRgbF(0.6f, 0.6f, 0.6f, 0.9f), 0.8));
  p.drawPath(arc({v.anchor.x - 1.5, v.anchor.y + 1}, 3.75, -0.6, 1.9));
  p.drawPath(arc({v.anchor.x + 1.75, v.anchor.y - 1.25}, 3.25, 2.2, 4.6));
}

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

void paintWebStrand(QPainter& painter, const WebStrandView& v, double viewHeight) {
  if (!painter.isActive() || !finite(v.anchor) || !finite(v.end) || !std::isfinite(viewHeight)) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  // The view's coordinates have y up.
  painter.translate(0, viewHeight);
  painter.scale(1, -1);
  painter.setOpacity(std::isfinite(v.alpha) ? std::clamp(v.alpha, 0.0, 1.0) : 0.0);
  switch (v.lineKind) {
    case WebStrandView::Kind::strand: {
      const double droop = std::isfinite(v.droop) ? v.droop : 0;
      const Point control{(v.anchor.x + v.end.x) / 2, (v.anchor.y + v.end.y) / 2 - droop};
      QPainterPath curve(qt(v.anchor));
      curve.quadTo(qt(control), qt(v.end));
      painter.setBrush(Qt::NoBrush);
      painter.setPen(pen(edgeGrey(), 4));
      painter.drawPath(curve);
      painter.setPen(pen(kWhite, 2.2));
      painter.drawPath(curve);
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
  painter.restore();
}

}  // namespace mossbit
