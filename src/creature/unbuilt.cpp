#include "creature/unbuilt.h"

namespace mossbit {

void Unbuilt::clearMotion() {
  swung = false;
  droppingIn = false;
  driftingIn = false;
  arrivalPending = false;
  webAnchor.reset();
  swingEdgeX.reset();
  pendingSwing.reset();
}

void Unbuilt::clearPoses() {
  strandFade = 0;
  danceTimeLeft = 0;
  board = boardTilt = boardFlip = push = 0;
  swingsThisOuting = 0;
  travelLean = travelRoll = travelTime = 0;
  travelDucks = 0;
}

}  // namespace mossbit
