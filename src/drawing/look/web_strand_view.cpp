#include "drawing/look/web_strand_view.h"

#include <algorithm>
#include <cmath>

namespace mossbit {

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
  v.anchor = anchor - origin;
  v.end = end - origin;
  v.droop = droop;
  v.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0;
  v.splat = std::isfinite(splat) ? splat : 0;
  v.color = color;
  v.lineKind = kind;
  // The line moves with him nearly every frame: drawn each time.
  window_.present(true, creature, PropOrder::below);
}

void WebStrandWindow::hide() { window_.hide(); }

}  // namespace mossbit
