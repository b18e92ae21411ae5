#pragma once
// The creature's world as lines he can stand on and window sides he can
// climb, rebuilt each frame from the tracked windows, the Dock and the
// screens.
//
// Everything here lives in mossbit::geo; the walkable stretch is always
// written geo::Platform. Surface, Span and Ladder are also available
// unqualified.

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/screens.h"
#include "sensing/dock_geometry.h"
#include "sensing/window_tracker.h"

namespace mossbit::geo {

// One stretch of a surface; a blocked end meets an obstacle or a screen edge
// rather than a drop.
struct Span {
  double minX = 0;
  double maxX = 0;
  bool leftBlocked = false;
  bool rightBlocked = false;
  friend bool operator==(const Span&, const Span&) = default;
};

// One walkable stretch as the controller uses it.
struct Platform {
  enum class Kind : std::uint8_t { ground, dock, window };
  Kind kind = Kind::ground;
  std::uint32_t windowID = 0;
  double y = 0;
  double minX = 0;
  double maxX = 0;
  bool leftBlocked = false;
  bool rightBlocked = false;
  double surfaceMinX = 0;  // rawMinX of its surface: names a ground or Dock line across frames

  // Same window for window platforms; for ground and Dock, y and surfaceMinX
  // each within 1.5 points.
  bool isSameSurface(const Platform& other) const;
  friend bool operator==(const Platform&, const Platform&) = default;
};

// One horizontal line: a screen's ground, the Dock's top or a window's top.
struct Surface {
  Platform::Kind kind = Platform::Kind::ground;
  std::uint32_t windowID = 0;  // 0 for ground and Dock
  double y = 0;
  double rawMinX = 0;
  double rawMaxX = 0;
  std::vector<Span> spans;         // where he may walk, left to right
  std::vector<Span> visibleSpans;  // where he can be seen standing

  // Whether `p` is a stretch of this line, by Platform::isSameSurface.
  bool isSurfaceOf(const Platform& p) const;
  // One platform per walkable span, in order, appended to `out` (no new list
  // per frame).
  void appendPlatforms(std::vector<Platform>& out) const;
  // One platform per visible span, appended to `out`.
  void appendVisiblePlatforms(std::vector<Platform>& out) const;
};

// One climbable window side.
struct Ladder {
  enum class Side : std::uint8_t { left, right };
  std::uint32_t windowID = 0;
  Side side = Side::left;
  double x = 0;         // the side's x
  double minY = 0;      // lowest point of the visible stretch that reaches the top
  double maxY = 0;      // the window's top
  double climbX = 0;    // half a body width outside the side
  double landingX = 0;  // 0.9 unit inside the side
  friend bool operator==(const Ladder&, const Ladder&) = default;
};

struct WalkableGeometry {
  std::vector<Surface> surfaces;
  std::vector<Ladder> ladders;
};

// What the creature brings to the geometry: his settings and his size.
struct GeometryOptions {
  bool standOnWindows = true;
  bool climbingAllowed = true;
  bool shy = false;
  bool sneakBehindDock = false;
  double bodyWidth = 39.6;  // W
  double unit = 44;         // S, his body height
  // The kept-off window ids, of which `exempt` (the one he is just leaving)
  // keeps its ledge. Not owned: it must outlive the build.
  const std::set<std::uint32_t>* keptOff = &noWindows();
  std::optional<std::uint32_t> exempt;

  static const std::set<std::uint32_t>& noWindows();
};

// Builds the geometry. `windows` front to back.
WalkableGeometry buildWalkableGeometry(const std::vector<ScreenInfo>& screens,
                                       const std::vector<TrackedWindow>& windows,
                                       const std::optional<DockGeometry>& dock, const GeometryOptions& options);
// The same into `out`, reusing its lists' storage from the previous frame.
void buildWalkableGeometry(WalkableGeometry& out, const std::vector<ScreenInfo>& screens,
                           const std::vector<TrackedWindow>& windows, const std::optional<DockGeometry>& dock,
                           const GeometryOptions& options);

// The first screen whose frame holds the point, edges included.
const ScreenInfo* screenContaining(const std::vector<ScreenInfo>& screens, Point p);

// Intervals (low, high) less (a, b), in place.
using Interval = std::pair<double, double>;
void intervalsMinus(std::vector<Interval>& intervals, double a, double b);

// A span list less the x-range [lo, hi], in place; a cut end is blocked.
void cutSpans(std::vector<Span>& spans, double lo, double hi);

}  // namespace mossbit::geo

namespace mossbit {
using geo::Ladder;
using geo::Span;
using geo::Surface;
}  // namespace mossbit
