#pragma once
// Skating: the board he rides along the Dock or a long window top, his
// push-offs, the trick in progress and the board's pose. His height above
// the platform during an air trick is the look's `lift`.

#include <cstdint>

namespace mossbit {

enum class SkateTrick : std::uint8_t { none, ollie, kickflip, spin, manual };

// The trick's name as log lines print it.
constexpr const char* skateTrickName(SkateTrick t) {
  switch (t) {
    case SkateTrick::none: return "none";
    case SkateTrick::ollie: return "ollie";
    case SkateTrick::kickflip: return "kickflip";
    case SkateTrick::spin: return "spin";
    case SkateTrick::manual: return "manual";
  }
  return "none";
}

struct SkateState {
  double skateTimeLeft = 0;                // seconds of riding left
  SkateTrick skateTrick = SkateTrick::none;  // the trick in progress
  double trickTime = 0;                    // seconds since the trick began (10 once a spin has turned him)
  double liftV = 0;                        // upward speed of an air trick, points per second
  double board = 0;                        // 0 no board ... 1 fully under him
  double boardTilt = 0;                    // radians
  double boardFlip = 0;                    // roll about its length (kickflip), 0...2 pi
  double nextTrickIn = 1.5;                // seconds
  double pushTimer = 0;                    // seconds to the next push-off
  double push = 0;                         // phase of a push-off, 0 when not pushing
  bool dismounting = false;                // the board is being put away

  // The board's pose back to rest: the board put away at once (a goal, the
  // alarm, a fall, a reset). His lift is the look's to clear.
  void dropBoard() { board = boardTilt = boardFlip = push = 0; }
};

}  // namespace mossbit
