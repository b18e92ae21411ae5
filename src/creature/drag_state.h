#pragma once
// The pointer's hold on him: where he was grabbed, the last moments of the
// drag (to measure a throw), the toss in progress and the tumble after it.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/geometry.h"

namespace mossbit {

enum class TumblePhase : std::uint8_t { rolling, settling, gettingUp, dazed };

struct DragState {
  // One pointer position of the current drag, with its clock time.
  struct DragSample {
    double time = 0;
    Point point;
  };
  // A press during the trick-or-treat gag's asking phase.
  struct TreatClick {
    double time = 0;
    Point point;
  };

  Point dragOffset;                      // pointer minus his feet at the press
  std::vector<DragSample> dragSamples;   // the last 0.12 s of the drag, oldest first
  bool tossing = false;                  // the current flight is a toss
  double tossDistance = 0;               // how far this toss has carried him, flown and rolled
  TumblePhase tumblePhase = TumblePhase::rolling;
  double tumbleVx = 0;                   // rolling speed, signed, points per second
  double tumbleRollTarget = 0;           // roll the settling and getting up ease toward
  double tumbleTimer = 0;                // seconds in the current phase
  std::optional<TreatClick> treatClick;  // cleared at every release
  bool badPointerLogged = false;         // a pointer position that is no number was logged
  bool pressedSinceFrame = false;        // a press came since the last whole frame
};

}  // namespace mossbit
