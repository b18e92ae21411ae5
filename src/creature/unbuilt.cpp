#include "creature/unbuilt.h"

namespace mossbit {

void Unbuilt::clearPoses() {
  board = boardTilt = boardFlip = push = 0;
}

}  // namespace mossbit
