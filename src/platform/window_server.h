#pragma once
// The window server: lists of other applications' windows and the sources the
// Dock's rectangle is read from.
//
// Coordinates. Bounds and Dock rectangles are in the window server's own
// frame: points, origin at the TOP LEFT of the primary screen, y growing
// downwards. The window tracker turns them into the program's coordinates
// (origin bottom left of the primary screen, y up) with
// WindowTracker::cocoaRect, y' = H - (y + height), H the primary screen's
// height. On X11 the implementation measures from the primary monitor's
// top-left corner (which need not be the root window's origin) and turns
// device pixels into points by the scale of the screen they lie on, so that
// this one formula holds on every layout.
//
// Every value of a list entry may be missing (std::nullopt): the tracker's
// skip rules decide what a missing value means.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/geometry.h"

namespace mossbit {

// One entry of a window list.
struct WindowInfo {
  std::optional<std::uint32_t> number;    // the window's number (id)
  std::optional<std::int64_t> layer;      // 0 ordinary windows, 3 kept above, 20 docks, 25 notifications
  std::optional<Rect> bounds;             // top-left coordinates (see above)
  std::optional<std::int32_t> ownerPid;   // the owning process
  std::optional<std::string> ownerName;   // the owning application's name, plain text
  std::optional<double> alpha;            // 0...1 opacity
  bool fullScreen = false;                // the window asked to be shown full screen
  // Notification popups. Whether the window itself says it is one (on X11
  // its window type): such a window is a banner whatever its size. And the
  // popups it has shown: one each time it is mapped and each time it grows
  // by a popup, counted from the window server's own news, so that a
  // window that goes and comes back between two reads is seen too. A
  // notification server that draws every current popup in one window grows
  // it for each new one, and maps it again for the next after the last went.
  bool notificationType = false;
  std::uint32_t popupsShown = 0;
};

// Whether a notification window that was `before` high and is now `after`
// high grew by a popup. A popup takes at least a line of text: servers
// settle their window's size by a pixel or two after mapping it, and a
// window mapped before it has a size grows into it without showing more.
inline constexpr double kLeastPopupHeight = 12;
inline bool grewByAPopup(double before, double after) {
  return before >= kLeastPopupHeight && after >= before + kLeastPopupHeight;
}

// Which windows a list holds.
enum class WindowListOption {
  onScreen,  // windows on screen, without desktop elements; front to back
  all,       // every window, on screen or not (hidden, minimised, other desktops)
};

// The name under which notification banners are listed. Desktops draw
// banners in windows of their own (a notification daemon's); the window
// server reports them under this owner name with layer 25, so the tracker
// recognises them as a banner whatever program draws them.
inline constexpr const char* kNotificationOwnerName = "Notification Center";

// The Dock's rectangle as its exact source gives it: a status (0 success) and
// the rectangle, zero when the source found nothing.
struct DockRectAnswer {
  std::int32_t status = 0;
  Rect rect;
};

// The Dock's own preferences, for the estimate of its width.
struct DockPreferences {
  bool opened = false;     // false: the preferences could not be opened (defaults apply)
  nlohmann::json values;   // the preference keys, as stored
};

class WindowServer {
 public:
  virtual ~WindowServer() = default;

  // The list for `option`, front to back. Null when no list can be read.
  // The list belongs to the window server and stays valid until the next
  // call of windowList or until events are processed; read it at once.
  // In steady state this call makes no round trip to the display server.
  virtual const std::vector<WindowInfo>* windowList(WindowListOption option) = 0;

  // One given window's entry; none when the window is unknown.
  virtual std::optional<WindowInfo> windowInfo(std::uint32_t number) = 0;

  // The Dock's exact sources. dockRect: the Dock's own rectangle (on X11 the
  // frame of a window of type DOCK that sits on a screen's bottom edge);
  // none when this desktop has no way to ask (the answer never changes
  // during a run). dockStrutRect: the rectangle the Dock reserves at the
  // bottom of a screen (on X11 that window's bottom strut); none when unknown.
  virtual std::optional<DockRectAnswer> dockRect() = 0;
  virtual std::optional<Rect> dockStrutRect() = 0;

  // The Dock's preferences; none when this desktop keeps none (X11), in which
  // case the estimate is made from the bar that fills the screen's reserved
  // bottom strip (windowsWithin).
  virtual std::optional<DockPreferences> dockPreferences() = 0;

  // The frames of the windows shown that lie wholly within `area` (give or
  // take a point), in the same top-left coordinates: managed windows, docks
  // and windows the window manager does not manage (override-redirect, such
  // as icewm's taskbar or fluxbox's toolbar, which are no DOCK windows).
  // For the Dock estimate, at most once a second; kept current from events,
  // it makes no round trip.
  virtual std::vector<Rect> windowsWithin(const Rect& area) = 0;
};

}  // namespace mossbit
