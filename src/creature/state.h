#pragma once
// The creature's physical state and where he is in the window stack.

#include <cstdint>

namespace mossbit {

// His physical state. Whether a state keeps him on the ground is a property
// of each state (stateInfo), not of its place in the list.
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

struct StateInfo {
  const char* name;  // as log lines print it
  bool onGround;     // he stands on a surface and the ground frame runs
};
// Every state answers; the compiler asks for a new state's answer.
constexpr StateInfo stateInfo(State s) {
  switch (s) {
    case State::idle: return {"idle", true};
    case State::walking: return {"walking", true};
    case State::peeking: return {"peeking", true};
    case State::dockPeeking: return {"dockPeeking", true};
    case State::sitting: return {"sitting", true};
    case State::napping: return {"napping", true};
    case State::watching: return {"watching", true};
    case State::skating: return {"skating", true};
    case State::surfing: return {"surfing", true};
    case State::tumbling: return {"tumbling", true};
    case State::airborne: return {"airborne", false};
    case State::climbing: return {"climbing", false};
    case State::floating: return {"floating", false};
    case State::swinging: return {"swinging", false};
    case State::travelling: return {"travelling", false};
    case State::dragged: return {"dragged", false};
  }
  return {"idle", true};
}
constexpr const char* stateName(State s) { return stateInfo(s).name; }
constexpr bool isGroundState(State s) { return stateInfo(s).onGround; }
constexpr bool isOffGround(State s) { return !isGroundState(s); }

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
