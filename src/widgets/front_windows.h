#pragma once
// His own windows in front of him: the Settings and Timers windows float
// above other applications' windows, and every message or question of his
// stands in front of those until it is answered. The X11 panels keep his
// panels below all of them and raise a message that another of his windows
// came over again (they know them from the toolkit: his windows kept above
// others, the modal ones being his messages).

class QWidget;

namespace mossbit {

// Keeps `message` (a message box or question, shown modal) above other
// windows, in front of his other windows.
void keepMessageInFront(QWidget* message);

// For a window that is about to be shown again: when it is open on another
// desktop (the window manager unmapped it there), it is hidden, so that the
// next show brings it to the desktop the user is on. Whether it was open
// and on this desktop.
bool openHere(QWidget* window);

}  // namespace mossbit
