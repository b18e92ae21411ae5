#pragma once
// Conversion between the X server's root-window pixels (origin top left,
// y down, device pixels) and the program's points (origin bottom left of the
// primary screen, y up). Points are the toolkit's logical pixels, so a panel
// placed at a point lands where the toolkit puts that logical position.
//
// Qt-free so that it can be tested without a display. The screens are given
// in logical coordinates (top-left origin) with their device-pixel ratio; a
// screen's device pixels start at its logical origin (the toolkit keeps each
// screen's corner where the X server has it) and span its size times its ratio.

#include <vector>

#include "platform/geometry.h"

namespace mossbit::native {

struct MappedScreen {
  double x = 0, y = 0, width = 0, height = 0;  // logical, top-left origin
  double ratio = 1;                            // device pixels per logical pixel
};

class RootMapping {
 public:
  RootMapping() = default;
  // `screens` with the primary one first; an empty list maps 1:1 around the root origin.
  explicit RootMapping(std::vector<MappedScreen> screens);

  // A root pixel position to points.
  Point rootToPoints(double px, double py) const;
  // A root rectangle (top-left corner, size in pixels) to points.
  Rect rootRectToPoints(double px, double py, double w, double h) const;

  // Points to the toolkit's logical coordinates (top-left origin, y down).
  Point pointsToLogical(Point p) const;
  Point logicalToPoints(double lx, double ly) const;
  // A rectangle in points to its logical top-left corner and size.
  Rect rectToLogical(const Rect& r) const;

  // Points to root pixels, and a rectangle in points to (x, y, w, h) root pixels, top-left origin.
  Point pointsToRoot(Point p) const;
  Rect rectToRoot(const Rect& r) const;

  // A root pixel to the toolkit's logical coordinates and back, through the screen there.
  Point rootToLogical(double px, double py) const;
  Point logicalToRoot(double lx, double ly) const;

  // Device pixels per point at a root pixel (the ratio of the screen there).
  double ratioAtRoot(double px, double py) const;
  double ratioAtLogical(double lx, double ly) const;

  const std::vector<MappedScreen>& screens() const { return screens_; }

 private:
  const MappedScreen* screenAtRoot(double px, double py) const;
  const MappedScreen* screenAtLogical(double lx, double ly) const;
  std::vector<MappedScreen> screens_;
  double left_ = 0;    // logical x of the primary screen's left edge
  double bottom_ = 0;  // logical y of the primary screen's bottom edge
};

}  // namespace mossbit::native
