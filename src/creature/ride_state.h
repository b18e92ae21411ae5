#pragma once
// Riding the window he stands on: its speed and acceleration, the surf pose,
// and the strokes that may shake him off.

#include <optional>
#include <utility>

#include "platform/geometry.h"

namespace mossbit {

// Pushes of the window along one axis: a push faster than 150 points per
// second that reverses, having peaked above 350, is a finished stroke.
struct Stroke {
  double dir = 0;    // +1, -1, or 0 for none
  double peak = 0;   // the highest speed of the current push
  double slack = 0;  // seconds without a push

  struct Finished {
    double dir = 0;
    double peak = 0;
  };
  // Feeds one frame's speed; a stroke that just finished is reported.
  std::optional<Finished> update(double speed, double dt);
};

struct RideState {
  Point rideV;  // smoothed velocity of the window he stands on, points/s
  Point rideA;  // smoothed acceleration of it, points/s^2
  double lastRideSample = 0;
  std::optional<Rect> standingWindowFrame;  // the frame of the window under him at the last frame
  double standingWindowMovedAt = 0;          // when that frame last changed
  double surfLean = 0;
  double surfLeanV = 0;
  double surfSlip = 0;    // sliding speed along the window top, points/s
  double surfBrink = 0;   // 1 right after he reached an end, falling to 0 in half a second
  double surfTime = 0;
  double surfStill = 0;   // seconds the window has been nearly still
  double surfTopSpeed = 0;
  double surfPose = 0;
  double armPhase = 0;
  Stroke strokeX, strokeY;
  double shake = 0;       // how shaken he is now
  double shakePeak = 0;   // the highest shake of the ride
  bool flung = false;     // in the air because the window threw him off

  // Off his footing: a reset.
  void clearMotion() {
    flung = false;
    standingWindowFrame.reset();
  }
  void clearPoses() {
    surfSlip = 0;
    shake = 0;
  }
};

}  // namespace mossbit
