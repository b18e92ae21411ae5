#pragma once
// Moving other applications' windows on X11, with the user's consent (the
// defaults key kAllowMovingWindowsKey). Only ordinary windows of other
// processes that the window manager manages and shows are listed, and only
// a listed window is ever moved, by asking the window manager with
// _NET_MOVERESIZE_WINDOW. Positions, sizes and what kind of window each is
// come from the window server's cache, kept current from X events, so
// nothing here waits for the X server.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "platform/accessibility.h"

namespace mossbit {
struct Facilities;
}

namespace mossbit::native {

class X11Connection;
class X11WindowServer;

class X11Accessibility : public Accessibility {
 public:
  // Reads the consent from `platform`'s defaults and the windows from
  // `windowServer`. `x11` or `windowServer` null (not on X11) means nothing
  // is ever trusted or moved.
  X11Accessibility(const Facilities& sys, X11Connection* x11, X11WindowServer* windowServer);

  bool trusted() const override;
  std::optional<std::vector<std::uint32_t>> windows(std::int32_t pid) override;
  std::optional<Point> position(std::uint32_t window) override;
  std::optional<Size> size(std::uint32_t window) override;
  bool setPosition(std::uint32_t window, Point topLeft) override;
  bool putBack(std::uint32_t window, double within) override;
  bool heldInPlace(std::uint32_t window) override;
  void placesSeen(std::uint32_t window, std::vector<Point>& out) override;
  void forgetPlaces(std::uint32_t window) override;

 private:
  // Asks the window manager to put the top-left corner of what the user
  // sees of `window` at `topLeft`.
  void move(std::uint32_t window, Point topLeft);

  const Facilities& sys_;
  X11Connection* x11_;
  X11WindowServer* ws_;
  std::set<std::uint32_t> movable_;  // listed windows a listing allowed
  MoveOrigins origins_;
};

}  // namespace mossbit::native
