#pragma once
// Moving other applications' windows on X11, with the user's consent (the
// defaults key kAllowMovingWindowsKey). Only ordinary windows of other
// processes that the window manager manages and shows are listed, and only
// a listed window is ever moved, by asking the window manager with
// _NET_MOVERESIZE_WINDOW. Positions and sizes come from the window server's
// lists, kept current from X events, so reading them costs no round trip.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "platform/accessibility.h"

namespace mossbit {
struct Platform;
}

namespace mossbit::native {

class X11Connection;

class X11Accessibility : public Accessibility {
 public:
  // Reads the consent from `platform`'s defaults and the windows from its
  // window server (when it has them). `x11` null (not on X11) means nothing
  // is ever trusted or moved.
  X11Accessibility(const Platform& platform, X11Connection* x11);

  bool trusted() const override;
  std::optional<std::vector<std::uint32_t>> windows(std::int32_t pid) override;
  std::optional<Point> position(std::uint32_t window) override;
  std::optional<Size> size(std::uint32_t window) override;
  bool setPosition(std::uint32_t window, Point topLeft) override;

 private:
  // Checks with the X server that each candidate is a mapped, managed,
  // ordinary window (one round trip for all of them).
  std::vector<std::uint32_t> ordinaryWindows(const std::vector<std::uint32_t>& candidates);

  const Platform& platform_;
  X11Connection* x11_;
  std::set<std::uint32_t> movable_;  // listed windows a listing allowed
};

}  // namespace mossbit::native
