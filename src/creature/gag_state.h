#pragma once
// The costume gags: the one running, the pointer watch that starts the
// pointer gags, and the props the gags move (knife, fork, marshmallow,
// snack).

#include <cstdint>
#include <optional>

#include "platform/geometry.h"

namespace mossbit {

enum class GagKind : std::uint8_t { lurk, stalk, poke, marshmallow, eat, trickOrTreat, flap };
// The kind's name, as the log says it.
const char* rawValue(GagKind kind);

struct Gag {
  GagKind kind = GagKind::lurk;
  int phase = 0;
  double time = 0;             // seconds in the phase
  double total = 0;            // seconds since it began
  double x = 0;                // lurk: the spot
  double hideDir = 0;          // lurk: +1 at a window's left edge, -1 at its right edge
  double hold = 0;             // lurk: seconds he peeks; marshmallow: seconds of toasting
  std::uint32_t windowID = 0;  // poke: the window he pokes
  bool tryingToFly = false;    // flap: tries to fly rather than struts
};

// Where a lurk takes place.
struct LurkSpot {
  double x = 0;
  double hideDir = 0;
};

struct GagState {
  std::optional<Gag> gag;
  double nextGagAt = 0;       // no chooser gag and no stalk before this
  double nextFlapAt = 0;      // no flap gag before this
  double pointerRest = 0;     // seconds the pointer has rested above him
  double pointerLinger = 0;   // seconds the pointer has lingered near him
  double nextTrickAt = 0;     // no trick-or-treat before this
  double knifeJab = 0;        // 0...1 how far the knife is thrust
  double jabTime = 0;         // seconds into a knife jab; 0 when none runs
  double forkAngle = 0;       // the pitchfork's turn, radians
  double forkDrop = 0;        // how far the turned fork is thrust down, points
  std::optional<double> marshmallowToast;  // 0...1; none without a marshmallow
  double pokeShakeUntil = 0;  // the poked window is shaken until then
  bool gagWalking = false;    // he walked in this frame's gag step
  double snackLift = 0;       // 0...1 the snack raised to his mouth
  double snackLeft = 1;       // 0...1 of the snack left
  int snackColour = 0;        // entry of the candy colours
  double chewClock = 0;       // seconds of chewing
};

}  // namespace mossbit
