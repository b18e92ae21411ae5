#pragma once
// Hiding while another application's window fills a whole screen.

namespace mossbit {

struct FullScreenState {
  bool hiddenForFullScreen = false;  // his panel is ordered out for a full-screen window
  // Clock time until which the desktop is still coming back after a
  // full-screen window (0: it is not): a surface gone from under him then
  // is one not put back yet, and he waits where he was.
  double settleUntil = 0;
};

}  // namespace mossbit
