#pragma once
// Where his panels belong among the root window's shown children.
//
// He stands in front of other programs' windows: his panels are above the
// topmost of them, whatever the window manager did. His own windows (the
// Settings and Timers windows, his messages) stand in front of him, but
// they lift him no lower than that: one of his windows that another
// program's window came over (i3 keeps no window above others) is under
// him. Between the two he stays above the docks and the window manager's
// own bars where his windows allow it, and below other programs' popups
// (menus, tooltips, notifications), which are short-lived and meant to be
// on top.
//
// With nothing of his own over other programs' windows his panels go as
// high as that allows, above the window manager's own markers too: icewm
// restacks all it manages below a window of its own at the top (and
// openbox below another), and a window left under that marker is carried
// to the very bottom, under every frame, at its next restack.

#include <cstdint>
#include <span>

namespace mossbit::native {

// What a shown child of the root is to his panels.
enum class StackRole : std::uint8_t {
  other,   // nothing that sets his place (hidden; the window manager's own markers and menus)
  panel,   // one of his panels, ordered in
  held,    // one of his panels held above everything
  own,     // one of his own windows that stand in front of him
  window,  // the top-level window of another program's window (not a dock): he stands in front of it
  bar,     // a dock, a window manager's own bar, a managed window not known yet: in front where his windows allow
  popup,   // another program's override-redirect window: a menu, a tooltip, a notification
};

struct PanelPlace {
  enum class Move : std::uint8_t { none, above, below, top };
  Move move = Move::none;
  int sibling = -1;       // the child they go above or below (index, bottom to top)
  bool underOwn = false;  // placed under a window of his own
};

// Where the panels go, from the roles of the root's children (bottom to
// top). `placedUnderOwn`: they were last placed under a window of his own,
// which may be gone now; then they go up again, not left where they were.
PanelPlace planPanelPlace(std::span<const StackRole> bottomToTop, bool placedUnderOwn);

}  // namespace mossbit::native
