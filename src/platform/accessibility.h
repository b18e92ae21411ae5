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

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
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
  // Undoes this process's own moves of a window: when setPosition has moved
  // it, it goes back to where it was before the first of those moves, unless
  // it now lies `within` points or farther from there (the user has moved it
  // on; it stays). Either way those moves are forgotten; moving it back to
  // that place with setPosition forgets them too. Needs no consent, so that
  // withdrawing the consent never strands a window we displaced; it can take
  // a window nowhere else. False when nothing was moved back.
  virtual bool putBack(std::uint32_t window, double within) = 0;
  // Forgets this process's moves of a window and leaves it where it is: no
  // window lies less than 0 points from anywhere.
  void forgetMoves(std::uint32_t window) { putBack(window, 0); }
  // Whether the window manager holds a window where it is: maximised on
  // either axis, or full screen. Such a window is never moved (setPosition
  // refuses it): a move would undo its state (xfwm4 drops a maximised
  // window's state when asked to move it).
  virtual bool heldInPlace(std::uint32_t window) = 0;
  // Every place (top-left corner, as position gives it) a window has been
  // at since the last call for it, oldest first, appended to `out`; the
  // first call starts keeping them and adds nothing. A place someone else
  // put it at shows even when a move of ours went over it before the next
  // reading. forgetPlaces stops keeping them.
  virtual void placesSeen(std::uint32_t window, std::vector<Point>& out) = 0;
  virtual void forgetPlaces(std::uint32_t window) = 0;
};

// Where the windows this process moved were before its first move of each:
// the one place putBack may take a window. For the implementations.
class MoveOrigins {
 public:
  // Before asking for `window` to go to `to`; `where()` tells where it is
  // now (an optional Point), asked only on the first move. A move back to
  // the origin ends the record: the window is home again.
  template <class Where>
  void moving(std::uint32_t window, Where where, Point to) {
    auto it = find(window);
    if (it == origins_.end()) {
      const std::optional<Point> current = where();
      if (!current) return;  // nowhere known to put it back to
      origins_.emplace_back(window, *current);
      it = origins_.end() - 1;
    }
    if ((to - it->second).length() < kSamePlace) origins_.erase(it);
  }
  // The window's origin, forgotten as it is returned.
  std::optional<Point> take(std::uint32_t window) {
    auto it = find(window);
    if (it == origins_.end()) return std::nullopt;
    const Point p = it->second;
    origins_.erase(it);
    return p;
  }
  // Forgets the windows `gone` names (closed ones).
  template <class Gone>
  void forgetIf(Gone gone) {
    std::erase_if(origins_, [&](const auto& o) { return gone(o.first); });
  }
  bool empty() const { return origins_.empty(); }

 private:
  static constexpr double kSamePlace = 0.01;  // points
  std::vector<std::pair<std::uint32_t, Point>>::iterator find(std::uint32_t window) {
    return std::find_if(origins_.begin(), origins_.end(), [window](const auto& o) { return o.first == window; });
  }
  std::vector<std::pair<std::uint32_t, Point>> origins_;
};

}  // namespace mossbit
