#include "creature/unbuilt.h"

namespace mossbit {

void Unbuilt::clearMotion() {
  flung = false;
  swung = false;
  droppingIn = false;
  driftingIn = false;
  arrivalPending = false;
  webAnchor.reset();
  standingWindowFrame.reset();
  climbingLadder.reset();
  swingEdgeX.reset();
  pendingSwing.reset();
  floatKey.reset();
  inflate = 0;
}

void Unbuilt::clearPoses() {
  cornering = false;
  strandFade = 0;
  board = boardTilt = boardFlip = push = 0;
  surfSlip = 0;
  shake = 0;
  swingsThisOuting = 0;
  travelLean = travelRoll = travelTime = 0;
  travelDucks = 0;
}

}  // namespace mossbit
