#include "platform/linux/tray_colors.h"

#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdio>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_reply.h"
#include "platform/log.h"

namespace mossbit::native {

std::optional<TrayRgb> trayForegroundOf(const xcb_get_property_reply_t* r) {
  if (r == nullptr || r->type != XCB_ATOM_CARDINAL || r->format != 32) return std::nullopt;
  if (xcb_get_property_value_length(r) < 3 * 4) return std::nullopt;
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
  auto component = [](std::uint32_t x) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(x, 0xFFFF)); };
  return TrayRgb{component(v[0]), component(v[1]), component(v[2])};
}

std::string trayColorText(TrayRgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r >> 8, c.g >> 8, c.b >> 8);
  return buf;
}

namespace {
xcb_atom_t intern(xcb_connection_t* c, const std::string& name) {
  const auto r = xcbReply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}
}  // namespace

X11TrayColors::X11TrayColors(X11Connection* x11, Log* log) : x11_(x11), log_(log) {
  if (!x11_) return;
  xcb_connection_t* c = x11_->connection();
  selection_ = intern(c, "_NET_SYSTEM_TRAY_S" + std::to_string(x11_->screenNumber()));
  colorsAtom_ = intern(c, "_NET_SYSTEM_TRAY_COLORS");
  if (selection_ == XCB_ATOM_NONE || colorsAtom_ == XCB_ATOM_NONE) return;

  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
  if (xfixes && xfixes->present) {
    // The version we speak, before any other XFixes request.
    xcbReply(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 5, 0), nullptr));
    xcb_xfixes_select_selection_input(c, x11_->root(), selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    const auto type = static_cast<std::uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    selectionSub_ = x11_->subscribe(type, [this](const xcb_generic_event_t* e) {
      const auto* ev = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(e);
      if (ev->selection != selection_) return;
      follow(ev->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER ? ev->owner : xcb_window_t{XCB_WINDOW_NONE});
    });
  } else if (log_) {
    log_->write("tray: the X server has no XFixes extension; a tray started later is not seen");
  }
  propertySub_ = x11_->subscribe(XCB_PROPERTY_NOTIFY, [this](const xcb_generic_event_t* e) {
    const auto* ev = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    if (owner_ != XCB_WINDOW_NONE && ev->window == owner_ && ev->atom == colorsAtom_) readColors();
  });
  const auto owner = xcbReply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr));
  follow(owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE});
}

X11TrayColors::~X11TrayColors() {
  if (!x11_) return;
  if (selectionSub_) x11_->unsubscribe(selectionSub_);
  if (propertySub_) x11_->unsubscribe(propertySub_);
}

// A new tray manager (or none): its colours from now on. Happens when a
// panel starts or restarts, not per frame, so the round trips are fine.
void X11TrayColors::follow(std::uint32_t owner) {
  owner_ = owner;
  if (owner_ != XCB_WINDOW_NONE) {
    xcb_connection_t* c = x11_->connection();
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Checked: a manager that is already gone is no error worth a warning.
    auto error = xcbReply(
        xcb_request_check(c, xcb_change_window_attributes_checked(c, owner_, XCB_CW_EVENT_MASK, &mask)));
    if (error) owner_ = XCB_WINDOW_NONE;
  }
  readColors();
}

void X11TrayColors::readColors() {
  if (owner_ == XCB_WINDOW_NONE) {
    set(std::nullopt);
    return;
  }
  xcb_connection_t* c = x11_->connection();
  const auto r = xcbReply(xcb_get_property_reply(
      c, xcb_get_property(c, 0, owner_, colorsAtom_, XCB_ATOM_CARDINAL, 0, 12), nullptr));
  set(trayForegroundOf(r.get()));
}

void X11TrayColors::set(std::optional<TrayRgb> fg) {
  if (told_ && fg == foreground_) return;
  const bool first = !told_;
  told_ = true;
  foreground_ = fg;
  if (log_) {
    log_->write(fg ? "tray: the tray asks for icons drawn in " + trayColorText(*fg)
                   : std::string("tray: the tray offers no colours; the desktop's theme decides the plain icon's"));
  }
  if (!first && onChange) onChange();
}

}  // namespace mossbit::native
