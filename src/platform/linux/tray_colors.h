#pragma once
// The colours an XEmbed system tray asks its icons to draw in: the tray
// manager (the owner of _NET_SYSTEM_TRAY_S<screen>) may put them on its
// window as _NET_SYSTEM_TRAY_COLORS, CARDINAL[12], four colours of three
// 16-bit components each (foreground, error, warning, success). Followed
// through X events: XFixes tells of each new manager (or of one that went),
// PropertyNotify of each change of the colours; nothing is read per frame.
//
//   X11TrayColors tray(X11Connection::instance(), log);
//   tray.onChange = [&] { redrawIcon(tray.foreground()); };
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Kept out of this header, which the tray icon's code includes: xcb stays
// inside the platform layer.
struct xcb_get_property_reply_t;

namespace mossbit {
class Log;
}

namespace mossbit::native {

class X11Connection;

// One colour in X's 16-bit components.
struct TrayRgb {
  std::uint16_t r = 0, g = 0, b = 0;
  bool operator==(const TrayRgb&) const = default;
};

// The foreground colour of a _NET_SYSTEM_TRAY_COLORS value; none unless it
// is 32-bit CARDINALs, at least the foreground's three. A component past
// 16 bits counts as full.
std::optional<TrayRgb> trayForegroundOf(const xcb_get_property_reply_t* r);

// "#rrggbb" of the colour's top 8 bits, for the log.
std::string trayColorText(TrayRgb c);

class X11TrayColors {
 public:
  // Follows the tray manager of `x11`'s screen; null (no X11) knows nothing.
  X11TrayColors(X11Connection* x11, Log* log);
  ~X11TrayColors();
  X11TrayColors(const X11TrayColors&) = delete;
  X11TrayColors& operator=(const X11TrayColors&) = delete;

  // The foreground the tray asks for; none without a tray manager or when
  // it offers no colours.
  std::optional<TrayRgb> foreground() const { return foreground_; }
  // Called after foreground() changed.
  std::function<void()> onChange;

 private:
  void follow(std::uint32_t owner);
  void readColors();
  void set(std::optional<TrayRgb> fg);

  X11Connection* x11_ = nullptr;
  Log* log_ = nullptr;
  // An atom and a window of X's (xcb_atom_t, xcb_window_t); 0 for none.
  std::uint32_t selection_ = 0;
  std::uint32_t colorsAtom_ = 0;
  std::uint32_t owner_ = 0;
  std::optional<TrayRgb> foreground_;
  bool told_ = false;  // the first state is logged too
  std::uint64_t selectionSub_ = 0;
  std::uint64_t propertySub_ = 0;
};

}  // namespace mossbit::native
