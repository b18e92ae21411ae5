#include "platform/linux/x11_accessibility.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/defaults.h"
#include "platform/linux/x11_connection.h"
#include "platform/platform.h"
#include "platform/window_server.h"

namespace mossbit::native {

namespace {
// Layers of ordinary windows in the window server's lists (normal and kept above).
bool ordinaryLayer(const std::optional<std::int64_t>& layer) { return layer && (*layer == 0 || *layer == 3); }

std::int32_t toCoordinate(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::lround(v), -32768L, 32767L));
}
}  // namespace

X11Accessibility::X11Accessibility(const Platform& platform, X11Connection* x11) : platform_(platform), x11_(x11) {}

bool X11Accessibility::trusted() const {
  return x11_ && platform_.defaults && platform_.defaults->boolValue(kAllowMovingWindowsKey);
}

std::optional<std::vector<std::uint32_t>> X11Accessibility::windows(std::int32_t pid) {
  WindowServer* ws = platform_.windowServer;
  if (!x11_ || !ws || pid == platform_.ownPid) return std::nullopt;
  const auto* list = ws->windowList(WindowListOption::onScreen);
  if (!list) return std::nullopt;
  std::vector<std::uint32_t> candidates;
  std::set<std::uint32_t> listed;
  for (const auto& w : *list) {
    if (w.number) listed.insert(*w.number);
    if (w.number && w.ownerPid && *w.ownerPid == pid && ordinaryLayer(w.layer) && w.bounds) {
      candidates.push_back(*w.number);
    }
  }
  // Windows vetted earlier stay movable (another shaker may still hold one)
  // while they are listed; gone ones are forgotten.
  std::erase_if(movable_, [&](std::uint32_t id) { return !listed.contains(id); });
  auto out = ordinaryWindows(candidates);
  movable_.insert(out.begin(), out.end());
  return out;
}

std::vector<std::uint32_t> X11Accessibility::ordinaryWindows(const std::vector<std::uint32_t>& candidates) {
  xcb_connection_t* c = x11_->connection();
  const xcb_atom_t typeAtom = x11_->atom("_NET_WM_WINDOW_TYPE");
  const xcb_atom_t normalAtom = x11_->atom("_NET_WM_WINDOW_TYPE_NORMAL");
  struct Pending {
    std::uint32_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_property_cookie_t type;
    xcb_get_property_cookie_t transientFor;
  };
  std::vector<Pending> pending;
  pending.reserve(candidates.size());
  for (auto w : candidates) {
    pending.push_back({w, xcb_get_window_attributes(c, w), xcb_get_property(c, 0, w, typeAtom, XCB_ATOM_ATOM, 0, 16),
                       xcb_get_property(c, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1)});
  }
  std::vector<std::uint32_t> out;
  for (const auto& p : pending) {
    xcb_get_window_attributes_reply_t* attrs = xcb_get_window_attributes_reply(c, p.attributes, nullptr);
    xcb_get_property_reply_t* type = xcb_get_property_reply(c, p.type, nullptr);
    xcb_get_property_reply_t* transient = xcb_get_property_reply(c, p.transientFor, nullptr);
    bool ok = attrs && !attrs->override_redirect && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
    if (ok && type && type->format == 32 && xcb_get_property_value_length(type) >= 4) {
      // The first type the window names is the one window managers honour.
      const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(type));
      ok = atoms[0] == normalAtom;
    } else if (ok) {
      // Without a type a window is an ordinary one, unless it is transient
      // for another (then it is a dialog).
      ok = !(transient && transient->format == 32 && xcb_get_property_value_length(transient) >= 4);
    }
    std::free(attrs);
    std::free(type);
    std::free(transient);
    if (ok) out.push_back(p.window);
  }
  return out;
}

std::optional<Point> X11Accessibility::position(std::uint32_t window) {
  if (!platform_.windowServer) return std::nullopt;
  const auto info = platform_.windowServer->windowInfo(window);
  if (!info || !info->bounds) return std::nullopt;
  return info->bounds->origin;
}

std::optional<Size> X11Accessibility::size(std::uint32_t window) {
  if (!platform_.windowServer) return std::nullopt;
  const auto info = platform_.windowServer->windowInfo(window);
  if (!info || !info->bounds) return std::nullopt;
  return Size{info->bounds->width(), info->bounds->height()};
}

bool X11Accessibility::setPosition(std::uint32_t window, Point topLeft) {
  if (!trusted() || !movable_.count(window)) return false;
  if (!std::isfinite(topLeft.x) || !std::isfinite(topLeft.y)) return false;
  // Window-server points (top left of the primary screen, y down) to the
  // program's points, then to root pixels.
  const auto& screens = x11_->mapping().screens();
  const double primaryHeight = screens.empty() ? 0 : screens.front().height;
  const Point root = x11_->mapping().pointsToRoot(Point{topLeft.x, primaryHeight - topLeft.y});

  xcb_client_message_event_t ev;
  std::memset(&ev, 0, sizeof ev);
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = window;
  ev.type = x11_->atom("_NET_MOVERESIZE_WINDOW");
  // North-west gravity (the frame's top-left corner), x and y given, asked
  // for by a pager-like tool on the user's behalf (source 2).
  ev.data.data32[0] = XCB_GRAVITY_NORTH_WEST | (1u << 8) | (1u << 9) | (2u << 12);
  ev.data.data32[1] = static_cast<std::uint32_t>(toCoordinate(root.x));
  ev.data.data32[2] = static_cast<std::uint32_t>(toCoordinate(root.y));
  xcb_send_event(x11_->connection(), 0, x11_->root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  x11_->flush();
  return true;
}

}  // namespace mossbit::native
