#include "drawing/look/web_strand_view.h"

#include <algorithm>
#include <cmath>

namespace mossbit {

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
  WebStrandView next;
  next.anchor = anchor - origin;
  next.end = end - origin;
  next.droop = droop;
  next.alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0;
  next.splat = std::isfinite(splat) ? splat : 0;
  next.color = color;
  next.lineKind = kind;
  WebStrandView& v = *strand_;
  // Painted again only when what it shows changed (a line that holds still
  // while he aims or misses is not drawn anew every frame).
  const bool same = painted_ && v.anchor == next.anchor && v.end == next.end && v.droop == next.droop &&
                    v.alpha == next.alpha && v.splat == next.splat && v.color == next.color && v.lineKind == next.lineKind;
  if (!same) {
    v.anchor = next.anchor;
    v.end = next.end;
    v.droop = next.droop;
    v.alpha = next.alpha;
    v.splat = next.splat;
    v.color = next.color;
    v.lineKind = next.lineKind;
    painted_ = true;
    panel_->setNeedsDisplay();
    panel_->display();
  }
  if (!panel_->isVisible()) panel_->orderBelow(creature);
}

void WebStrandWindow::hide() {
  if (panel_->isVisible()) panel_->orderOut();
}

}  // namespace mossbit
