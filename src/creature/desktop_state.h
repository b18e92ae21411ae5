#pragma once
// The desktops he knows of, the one he lives on, and what he does about the
// user being on another one: follow after a delay, wait, doze off, sulk.

#include <cstdint>
#include <optional>
#include <vector>

#include "sensing/display_desktops.h"

namespace mossbit {

struct DesktopState {
  std::vector<DisplayDesktops> desktops;  // every display's desktops as last read
  std::vector<DisplayDesktops> previous;  // the read before; reused storage for the comparison
  std::uint64_t homeSpace = 0;            // the desktop his panel lives on; 0 while none is found
  // A desktop change or return just happened: the windows seen next are not new to him.
  bool spaceJustChanged = false;
  std::optional<double> awaySince;        // clock time the user left his desktop, while away
  std::optional<double> followIn;         // seconds to following the user; none: he will not
  double dozeIn = 0;                      // seconds to dozing off while waiting (counts while above 0)
  std::vector<double> follows;            // clock times of his recent follows
  bool sulkOnReturn = false;              // he refused to follow; he sulks when the user comes back
  bool wokeToFollow = false;              // the switch woke him and he follows groggily
  double lastDesktopCheck = 0;            // clock time of the last once-a-second refresh
};

}  // namespace mossbit
