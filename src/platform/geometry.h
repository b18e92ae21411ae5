#pragma once
// Points, sizes and rectangles in screen points: origin at the bottom left of
// the primary screen, y growing upwards. Conversions to X11 or Qt coordinates
// belong to the Linux desktop's backend (its root mapping) alone.

#include <algorithm>
#include <cmath>
#include <limits>

namespace mossbit {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
  Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
  Point operator*(double k) const { return {x * k, y * k}; }
  double length() const { return std::hypot(x, y); }
};

struct Size {
  double width = 0;
  double height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle with an origin and a size. A negative size is standardised by
// the accessors; the null rectangle (no area, no position) is the identity of
// unite().
struct Rect {
  Point origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  Rect(Point o, Size s) : origin(o), size(s) {}

  static Rect null() {
    const double inf = std::numeric_limits<double>::infinity();
    return Rect(inf, inf, 0, 0);
  }
  bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
  bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

  double minX() const { return size.width >= 0 ? origin.x : origin.x + size.width; }
  double maxX() const { return size.width >= 0 ? origin.x + size.width : origin.x; }
  double minY() const { return size.height >= 0 ? origin.y : origin.y + size.height; }
  double maxY() const { return size.height >= 0 ? origin.y + size.height : origin.y; }
  double midX() const { return (minX() + maxX()) / 2; }
  double midY() const { return (minY() + maxY()) / 2; }
  double width() const { return std::abs(size.width); }
  double height() const { return std::abs(size.height); }
  double x() const { return origin.x; }
  double y() const { return origin.y; }

  Rect standardized() const { return Rect(minX(), minY(), width(), height()); }

  bool contains(Point p) const {
    return !isNull() && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
  }
  bool contains(const Rect& r) const {
    return !isNull() && !r.isNull() && r.minX() >= minX() && r.maxX() <= maxX() &&
           r.minY() >= minY() && r.maxY() <= maxY();
  }
  // Overlap with a positive area.
  bool intersects(const Rect& r) const {
    if (isNull() || r.isNull()) return false;
    return minX() < r.maxX() && r.minX() < maxX() && minY() < r.maxY() && r.minY() < maxY();
  }
  // The overlap; the null rectangle when the two do not overlap.
  Rect intersection(const Rect& r) const {
    if (isNull() || r.isNull()) return null();
    const double x0 = std::max(minX(), r.minX()), x1 = std::min(maxX(), r.maxX());
    const double y0 = std::max(minY(), r.minY()), y1 = std::min(maxY(), r.maxY());
    if (x1 < x0 || y1 < y0) return null();
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }
  Rect unite(const Rect& r) const {
    if (isNull()) return r.standardized();
    if (r.isNull()) return standardized();
    const double x0 = std::min(minX(), r.minX()), x1 = std::max(maxX(), r.maxX());
    const double y0 = std::min(minY(), r.minY()), y1 = std::max(maxY(), r.maxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
  }
  // Grows (negative d shrinks) every side by d; a rectangle shrunk past
  // nothing becomes null.
  Rect insetBy(double dx, double dy) const {
    if (isNull()) return *this;
    Rect s = standardized();
    s.origin.x += dx;
    s.origin.y += dy;
    s.size.width -= 2 * dx;
    s.size.height -= 2 * dy;
    if (s.size.width < 0 || s.size.height < 0) return null();
    return s;
  }
  Rect offsetBy(double dx, double dy) const { return Rect(origin.x + dx, origin.y + dy, size.width, size.height); }

  friend bool operator==(const Rect& a, const Rect& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a.origin == b.origin && a.size == b.size;
  }
};

// True when every coordinate is finite: geometry from other programs is
// checked with this before it is used.
inline bool isFinite(const Rect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height);
}

}  // namespace mossbit
