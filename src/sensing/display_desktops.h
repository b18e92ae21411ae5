#pragma once
// The desktops of each display. On X11 all screens switch together, so there
// is one display whose desktops are 1...N and none of which is a full-screen
// application's. His own panels are put on a desktop by the panel host: a
// panel's desktop is its tag, which takes effect at once.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mossbit {

class Desktops;
class Panel;

struct DisplayDesktops {
  std::string id;                       // the display's identifier
  std::vector<std::uint64_t> spaces;    // its desktops, in order
  std::set<std::uint64_t> fullScreen;   // those that belong to full-screen applications
  std::uint64_t current = 0;            // its current desktop; 0 when not given
  // The window manager's names of `spaces`, index for index; empty or short
  // where it names none.
  std::vector<std::string> names;

  // Whether the desktops can be read (false with no facility). Judged at
  // the first ask and kept, except that desktops missing then count from
  // the change that brings them (appeared).
  static bool available(const Desktops& desktops);
  // After a change: true once, when desktops that were missing can be read
  // now (a window manager that started after him publishes them); from
  // then on they are available.
  static bool appeared(Desktops& desktops);
  // While they cannot be read, whether some of them are published already
  // (a window manager publishing them one property at a time).
  static bool appearing(const Desktops& desktops);
  // Every display with its desktops; empty when they cannot be read.
  static std::vector<DisplayDesktops> all(const Desktops& desktops);
  // The same into `out`, reusing its storage (no allocation once it has
  // held the desktops before).
  static void readAll(const Desktops& desktops, std::vector<DisplayDesktops>& out);
  // The one desktop his panel is on; none while it is on every desktop or
  // on none.
  static std::optional<std::uint64_t> desktopOf(const Panel& panel);
  // Puts his panel on `space` alone; true when it ends up there. False,
  // changing nothing, for desktop 0 or when the desktops cannot be read.
  static bool move(const Desktops& desktops, Panel& panel, std::uint64_t space);
  // "a full-screen app"; the window manager's name; "Desktop N" (counting
  // the others from 1) where it gives none; or "a desktop" for one that is
  // not listed.
  std::string name(std::uint64_t space) const;
};

// A desktop's name from another program, fit for a log line or a menu:
// control characters become spaces, surrounding blanks go, and a long name
// is cut to 40 characters (whole UTF-8 sequences) with an ellipsis.
std::string plainDesktopName(const std::string& raw);

}  // namespace mossbit
