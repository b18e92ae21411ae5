#pragma once
// Shakes another application's window: holds the window matching a tracked
// one, moves it by a short decaying pattern of offsets, one per frame, and
// on release puts it back where it rested unless the user has meanwhile
// moved it away. Positions are the window server's top-left coordinates.
//
// The shaking never fights anyone else's move of the window (the user's
// drag, another program): every place the window is seen at that no move of
// ours explains is taken as its new home, the shake under way is dropped,
// and the window is let be until it has rested a second.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace mossbit {

struct Facilities;
struct TrackedWindow;

class WindowShaker {
 public:
  // Uses the platform's accessibility, screens and clock; without the
  // first nothing is ever held.
  explicit WindowShaker(Facilities& sys);
  WindowShaker(const WindowShaker&) = delete;
  WindowShaker& operator=(const WindowShaker&) = delete;

  // Why the last grab held nothing.
  enum class Refusal : std::uint8_t {
    none,
    noConsent,    // moving windows is not allowed
    heldInPlace,  // maximised or full screen: a move would undo that
    notFound,     // no movable window of its process matches it
  };

  // Releases any held window, then holds the window of `window`'s process
  // whose frame lies within 3 points of `window`'s. True when one is held;
  // otherwise `refused` tells why.
  bool grab(const TrackedWindow& window);
  // Queues one shake of the held window (amplitude at least 2 points) about
  // its home: where it rested when grabbed, or where someone else has since
  // put it. None while the window is let be after such a move.
  void shake(double amplitude);
  // Applies the next queued offset; called once per frame, also with none
  // queued, so that a move by someone else is seen as it happens.
  void step();
  // Puts the window back home when it is less than 40 points from there,
  // then lets it go. Whatever this shaker moved goes back even once the
  // consent is withdrawn; a window the user nudged after the shake came to
  // rest goes back only with the consent.
  void release();
  // A window's current position, when it can be read.
  std::optional<Point> position(std::uint32_t element) const;
  // True once each time someone else starts moving the held window, as
  // seen since the last call.
  bool takeMovedByOthers();

  std::optional<std::uint32_t> element;  // the held window
  Point home;                            // its resting position
  std::vector<Point> offsets;            // still to apply, first one next
  bool holding = false;
  Refusal refused = Refusal::none;

 private:
  // Takes in the places the held window has been at since the last look.
  void watch();
  // Whether a place is home or one this shaker asked for lately.
  bool ours(Point place, double now) const;
  void moveTo(Point place, double now);
  void putHome(std::uint32_t window);

  struct Asked {
    Point place;
    double at = 0;  // when it was last asked for
  };
  std::vector<Asked> asked_;  // places asked for lately
  std::vector<Point> seen_;   // places seen, read at each look
  double letBeUntil_ = 0;     // no shaking before then: someone else moved it
  bool movedByOthers_ = false;

  Facilities& sys_;
};

}  // namespace mossbit
