#pragma once
// What he wears in season and the change behind the folding screen: the
// outfit and its schedule of spells, the change in progress, and the eased
// poses of the costume's props (fork, mask, tail, fan, wings, pail).

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "creature/activity_kinds.h"
#include "drawing/look/changing_screen_view.h"
#include "platform/geometry.h"

namespace mossbit {

enum class ChangePhase : std::uint8_t { unfold, walkIn, changing, walkOut, showOff, fold };

// One change of costume behind the folding screen.
struct WardrobeChange {
  Outfit from;                   // worn when the change began
  Outfit into;                   // what he changes into
  std::uint32_t windowID = 0;    // the window the screen stands on; 0 on the ground or the Dock
  Point base;                    // the middle of the screen's foot, screen coordinates
  double offsetFromLeft = 0;     // base.x minus the window's left edge when it began
  double exitSide = 1;           // the side he leaves the screen on, away from where he came
  ChangePhase phase = ChangePhase::unfold;
  double time = 0;               // seconds in the phase
  bool swapped = false;          // the new outfit is on
  ChangingScreenLook look;
};

struct WardrobeState {
  static constexpr double never = std::numeric_limits<double>::infinity();
  Outfit outfit;                               // himself at start; never stored
  std::optional<WardrobeChange> change;
  std::unique_ptr<ChangingScreenWindow> changingScreen;  // made on first use
  double spellEndsAt = never;                  // a run-up spell ends
  double nextSpellAt = 0;                      // the next spell may start; 0 = not planned yet
  double nextSwapAt = never;                   // the next costume swap within a spell
  std::optional<double> windDownChangeAt;      // the day after: when he changes back
  double forkOut = 0;       // 0...1 how far the pitchfork is out
  double maskUp = 0;        // 0...1 how far the mask is lifted
  double headTilt = 0;      // added to the look's wiggle
  double tailSwish = 0;     // phase of the devil's tail swish
  double tailFanPose = 1;   // the turkey's fan: 0 folded, 1 normal, 1.1 spread
  double flapPose = 0;      // 0...1 how much the turkey's wings flap
  double flapClock = 0;     // phase of the flap
  double propSide = 1;      // the hand that holds the fork, knife and snack
  double propSwapIn = 0;    // seconds he has faced away from the prop side
  double pailRaise = 0;     // 0...1 how far the candy pail is held out
};

}  // namespace mossbit
