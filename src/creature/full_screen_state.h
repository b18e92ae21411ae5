#pragma once
// Hiding while another application's window fills a whole screen.

namespace mossbit {

struct FullScreenState {
  bool hiddenForFullScreen = false;  // his panel is ordered out for a full-screen window
};

}  // namespace mossbit
