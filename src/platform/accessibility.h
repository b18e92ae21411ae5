#pragma once
// Moving other applications' windows. Any X11 client can move any window,
// so the program only does so with the user's consent, stored under
// kAllowMovingWindowsKey (off until granted in the program's own dialog),
// and only moves ordinary windows of other programs: never docks, desktops,
// notifications, unmanaged windows, screen lockers or its own panels.
//
// Coordinates are the window server's (points, origin at the top left of
// the primary screen, y growing downwards), as in WindowServer's lists; a
// window's position is the top-left corner of its frame.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace mossbit {

// The defaults key of the user's consent (a Bool, false when missing).
inline constexpr const char* kAllowMovingWindowsKey = "allowMovingWindows";

class Accessibility {
 public:
  virtual ~Accessibility() = default;
  // True when the user allowed moving windows and this desktop permits it.
  virtual bool trusted() const = 0;
  // The movable windows of process `pid`, front to back; none when they
  // cannot be read.
  virtual std::optional<std::vector<std::uint32_t>> windows(std::int32_t pid) = 0;
  // A window's position and size; none when it cannot be read (gone ...).
  virtual std::optional<Point> position(std::uint32_t window) = 0;
  virtual std::optional<Size> size(std::uint32_t window) = 0;
  // Asks for the window to be moved; false when the request could not be
  // made. A refused or late move is not reported.
  virtual bool setPosition(std::uint32_t window, Point topLeft) = 0;
};

}  // namespace mossbit
