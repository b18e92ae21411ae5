#include "drawing/look/fishing_view.h"

#include <algorithm>
#include <cmath>

namespace mossbit {

FishingWindow::FishingWindow(Panels& panels)
    : view_(std::make_shared<FishingView>()), panel_(panels.create(view_, Rect(0, 0, 10, 10))) {
  panel_->setIgnoresMouse(true);
}

Rect FishingWindow::frameFor(const FishingScene& s) {
  const auto finite = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  if (!finite(s.rodBase) || !finite(s.rodTip) || !finite(s.lineEnd) || (s.dropped && !finite(s.dropped->point)))
    return Rect::null();
  double minX = std::min({s.rodBase.x, s.rodTip.x, s.lineEnd.x});
  double maxX = std::max({s.rodBase.x, s.rodTip.x, s.lineEnd.x});
  double minY = std::min({s.rodBase.y, s.rodTip.y, s.lineEnd.y});
  double maxY = std::max({s.rodBase.y, s.rodTip.y, s.lineEnd.y});
  if (s.dropped) {
    minX = std::min(minX, s.dropped->point.x);
    maxX = std::max(maxX, s.dropped->point.x);
    minY = std::min(minY, s.dropped->point.y);
    maxY = std::max(maxY, s.dropped->point.y);
  }
  return Rect(std::floor(minX - sideMargin), std::floor(minY - bottomMargin),
              std::ceil(maxX - minX + 2 * sideMargin), std::ceil(maxY - minY + sideMargin + bottomMargin));
}

void FishingWindow::show(const FishingScene& scene, const std::vector<Rect>& windows, const Panel& creature) {
  const Rect frame = frameFor(scene);
  if (frame.isNull() || !isFinite(frame)) {
    hide();
    return;
  }
  if (!(lastFrame_ == frame)) {
    panel_->setFrame(frame);
    lastFrame_ = frame;
  }
  FishingView& v = *view_;
  std::vector<Rect>& holes = holeScratch_;
  holes.clear();
  for (const Rect& w : windows)
    if (w.intersects(frame)) holes.push_back(w.offsetBy(-frame.origin.x, -frame.origin.y));
  // Painted again only when something of the drawing changed: a bobber at
  // rest between two frames costs nothing.
  const bool changed = !v.scene || !(*v.scene == scene) || !(v.origin == frame.origin) || holes != v.holes;
  if (changed) {
    v.scene = scene;
    v.origin = frame.origin;
    v.holes.swap(holes);
    panel_->setNeedsDisplay();
    panel_->display();
  }
  if (!panel_->isVisible()) panel_->orderAbove(creature);
}

void FishingWindow::hide() {
  if (panel_->isVisible()) panel_->orderOut();
}

}  // namespace mossbit
