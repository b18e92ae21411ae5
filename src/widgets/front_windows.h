#pragma once
// His own windows in front of him: the Settings and Timers windows float
// above other applications' windows, and every message or question of his
// stands in front of the window it belongs to (or, belonging to none, of
// all his windows) until it is answered. The X11 panels keep his panels
// below all of them (but never under other programs' windows) and bring a
// message that such a window came over in front again (they know them from
// the toolkit: his windows kept above others, the modal ones being his
// messages, a message's transient parent the window it belongs to).

#include <functional>

class QWidget;
class QWindow;

namespace mossbit {

// What the window system does for his windows beyond the toolkit, set once
// at start (the X11 platform's). Without it (offscreen, tests) a window is
// only shown, raised and activated as the toolkit does.
struct OwnWindowSystem {
  // Brings `window`, open, to the desktop the user is on, out of minimised
  // and above other windows.
  std::function<void(QWindow* window)> bringHere;
};
void installOwnWindowSystem(OwnWindowSystem system);

// For a window about to be shown (and raised and activated): when it is
// open, wherever it is (on another desktop, minimised), it is brought to the
// user as it is, never hidden and shown anew. Whether it was open.
bool openHere(QWidget* window);

// Keeps `message` (a message box or question) above other windows, in front
// of his other windows.
void keepMessageInFront(QWidget* message);

}  // namespace mossbit
