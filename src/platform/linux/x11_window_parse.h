#pragma once
// Reading what other X clients put in their windows' properties. Everything
// here is outside data: lengths are checked, numbers are bounded and names
// are plain text. Free of Qt and xcb so that it can be tested on its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/linux/root_mapping.h"

namespace mossbit::native {

// Names from other clients: control characters dropped, cut to `maxBytes`
// (never inside a UTF-8 sequence).
std::string plainText(std::string_view raw, std::size_t maxBytes = 256);

// WM_CLASS: instance and class, two strings each ended by a NUL (the last
// NUL may be missing).
struct WmClass {
  std::string instance;
  std::string className;
};
WmClass parseWmClass(const char* data, std::size_t length);

// _NET_WM_WINDOW_OPACITY, 0xffffffff being opaque.
inline double opacityFromCardinal(std::uint32_t v) { return static_cast<double>(v) / 4294967295.0; }

// What the window's type and state make of it.
enum class WindowKind : std::uint8_t { normal, floating, dock, notification, desktop };
// The window server's layer of a kind: 0 ordinary, 3 kept above, 20 docks, 25 notifications.
int layerOf(WindowKind kind, bool keptAbove);

// A rectangle in root pixels; sizes may be 0.
struct PixelRect {
  std::int32_t x = 0, y = 0;
  std::int32_t width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Root pixels to the window server's top-left points: measured from the
// primary monitor's top-left corner (wherever it sits in the root window),
// so that the window tracker's H - (y + height) gives the program's
// coordinates. The null rectangle when the pixels are unusable.
Rect topLeftPoints(const RootMapping& mapping, const PixelRect& r);

// _NET_FRAME_EXTENTS (left, right, top, bottom). Values a window manager
// could not mean (beyond 4096 pixels) are ignored.
std::optional<std::array<std::uint32_t, 4>> parseFrameExtents(const std::uint32_t* values, std::size_t count);
// The window as the user sees it: the client's rectangle grown by the
// window manager's frame extents and shrunk by the shadow margins a
// client-side decorated window draws around itself (_GTK_FRAME_EXTENTS);
// either may be missing. Never smaller than nothing.
PixelRect frameRect(const PixelRect& client, const std::optional<std::array<std::uint32_t, 4>>& extents,
                    const std::optional<std::array<std::uint32_t, 4>>& shadow = std::nullopt);

// The window as the user sees it, from the client's outer rectangle (its own
// border included), in root pixels. A window manager that names its frame
// extents has them added around the client. One that names none may still
// have taken the client into a decorated frame of its own (i3 does, its title
// bar above the client): then the window reaches out to `parentFrame`, the
// top-level window holding the client, where that lies beyond the client.
// Either way a client-side decorated window's shadow is taken off wherever no
// frame of the window manager's lies around it.
PixelRect visibleFrame(const PixelRect& clientOuter, const std::optional<PixelRect>& parentFrame,
                       const std::optional<std::array<std::uint32_t, 4>>& extents,
                       const std::optional<std::array<std::uint32_t, 4>>& shadow = std::nullopt);

// A move asked of the window manager (_NET_MOVERESIZE_WINDOW, north-west
// gravity) places the corner it thinks of as the window's: the frame it
// names extents for (as ICCCM has it), or, naming none, the client's outer
// corner (i3 reads the request as the client's own). The offset from the
// visible frame's corner (above) to that corner, so that asking for the
// visible corner plus the offset puts the visible corner where it was meant.
struct PixelOffset {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const PixelOffset&, const PixelOffset&) = default;
};
PixelOffset moveAnchor(const PixelRect& clientOuter, const std::optional<PixelRect>& parentFrame,
                       const std::optional<std::array<std::uint32_t, 4>>& extents,
                       const std::optional<std::array<std::uint32_t, 4>>& shadow = std::nullopt);

// The bottom strut of a dock: from _NET_WM_STRUT_PARTIAL (12 values) when
// given, else from _NET_WM_STRUT (4 values) over the dock's own x-range.
// None when the window reserves nothing at the bottom.
std::optional<PixelRect> bottomStrut(const std::uint32_t* values, std::size_t count, std::int32_t rootHeight,
                                     const PixelRect& dockFrame);

// Whether a rectangle sits on the bottom edge of one of the monitors (within
// 2 pixels) and overlaps it horizontally.
bool onBottomEdge(const PixelRect& r, const std::vector<PixelRect>& monitors);

// A screen's visible frame (points, y up) less the docks' bars along its
// bottom edge: a dock wider than high, whose foot lies within 2 points of the
// screen's bottom and which overlaps the screen across, ends the visible frame
// at its top, whether or not it reserves that room (Xfce's launcher panel
// reserves none; i3 publishes no work area at all). `visible` as it is when no
// bar reaches above its bottom.
Rect visibleAboveBars(const Rect& frame, const Rect& visible, const std::vector<Rect>& bars);

// One application entry of an XDG .desktop file, as far as we read it.
struct DesktopEntry {
  std::string id;  // the file's desktop-entry id ("org.gnome.Terminal")
  std::string name;
  std::string icon;
  std::string startupWmClass;
  bool hidden = false;  // Hidden=true or NoDisplay=true
  std::string path;     // the file, set by whoever read it
};
// Parses the [Desktop Entry] group of a file's text; none when it is no
// application entry. Exec and every other key are left unread.
std::optional<DesktopEntry> parseDesktopEntry(std::string_view text, std::string id);

// The hints a window gives about its application.
struct AppHints {
  std::string gtkApplicationId;   // _GTK_APPLICATION_ID
  std::string kdeDesktopFile;     // _KDE_NET_WM_DESKTOP_FILE
  std::string wmInstance;         // WM_CLASS
  std::string wmClass;
};
// The entry the hints name, by this order: the GTK application id, the KDE
// desktop file, StartupWMClass equal to the class or instance, an id equal
// to the class or instance (ignoring case), an id whose last dotted part
// equals the class (ignoring case). Null when none matches.
const DesktopEntry* matchDesktopEntry(const AppHints& hints, const std::vector<DesktopEntry>& entries);

}  // namespace mossbit::native
