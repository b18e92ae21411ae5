#include "platform/linux/x11_own_windows.h"

#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <QWindow>

#include <algorithm>
#include <cstdint>

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_properties.h"
#include "platform/linux/x11_reply.h"

namespace mossbit::native {

namespace {
// The window's own desktop number when it shows on every desktop.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
// Source indication of a request: a normal application's.
constexpr std::uint32_t kFromApplication = 1;
}  // namespace

void bringOwnWindowHere(QWindow* window) {
  X11Connection* x = X11Connection::instance();
  if (x == nullptr || window == nullptr || !window->handle()) return;
  xcb_connection_t* c = x->connection();
  const X11Atoms& a = x->atoms();
  const auto id = static_cast<xcb_window_t>(window->winId());

  // Every request first, then the replies: one round trip.
  const auto currentCookie = xcb_get_property(c, 0, x->root(), a.currentDesktop, XCB_ATOM_CARDINAL, 0, kCardinalLength);
  const auto desktopCookie = xcb_get_property(c, 0, id, a.wmDesktop, XCB_ATOM_CARDINAL, 0, kCardinalLength);
  const auto iconicCookie = xcb_get_property(c, 0, id, a.icccmState, a.icccmState, 0, kCardinalLength);
  const auto stateCookie = xcb_get_property(c, 0, id, a.wmState, XCB_ATOM_ATOM, 0, kListLength);
  const auto current = quietReply(c, xcb_get_property_reply, currentCookie);
  const auto desktop = quietReply(c, xcb_get_property_reply, desktopCookie);
  const auto iconic = quietReply(c, xcb_get_property_reply, iconicCookie);
  const auto state = quietReply(c, xcb_get_property_reply, stateCookie);

  // To the desktop the user is on: the window manager moves it there and
  // shows it, as it does for a pager.
  const auto here = current ? cardinalOf(current.get()) : std::nullopt;
  const auto there = desktop ? cardinalOf(desktop.get()) : std::nullopt;
  if (here && there && *there != *here && *there != kAllDesktops) {
    const std::uint32_t data[] = {*here, kFromApplication};
    xcb_ewmh_send_client_message(c, id, x->root(), a.wmDesktop, sizeof data, data);
  }
  // Out of minimised: an iconic window mapped again is a normal one.
  if (iconic && wmStateOf(iconic.get(), a.icccmState) == XCB_ICCCM_WM_STATE_ICONIC) xcb_map_window(c, id);
  // Above other windows, should the window manager have dropped it.
  const auto states = state ? atomsOf(state.get()) : std::span<const xcb_atom_t>{};
  if (a.stateAbove != XCB_ATOM_NONE && std::find(states.begin(), states.end(), a.stateAbove) == states.end()) {
    const std::uint32_t data[] = {XCB_EWMH_WM_STATE_ADD, a.stateAbove, 0, kFromApplication};
    xcb_ewmh_send_client_message(c, id, x->root(), a.wmState, sizeof data, data);
  }
  x->flush();
}

}  // namespace mossbit::native
