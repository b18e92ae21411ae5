#pragma once
// The system tray's colours on X11, for the plain tray icon.
//
// The foreground: an XEmbed tray manager (the owner of
// _NET_SYSTEM_TRAY_S<screen>) may put the colours it asks its icons to draw
// in on its window as _NET_SYSTEM_TRAY_COLORS, CARDINAL[12], four colours
// of three 16-bit components each (foreground, error, warning, success).
// Followed through X events: XFixes tells of each new manager (or of one
// that went), PropertyNotify of each change of the colours.
//
// The backdrop, for the many trays that name no colours (trayer, tint2,
// lxpanel ...): the tray's own pixels in a thin ring around our icon, read
// from the screen (the median by brightness, so that a neighbouring icon or
// a separator does not decide). They are read a moment after the tray takes
// the icon in, after the icon or the tray's window is moved or resized, or
// another tray takes over, and once more when such changes have calmed down;
// never per frame.
//
//   X11TrayColors tray(X11Connection::instance(), log);
//   tray.setOnChange([&] { redrawIcon(tray.foreground(), tray.backdrop()); });
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/tray_colors.h"

// Kept out of this header: xcb stays inside the files of this layer.
struct xcb_get_property_reply_t;
class QTimer;

namespace mossbit {
class Log;
}

namespace mossbit::native {

class X11Connection;

// The foreground colour of a _NET_SYSTEM_TRAY_COLORS value; none unless it
// is 32-bit CARDINALs, at least the foreground's three. A component past
// 16 bits counts as full.
std::optional<TrayColor> trayForegroundOf(const xcb_get_property_reply_t* r);

// "#rrggbb" of the colour's top 8 bits, for the log.
std::string trayColorText(TrayColor c);

// A rectangle of root pixels.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// How an image from the X server holds its pixels (ZPixmap).
struct PixelLayout {
  int bitsPerPixel = 32;             // 16, 24 or 32
  int stride = 0;                    // bytes per row
  bool msbFirst = false;             // the server's image byte order
  std::uint32_t red = 0xff0000, green = 0x00ff00, blue = 0x0000ff;  // the visual's masks
};

// The colour around `icon` in an image of `area` (both in root pixels; the
// image's first byte is the area's top-left pixel): the median by brightness
// of the area's pixels outside the icon, or, when fewer than 8 lie outside
// it (a tray that fits its icons exactly), of the icon's corners, where a
// tray icon is clear. None when there is nothing to read or the layout is
// not one of true colour.
std::optional<TrayColor> backdropAround(const std::uint8_t* image, std::size_t size, const PixelLayout& layout,
                                        const PixelBox& area, const PixelBox& icon);

class X11TrayColors : public TrayColors {
 public:
  // Follows the tray manager of `x11`'s screen; null (no X11) knows nothing.
  X11TrayColors(X11Connection* x11, Log* log);
  ~X11TrayColors() override;
  X11TrayColors(const X11TrayColors&) = delete;
  X11TrayColors& operator=(const X11TrayColors&) = delete;

  std::optional<TrayColor> foreground() const override { return foreground_; }
  std::optional<TrayColor> backdrop() const override { return backdrop_; }
  void setOnChange(std::function<void()> fn) override { onChange_ = std::move(fn); }

  // Milliseconds between the first of a burst of changes around the icon and the
  // reading of its surroundings, so that the tray has drawn itself by then.
  static constexpr int kLookDelayMs = 200;
  // ... and between the last of them and one more reading.
  static constexpr int kSettleDelayMs = 1500;

 private:
  void follow(std::uint32_t owner);
  void readColors();
  void setForeground(std::optional<TrayColor> fg);
  void iconEvent(const void* event, std::uint8_t type);
  void lookSoon();
  void look();
  void forgetIcon();
  void setBackdrop(std::optional<TrayColor> c, const std::string& why = {});

  X11Connection* x11_ = nullptr;
  Log* log_ = nullptr;
  std::function<void()> onChange_;
  // An atom and a window of X's (xcb_atom_t, xcb_window_t); 0 for none.
  std::uint32_t selection_ = 0;
  std::uint32_t colorsAtom_ = 0;
  std::uint32_t owner_ = 0;
  std::optional<TrayColor> foreground_;
  bool told_ = false;  // the colours of the tray there now were logged
  // Our icon's window, once a tray took it in, and the top-level window (a
  // child of the root) it sits in.
  std::uint32_t icon_ = 0;
  std::uint32_t trayTop_ = 0;
  std::uint32_t ownBase_ = 0, ownMask_ = 0;  // our windows' ids: (id & ~mask) == base
  std::optional<TrayColor> backdrop_;
  std::string backdropWhy_;  // why it is unknown, as last logged
  std::unique_ptr<QTimer> lookTimer_, settleTimer_;
  std::uint64_t selectionSub_ = 0;
  std::uint64_t propertySub_ = 0;
  std::uint64_t reparentSub_ = 0, configureSub_ = 0, destroySub_ = 0;
};

}  // namespace mossbit::native
