#pragma once
// His own windows in front of him: the Settings and Timers windows float
// above other applications' windows, and every message or question of his
// stands in front of those until it is answered. His panels are kept below
// all of them (the X11 panels read which windows these are from the toolkit).

class QWidget;

namespace mossbit {

// Marks `message` (a message box or question, before it is shown) as one of
// his messages: kept above other windows, in front of his other windows.
void keepMessageInFront(QWidget* message);

// Brings every open message of his back in front, after one of his other
// windows came forward over it.
void raiseMessages();

// For a window that is about to be shown again: when it is open on another
// desktop (the window manager unmapped it there), it is hidden, so that the
// next show brings it to the desktop the user is on. Whether it was open
// and on this desktop.
bool openHere(QWidget* window);

}  // namespace mossbit
