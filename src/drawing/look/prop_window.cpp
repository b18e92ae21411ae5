/*
 * Places, clips, draws and stacks the panels that props live in. A show step calls place first,
 * since the view's points depend on the origin it answers, then clipHoles, whose result feeds
 * present. Drawing comes before ordering in, so a panel appears with its current picture.
 */
#include "drawing/look/prop_window.h"

#include <cmath>

namespace mossbit {

PropPanel::PropPanel(Panels& panels, std::shared_ptr<PanelContent> view)
    : panel_(panels.create(std::move(view), Rect(0, 0, 10, 10))) {
  panel_->setIgnoresMouse(true);
}

bool PropPanel::place(const Rect& frame, Point& origin) {
  // On false, `origin` keeps the caller's old value.
  if (!isFinite(frame)) return false;
  // Compared with the frame last asked for: the real panel rounds it to
  // whole pixels, so its own answer may differ from it every time.
  if (!(lastFrame_ == frame)) {
    panel_->setFrame(frame);
    lastFrame_ = frame;
  }
  origin = panel_->frame().origin;
  return true;
}

bool PropPanel::clipHoles(std::span<const Rect> windows, const Rect& frame, std::vector<Rect>& holes) {
  std::size_t n = 0;
  bool changed = false;
  for (const Rect& w : windows) {
    if (!w.intersects(frame)) continue;
    // The hole is moved, not cut: a window at x 130 over a frame at x 100 gives x 30, even where
    // it reaches past the frame.
    const Rect hole = w.offsetBy(-frame.minX(), -frame.minY());
    // Compared by position, so the same holes in another order count as a change.
    if (n < holes.size()) {
      if (!(holes[n] == hole)) {
        holes[n] = hole;
        changed = true;
      }
    } else {
      holes.push_back(hole);
      changed = true;
    }
    ++n;
  }
  // Drops leftovers when fewer windows meet the frame than last time.
  if (n < holes.size()) {
    holes.resize(n);
    changed = true;
  }
  return changed;
}

void PropPanel::present(bool changed, const Panel& creature, PropOrder order) {
  const bool hidden = !panel_->isVisible();
  if (changed || hidden) {
    panel_->setNeedsDisplay();
    panel_->display();
  }
  if (!hidden) return;
  if (order == PropOrder::above)
    panel_->orderAbove(creature);
  else
    panel_->orderBelow(creature);
}

void PropPanel::hide() {
  if (panel_->isVisible()) panel_->orderOut();
}

Rect wholePointFrame(double x, double y, double width, double height) {
  return Rect(std::floor(x), std::floor(y), std::ceil(width), std::ceil(height));
}

}  // namespace mossbit
