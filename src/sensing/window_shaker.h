#pragma once
// Shakes another application's window: holds the window matching a tracked
// one, moves it by a short decaying pattern of offsets, one per frame, and
// on release puts it back where it rested unless the user has meanwhile
// moved it away. Positions are the window server's top-left coordinates.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace mossbit {

struct Facilities;
struct TrackedWindow;

class WindowShaker {
 public:
  // Uses the platform's accessibility and screens; without the former
  // nothing is ever held.
  explicit WindowShaker(Facilities& sys);
  WindowShaker(const WindowShaker&) = delete;
  WindowShaker& operator=(const WindowShaker&) = delete;

  // Releases any held window, then holds the window of `window`'s process
  // whose frame lies within 3 points of `window`'s. True when one is held.
  bool grab(const TrackedWindow& window);
  // Queues one shake of the held window (amplitude at least 2 points) about
  // its home: where it rested when the first shake since the grab came, or
  // where the user has since moved it, 40 points or more away from there.
  void shake(double amplitude);
  // Applies the next queued offset; called once per frame.
  void step();
  // Puts the window back home when it is less than 40 points from there,
  // then lets it go. Whatever this shaker moved goes back even once the
  // consent is withdrawn; a window the user nudged after the shake came to
  // rest goes back only with the consent.
  void release();
  // A window's current position, when it can be read.
  std::optional<Point> position(std::uint32_t element) const;

  std::optional<std::uint32_t> element;  // the held window
  Point home;                            // its resting position
  std::vector<Point> offsets;            // still to apply, first one next
  bool holding = false;

 private:
  void putHome(std::uint32_t window);

  bool shaken_ = false;  // a shake has come since the grab: home is settled

  Facilities& sys_;
};

}  // namespace mossbit
