#pragma once
// His name in lights: the name he last saw, a fanfare waiting for a good
// moment or running on its time line, and the marquee panel above him.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "drawing/look/marquee_view.h"
#include "platform/geometry.h"

namespace mossbit {

struct FanfareState {
  std::string knownName;              // the stored name he last saw
  std::uint64_t nameSeen = 0;         // the defaults' generation it was read at; 0: never
  bool fanfarePending = false;        // a fanfare waits for a good moment
  std::optional<double> fanfareTime;  // seconds since the fanfare began; none when none runs
  // The marquee panel: made for the first fanfare, ordered out between them.
  std::unique_ptr<MarqueeWindow> marquee;
  Size marqueeSign;                   // the sign's size for the name it shows
  Rect marqueeFrame = Rect::null();   // the frame last given to its panel
};

}  // namespace mossbit
