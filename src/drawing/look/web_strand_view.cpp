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

WebStrandWindow::WebStrandWindow(Panels& panels)
    : strand_(std::make_shared<WebStrandView>()), panel_(panels.create(strand_, Rect(0, 0, 10, 10))) {
  panel_->setIgnoresMouse(true);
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
  if (!isFinite(frame)) {
    hide();
    return;
  }
  // Compared with the frame last asked for: the real panel rounds it to
  // whole pixels, so its own answer would differ every frame.
  if (!(lastFrame_ == frame)) {
    panel_->setFrame(frame);
    lastFrame_ = frame;
  }
  // Relative to where the panel really is, rounding included.
  const Point origin = panel_->frame().origin;
  WebStrandView& v = *strand_;
  v.anchor = anchor - origin;
  v.end = end - origin;
  v.droop = droop;
  v.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0;
  v.splat = std::isfinite(splat) ? splat : 0;
  v.color = color;
  v.lineKind = kind;
  panel_->setNeedsDisplay();
  panel_->display();
  if (!panel_->isVisible()) panel_->orderBelow(creature);
}

void WebStrandWindow::hide() {
  if (panel_->isVisible()) panel_->orderOut();
}

}  // namespace mossbit
