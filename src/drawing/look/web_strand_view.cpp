#include "drawing/look/web_strand_view.h"

#include <algorithm>
#include <cmath>

namespace mossbit {

bool WebStrandView::drawingChanged() {
  const Drawn now = drawn();
  if (painted_ == now) return false;
  painted_ = now;
  return true;
}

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
  if (!place(frame, origin)) {
    hide();
    return;
  }
  WebStrandView& v = view();
  v.anchor = anchor - origin;
  v.end = end - origin;
  v.droop = droop;
  v.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0;
  v.splat = std::isfinite(splat) ? splat : 0;
  v.color = color;
  v.lineKind = kind;
  // Drawn again only when what it shows changed: the line moves with him
  // nearly every frame, but one that holds still while he aims, misses or
  // hangs is not.
  present(v.drawn(), creature, PropOrder::below);
}

}  // namespace mossbit
