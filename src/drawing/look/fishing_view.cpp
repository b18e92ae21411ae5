/*
 * Frames the fishing scene by the box round its points plus margins and shows it there. A scene
 * that yields no usable frame hides the panel and leaves the view's last scene as it was.
 */
#include "drawing/look/fishing_view.h"

#include <algorithm>
#include <cmath>

namespace mossbit {

Rect FishingWindow::frameFor(const FishingScene& s) {
  const auto finite = [](Point p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  // Checked before any minimum is taken: comparisons with a NaN are false, so it could slip
  // through or vanish depending on its place in the list.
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
  // Points spanning x 100 to 200 and y 50 to 120 give an origin of (66, -4) and a size of 168 x
  // 158.
  return Rect(std::floor(minX - sideMargin), std::floor(minY - bottomMargin),
              std::ceil(maxX - minX + 2 * sideMargin), std::ceil(maxY - minY + sideMargin + bottomMargin));
}

void FishingWindow::show(const FishingScene& scene, const std::vector<Rect>& windows, const Panel& creature) {
  const Rect frame = frameFor(scene);
  Point origin;
  if (frame.isNull() || !place(frame, origin)) {
    hide();
    return;
  }
  FishingView& v = view();
  v.scene = scene;
  v.origin = frame.origin;
  // Painted again only when something of the drawing changed: a bobber at
  // rest between two frames costs nothing.
  present({scene, frame.origin}, windows, frame, creature, PropOrder::above);
}

}  // namespace mossbit
