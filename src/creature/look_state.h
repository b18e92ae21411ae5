#pragma once
// His pose: the small clocks of his face and body that only matter for
// drawing, and the eased values of his eyes, head and body, turned into one
// look each frame (look.cpp).

#include <optional>
#include <string>

#include "drawing/look/pet_view.h"
#include "platform/geometry.h"

namespace mossbit {

struct LookState {
  double squash = 0;          // vertical squash; decays here
  double stretch = 0;         // vertical stretch; decays while no stretch runs
  double blinkIn = 2;         // seconds to the next blink
  double blinkLeft = 0;       // seconds left of the current blink
  double legSwing = 0;        // leg swing while he sits
  Point eyeTarget;            // where his eyes should look, about -1...1 (x right, y up)
  Point eyeCurrent;           // where they look now
  double lookAroundIn = 1;    // seconds to the next glance about
  double dizzyLeft = 0;
  double startledLeft = 0;
  double yaw = 0;             // head turn
  std::optional<PetView::Mood> moodOverride;  // a mood imposed for a while
  double moodOverrideLeft = 0;
  std::optional<double> hoverSince;           // since when the pointer rests on him
  static constexpr double hoverStareDelay = 0.5;
  bool hoverStaring = false;  // he stares cross-eyed at the pointer
  double crossEyed = 0;
  double roll = 0;            // body roll, radians
  double rollTarget = 0;
  std::optional<Point> glanceAt;  // a point on screen he glances at
  double glanceLeft = 0;          // seconds left of the glance
  double lift = 0;                // his body raised off his feet (getting up from a tumble)
  std::optional<std::string> bubbleText;
  double bubbleTimeLeft = 0;  // 0: the bubble stays until someone clears it

  // Back to standing upright with nothing to say: a reset.
  void resetPose() {
    bubbleText.reset();
    lift = 0;
    roll = 0;
    rollTarget = 0;
  }
};

}  // namespace mossbit
