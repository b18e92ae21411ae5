#pragma once
// Fishing off the open end of a window's top: the spot he walks to, the bout
// in progress with its phases, and the scene's panel above his.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/look/fishing_view.h"
#include "platform/geometry.h"

namespace mossbit {

enum class FishPhase : std::uint8_t { casting, waiting, nibble, bite, reeling, showing, packing };

// One fishing bout.
struct Fishing {
  // A catch thrown away, falling and spinning.
  struct Dropped {
    Point point;
    double vx = 0, vy = 0;  // points per second
    FishCatch what = FishCatch::nothing;
    double spin = 0;  // radians
    double age = 0;   // seconds
  };
  FishPhase phase = FishPhase::casting;
  double time = 0;       // seconds since the phase began
  Point bobber;          // where the float rests on the water line
  double waitLeft = 0;   // seconds to the next nibble or bite
  int nibbles = 0;       // nibbles still to come before the bite
  int castsLeft = 1;     // casts left, the current one included
  FishCatch catchKind = FishCatch::nothing;
  double reactIn = 0;    // seconds left to strike at a bite
  Point lineEnd;         // the line's free end this frame
  double rodAngle = 0.75;  // radians above the horizontal on his facing side
  double bend = 0;
  std::optional<Dropped> dropped;
};

// Where he walks to fish from.
struct FishingPlan {
  double x = 0;    // the seat
  double dir = 1;  // casting direction
  Point bobber;
};

struct FishingState {
  std::optional<Fishing> fishing;         // the running bout
  std::optional<FishingPlan> fishingPlan;  // the spot he is walking to
  std::unique_ptr<FishingWindow> fishingWindow;  // made on first need, then kept
  // The scene and the covering windows of the latest frame, kept so that a
  // frame builds them without allocating.
  FishingScene scene;
  std::vector<Rect> holeScratch;
};

}  // namespace mossbit
