#pragma once
// The creature's physical state and where he is in the window stack.

#include <cstdint>

namespace mossbit {

// The ten first cases are the ground states; any later one is off the ground.
enum class State : std::uint8_t {
  idle,
  walking,
  peeking,
  dockPeeking,
  sitting,
  napping,
  watching,
  skating,
  surfing,
  tumbling,
  airborne,
  climbing,
  floating,
  swinging,
  travelling,
  dragged,
};

const char* stateName(State s);
inline bool isGroundState(State s) { return static_cast<std::uint8_t>(s) <= static_cast<std::uint8_t>(State::tumbling); }
inline bool isOffGround(State s) { return !isGroundState(s); }

// Where he is drawn in the window stack: just above one window, in front of
// every window, or behind them all.
struct Depth {
  enum class Kind : std::uint8_t { onWindow, front, behindAll };
  Kind kind = Kind::front;
  std::uint32_t windowID = 0;  // for onWindow

  static Depth front() { return {}; }
  static Depth behindAll() { return {Kind::behindAll, 0}; }
  static Depth onWindow(std::uint32_t id) { return {Kind::onWindow, id}; }
  friend bool operator==(const Depth&, const Depth&) = default;
};

}  // namespace mossbit
