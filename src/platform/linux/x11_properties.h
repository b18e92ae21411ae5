#pragma once
// Values of other clients' window properties, read from GetProperty replies
// that have already arrived (the requests are sent beforehand and their
// replies collected without waiting; nothing here talks to the server).
//
// Everything here is outside data. The parsers of xcb-ewmh and xcb-icccm
// check a property's type, format and size; the ranges they leave open
// (process ids, frame extents) are checked here. A null reply (a deleted
// property) reads as a property that is not set.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mossbit::native {

// How many 32-bit units a property is asked for with. The parsers want
// fixed-size values at exactly their size, so those are asked for at that
// size: a longer value from an odd client reads as its first values.
// Lists and text are capped, so that no client can make us read megabytes;
// that is also why the requests are ours and not the libraries' (theirs ask
// for a list whole, however long).
inline constexpr std::uint32_t kCardinalLength = 1;
inline constexpr std::uint32_t kMarginsLength = 4;
inline constexpr std::uint32_t kStrutPartialLength = 12;
inline constexpr std::uint32_t kListLength = 256;
inline constexpr std::uint32_t kStackingLength = 65536;

// One CARDINAL: _NET_WM_DESKTOP, _NET_CURRENT_DESKTOP, _NET_NUMBER_OF_DESKTOPS,
// _NET_WM_WINDOW_OPACITY.
std::optional<std::uint32_t> cardinalOf(const xcb_get_property_reply_t* r);
// _NET_WM_PID: none unless it is a process id (1 to INT32_MAX).
std::optional<std::int32_t> pidOf(const xcb_get_property_reply_t* r);

// A list of atoms (_NET_WM_WINDOW_TYPE, _NET_WM_STATE) or of windows
// (_NET_CLIENT_LIST_STACKING); empty when it is not one. Points into `r`.
std::span<const xcb_atom_t> atomsOf(const xcb_get_property_reply_t* r);
std::span<const xcb_window_t> windowsOf(const xcb_get_property_reply_t* r);

// Four margins, left, right, top, bottom: _NET_WM_STRUT as it is, and
// _NET_FRAME_EXTENTS or _GTK_FRAME_EXTENTS through frameExtentsOf, which
// also drops values no window manager could mean (parseFrameExtents).
std::optional<std::array<std::uint32_t, 4>> marginsOf(const xcb_get_property_reply_t* r);
std::optional<std::array<std::uint32_t, 4>> frameExtentsOf(const xcb_get_property_reply_t* r);
// _NET_WM_STRUT_PARTIAL's twelve values, in their order.
std::optional<std::array<std::uint32_t, 12>> strutPartialOf(const xcb_get_property_reply_t* r);

// WM_STATE's state (Withdrawn 0, Normal 1, Iconic 3), given the WM_STATE
// atom, its type; none when it is not one.
std::optional<std::uint32_t> wmStateOf(const xcb_get_property_reply_t* r, xcb_atom_t wmStateType);

// WM_TRANSIENT_FOR: the window named (None included: the window still says
// it is transient).
std::optional<xcb_window_t> transientForOf(const xcb_get_property_reply_t* r);

// An 8-bit property's bytes, whatever its type (WM_CLASS, _GTK_APPLICATION_ID,
// _KDE_NET_WM_DESKTOP_FILE); empty when it is not 8-bit. Points into `r`.
std::string_view textOf(const xcb_get_property_reply_t* r);

// _NET_DESKTOP_NAMES: NUL-separated names, in desktop order; at most
// `limit` of them. The bytes as given (the caller makes them plain text).
std::vector<std::string> desktopNamesOf(const xcb_get_property_reply_t* r, std::size_t limit);

}  // namespace mossbit::native
