#include "drawing/clip.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "drawing/look/clip.h"

namespace mossbit {

namespace {

bool hasNaN(const Rect& r) {
  return std::isnan(r.origin.x) || std::isnan(r.origin.y) || std::isnan(r.size.width) ||
         std::isnan(r.size.height);
}

// Kept from frame to frame, so that a view covered by windows doesn't
// allocate its pieces anew each time it is drawn.
struct ClipBuffers {
  std::vector<Rect> holes;
  std::vector<Rect> pieces;
  std::vector<Rect> scratch;
  QPainterPath path;
};

ClipBuffers& buffers() {
  thread_local ClipBuffers b;
  return b;
}

}  // namespace

bool clipToVisible(QPainter& painter, const std::vector<Rect>& holes, const Rect& bounds) {
  if (holes.empty()) return true;
  ClipBuffers& b = buffers();
  // A hole with a NaN edge covers nothing we could name; leave it out.
  const std::vector<Rect>* usable = &holes;
  for (const Rect& h : holes) {
    if (!hasNaN(h)) continue;
    b.holes.assign(holes.begin(), holes.end());
    std::erase_if(b.holes, hasNaN);
    usable = &b.holes;
    break;
  }
  visibleRects(*usable, bounds, b.pieces, b.scratch);
  if (b.pieces.empty()) return false;
  // No hole meets the bounds: the painter stays as unclipped as with no
  // holes at all.
  if (b.pieces.size() == 1 && b.pieces.front() == bounds) return true;
  // A path of the pieces rather than a QRegion: a region rounds to whole
  // device pixels, the path keeps the fractional edges of a hole.
  QPainterPath& path = b.path;
  path.clear();
  path.setFillRule(Qt::WindingFill);
  for (const Rect& r : b.pieces) path.addRect(QRectF(r.minX(), r.minY(), r.width(), r.height()));
  painter.setClipPath(path, Qt::IntersectClip);
  return true;
}

}  // namespace mossbit
