/*
 * Converts positions and rectangles between root pixels, the toolkit's logical coordinates and
 * points. Logical coordinates are the middle step: root to logical scales around the corner of the
 * screen found there, and logical to points shifts and flips y about the primary screen. The
 * conversions between root and points chain these two steps. The object does not change after
 * construction, so a new screen layout needs a new mapping.
 */
#include "platform/linux/root_mapping.h"

#include <cmath>
#include <limits>

namespace mossbit::native {

namespace {
bool usable(double v) { return std::isfinite(v); }

double sanitizedRatio(double r) { return (std::isfinite(r) && r > 0) ? r : 1.0; }

// Squared distance from a point to a rectangle (0 inside).
double distance2(double x, double y, double rx, double ry, double rw, double rh) {
  const double dx = x < rx ? rx - x : (x > rx + rw ? x - (rx + rw) : 0);
  const double dy = y < ry ? ry - y : (y > ry + rh ? y - (ry + rh) : 0);
  return dx * dx + dy * dy;
}
}  // namespace

// The first screen sets the origin of points; with no screens, left_ and bottom_ stay 0. Ratios
// are used as divisors later, so zero, negative or non-finite ones become 1 here.
RootMapping::RootMapping(std::vector<MappedScreen> screens) : screens_(std::move(screens)) {
  for (auto& s : screens_) s.ratio = sanitizedRatio(s.ratio);
  if (!screens_.empty()) {
    left_ = screens_.front().x;
    bottom_ = screens_.front().y + screens_.front().height;
  }
}

// A point off every screen belongs to the nearest one, so that windows
// partly off-screen keep a sensible scale.
const MappedScreen* RootMapping::screenAtRoot(double px, double py) const {
  const MappedScreen* best = nullptr;
  double bestD = std::numeric_limits<double>::infinity();
  for (const auto& s : screens_) {
    // In root pixels a screen spans its size times its ratio: 1280 x 720 at ratio 2 covers 2560 x
    // 1440 from its corner.
    const double d = distance2(px, py, s.x, s.y, s.width * s.ratio, s.height * s.ratio);
    // Strictly less, so on a tie the earlier screen wins. A NaN distance never wins, and without a
    // winner the callers map 1:1.
    if (d < bestD) {
      bestD = d;
      best = &s;
    }
    if (d == 0) break;
  }
  return best;
}

const MappedScreen* RootMapping::screenAtLogical(double lx, double ly) const {
  const MappedScreen* best = nullptr;
  double bestD = std::numeric_limits<double>::infinity();
  for (const auto& s : screens_) {
    const double d = distance2(lx, ly, s.x, s.y, s.width, s.height);
    if (d < bestD) {
      bestD = d;
      best = &s;
    }
    if (d == 0) break;
  }
  return best;
}

double RootMapping::ratioAtRoot(double px, double py) const {
  const auto* s = screenAtRoot(px, py);
  return s ? s->ratio : 1.0;
}

double RootMapping::ratioAtLogical(double lx, double ly) const {
  const auto* s = screenAtLogical(lx, ly);
  return s ? s->ratio : 1.0;
}

// With left_ 0 and bottom_ 1080, logical (100, 200) becomes the point (100, 880).
Point RootMapping::logicalToPoints(double lx, double ly) const { return {lx - left_, bottom_ - ly}; }

Point RootMapping::pointsToLogical(Point p) const { return {left_ + p.x, bottom_ - p.y}; }

// The toolkit keeps each screen's top-left corner where the X server has it
// and scales only around that corner.
Point RootMapping::rootToLogical(double px, double py) const {
  const MappedScreen* s = screenAtRoot(px, py);
  if (!s) return {px, py};
  // For a screen at x 1920 with ratio 2, pixel 2120 is 200 pixels in, so its logical x is 1920 +
  // 100 = 2020.
  return {s->x + (px - s->x) / s->ratio, s->y + (py - s->y) / s->ratio};
}

Point RootMapping::logicalToRoot(double lx, double ly) const {
  const MappedScreen* s = screenAtLogical(lx, ly);
  if (!s) return {lx, ly};
  return {s->x + (lx - s->x) * s->ratio, s->y + (ly - s->y) * s->ratio};
}

Point RootMapping::rootToPoints(double px, double py) const {
  if (!usable(px) || !usable(py)) return {0, 0};
  const Point l = rootToLogical(px, py);
  return logicalToPoints(l.x, l.y);
}

Rect RootMapping::rootRectToPoints(double px, double py, double w, double h) const {
  if (!usable(px) || !usable(py) || !usable(w) || !usable(h)) return Rect::null();
  // The screen at the top-left corner scales the whole rectangle, even one that reaches onto a
  // screen with another ratio.
  const double r = ratioAtRoot(px, py);
  const Point topLeft = rootToLogical(px, py);
  const double lx = topLeft.x, ly = topLeft.y, lw = w / r, lh = h / r;
  // The bottom edge of the rectangle becomes its origin.
  const Point bottomLeft = logicalToPoints(lx, ly + lh);
  return Rect(bottomLeft.x, bottomLeft.y, lw, lh);
}

Rect RootMapping::rectToLogical(const Rect& rect) const {
  const Rect r = rect.standardized();
  // With y up, the top edge is maxY: for bottom_ 1080, a rectangle at y 200 with height 50 has its
  // logical top at 1080 - 250 = 830.
  const Point topLeft = pointsToLogical({r.minX(), r.maxY()});
  return Rect(topLeft.x, topLeft.y, r.width(), r.height());
}

Point RootMapping::pointsToRoot(Point p) const {
  const Point l = pointsToLogical(p);
  return logicalToRoot(l.x, l.y);
}

Rect RootMapping::rectToRoot(const Rect& rect) const {
  const Rect l = rectToLogical(rect);
  // Taken at the same corner that logicalToRoot maps next, so position and size use the same
  // screen.
  const double r = ratioAtLogical(l.x(), l.y());
  const Point topLeft = logicalToRoot(l.x(), l.y());
  return Rect(topLeft.x, topLeft.y, l.width() * r, l.height() * r);
}

}  // namespace mossbit::native
