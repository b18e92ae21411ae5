#pragma once
// Going home: leaving the screen for a Focus, and being gone.

namespace mossbit {

struct HomeState {
  bool leavingForFocus = false;  // a Focus wants him home and he is on his way out
  bool goneHome = false;         // gone home: panel hidden, frames end early
  double leaveSide = 1;          // the side he leaves by (-1 left, +1 right), and comes back from
  double leaveX = 0;             // the x on the ground he walks to before running off
  double leaveDeadline = 0;      // after this the walk out is given up and he slips away
  bool focusOverride = false;    // the user brought him back while a Focus wants him home
  bool slipping = false;         // he is fading out on the spot
  double goneHomeAt = 0;         // when he went home
};

}  // namespace mossbit
