#include "drawing/clip.h"

#include <QPainter>
#include <QPainterPath>

#include "drawing/look/clip.h"

namespace mossbit {

bool clipToVisible(QPainter& painter, const std::vector<Rect>& holes, const Rect& bounds) {
  if (holes.empty()) return true;
  const std::vector<Rect> pieces = visibleRects(holes, bounds);
  if (pieces.empty()) return false;
  // A path of the pieces rather than a QRegion: a region rounds to whole
  // device pixels, the path keeps the fractional edges of a hole.
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (const Rect& r : pieces) path.addRect(QRectF(r.minX(), r.minY(), r.width(), r.height()));
  painter.setClipPath(path, Qt::IntersectClip);
  return true;
}

}  // namespace mossbit
