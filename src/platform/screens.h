#pragma once
// The screens, in the program's coordinates (points, origin at the bottom left
// of the primary screen, y up). The first screen is the primary one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace mossbit {

struct ScreenInfo {
  Rect frame;          // the whole screen
  Rect visibleFrame;   // the screen less the docks' and panels' struts
  std::string id;      // a stable identifier of the display (for the log)
  double scale = 1;    // device pixels per point
};

class Screens {
 public:
  virtual ~Screens() = default;
  // Every screen, the primary one first; empty when there is none.
  virtual const std::vector<ScreenInfo>& screens() const = 0;
  // The screen a fallback placement uses (the primary one); none when there is no screen.
  const ScreenInfo* mainScreen() const {
    const auto& s = screens();
    return s.empty() ? nullptr : &s.front();
  }
  // Called after the screens or their layout changed.
  virtual void setOnChange(std::function<void()> fn) = 0;
};

}  // namespace mossbit
