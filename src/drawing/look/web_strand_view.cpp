#include "drawing/look/web_strand_view.h"

#include <algorithm>
#include <cmath>

namespace mossbit {

bool WebStrandView::drawingChanged() {
  const Values now{anchor, end, droop, alpha, splat, color, lineKind};
  if (drawn_ == now) return false;
  drawn_ = now;
  return true;
}

WebStrandWindow::WebStrandWindow(Panels& panels) : window_(panels) {}

Rect WebStrandWindow::frameFor(Point a, Point b, double droop) {
  const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return Rect(x0 - margin, y0 - margin - droop, std::abs(a.x - b.x) + 2 * margin,
              std::abs(a.y - b.y) + 2 * margin + droop);
}

void WebStrandWindow::show(Point anchor, Point end, double droop, double alpha, double splat,
                           const PetColor& color, WebStrandView::Kind kind, const Panel& creature) {
  if (!std::isfinite(droop) || droop < 0) droop = 0;
  const Rect frame = frameFor(anchor, end, droop);
  // Relative to where the panel really is, rounding included.
  Point origin;
  if (!window_.place(frame, origin)) {
    hide();
    return;
  }
  WebStrandView& v = window_.view();
  const Point a = anchor - origin, e = end - origin;
  const double al = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0;
  const double sp = std::isfinite(splat) ? splat : 0;
  // Drawn again only when what it shows changed: the line moves with him
  // nearly every frame, but one that holds still while he aims, misses or
  // hangs is not.
  const bool changed = !painted_ || !(v.anchor == a) || !(v.end == e) || v.droop != droop || v.alpha != al ||
                       v.splat != sp || !(v.color == color) || v.lineKind != kind;
  v.anchor = a;
  v.end = e;
  v.droop = droop;
  v.alpha = al;
  v.splat = sp;
  v.color = color;
  v.lineKind = kind;
  painted_ = true;
  window_.present(changed, creature, PropOrder::below);
}

void WebStrandWindow::hide() { window_.hide(); }

}  // namespace mossbit
