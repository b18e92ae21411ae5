#pragma once
// His own windows (the toolkit's: Settings, Timers) brought back to the
// user as the window manager's own requests ask for it. A window that is
// open but out of sight (left on another desktop, minimised) is never
// hidden and shown again for that: the window manager takes its time over a
// window that is let go, and a window shown again before it has done so is
// lost (never shown), keeps the stale state (minimised), or loses what the
// toolkit set on it (kept above others).

class QWindow;

namespace mossbit::native {

// Asks the window manager to bring `window`, open, to the current desktop
// (_NET_WM_DESKTOP, sent to the root), out of minimised (mapped again, as
// ICCCM has a client restore an iconic window) and above other windows
// (_NET_WM_STATE), whichever of these it needs. Raising and activating it
// is left to the toolkit, after this. One round trip; nothing without X11.
void bringOwnWindowHere(QWindow* window);

}  // namespace mossbit::native
