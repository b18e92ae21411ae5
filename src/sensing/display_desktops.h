#pragma once
// The desktops of each display. On X11 all screens switch together, so there
// is one display whose desktops are 1...N and none of which is a full-screen
// application's.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace mossbit {

class Desktops;

struct DisplayDesktops {
  std::string id;                       // the display's identifier
  std::vector<std::uint64_t> spaces;    // its desktops, in order
  std::set<std::uint64_t> fullScreen;   // those that belong to full-screen applications
  std::uint64_t current = 0;            // its current desktop; 0 when not given

  // Whether the desktops can be read (false with no facility).
  static bool available(const Desktops& desktops);
  // Every display with its desktops; empty when they cannot be read.
  static std::vector<DisplayDesktops> all(const Desktops& desktops);
  // "a full-screen app", "Desktop N" (counting the others from 1) or "a desktop".
  std::string name(std::uint64_t space) const;
};

}  // namespace mossbit
