#pragma once
// Goals: the place on some surface he has decided to reach, the identity of
// surfaces across rebuilds of the geometry, and the memory that makes his
// wandering curious rather than random (visited cells, surfaces out of
// reach, windows he is bored of).

#include <compare>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "sensing/walkable_geometry.h"

namespace mossbit {

// A surface's identity across census rebuilds: its kind, its window, and for
// the ground and the Dock a 50-point bucket of where the line starts.
struct SurfaceKey {
  geo::Platform::Kind kind = geo::Platform::Kind::ground;
  std::uint32_t windowID = 0;
  std::int64_t bucket = 0;

  // The key of the surface a platform belongs to.
  static SurfaceKey of(const geo::Platform& p);
  // The bucket of a line starting at `surfaceMinX`: /50, halves away from zero.
  static std::int64_t bucketOf(double surfaceMinX);

  friend auto operator<=>(const SurfaceKey&, const SurfaceKey&) = default;
  friend bool operator==(const SurfaceKey&, const SurfaceKey&) = default;
};

// A chase after a candy or a present lying on some surface: its surface
// and its x there.
struct Chase {
  SurfaceKey key;
  double x = 0;
};

// The target he is walking, jumping or floating to.
struct Goal {
  SurfaceKey key;
  double x = 0;
  double y = 0;
  double deadline = 0;  // clock time after which it is given up
  int bounces = 0;      // times he turned back from an edge while pursuing it
  bool balloon = false; // a balloon ride may serve it
  bool toYou = false;   // the goal is the user
};

struct GoalState {
  static constexpr double cellWidth = 150;       // points per novelty cell
  static constexpr double noveltyHorizon = 300;  // seconds until a visited cell is new again

  // floor(x / cellWidth), kept inside a range where the conversion is defined.
  static std::int64_t cellIndex(double x);

  // When he last stood in each cell (floor(x / cellWidth)) of each surface.
  std::map<SurfaceKey, std::map<std::int64_t, double>> visited;
  // When a goal on each surface was last given up.
  std::map<SurfaceKey, double> unreachable;
  std::optional<Goal> goal;
  double goalReplanIn = 0;
  // Surfaces stood on during this pursuit.
  std::set<SurfaceKey> goalTrail;
  // Where and when he last made 20 points of progress.
  struct StallAnchor {
    double x = 0, y = 0, time = 0;
  } stallAnchor;
  // Keys of the last three goals, oldest first.
  std::deque<SurfaceKey> recentGoalKeys;
  // His recent landings on each surface.
  std::map<SurfaceKey, std::vector<double>> landingHistory;
  // Surfaces he leaves alone until the given time.
  std::map<SurfaceKey, double> boringUntil;
};

}  // namespace mossbit
