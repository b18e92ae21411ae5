#pragma once
// A desktop slide: when the window system animates a desktop switch by
// sliding whole desktops, it draws his panel away from where it is placed.

#include <array>
#include <cstddef>
#include <optional>

namespace mossbit {

struct SlideState {
  bool sliding = false;                 // a slide is under way
  double slideShift = 0;                // the latest offset during a slide (drawn x - placed x)
  double slideSpeed = 0;                // smoothed speed of the offset, points per second
  int slideFrames = 0;                  // consecutive samples more than 40 points off
  double slidePeak = 0;                 // the largest offset of the current slide
  int slideHeld = 0;                    // consecutive frames held for a small offset
  std::array<double, 4> recentPanelX{}; // the panel's minX at the last samples, oldest first
  std::size_t recentCount = 0;          // how many of them are set
  std::optional<double> slideVerdictAt; // clock time to check the desktops after a slide
  bool slideWasAway = false;            // he was away from the user's desktop when it stopped
};

}  // namespace mossbit
