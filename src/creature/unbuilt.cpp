/*
 * Clears part of the web swing's values, motion and pose separately.
 */
#include "creature/unbuilt.h"

namespace mossbit {

void Unbuilt::clearMotion() {
  // swingPhase, swingSide and strandTail keep their values.
  swung = false;
  webAnchor.reset();
  swingEdgeX.reset();
  pendingSwing.reset();
}

void Unbuilt::clearPoses() {
  strandFade = 0;
  swingsThisOuting = 0;
}

}  // namespace mossbit
