#include "platform/linux/x11_accessibility.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <algorithm>
#include <cmath>

#include "platform/defaults.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_window_server.h"
#include "platform/facilities.h"

namespace mossbit::native {

namespace {
// Layers of ordinary windows in the window server's lists (normal and kept above).
bool ordinaryLayer(const std::optional<std::int64_t>& layer) { return layer && (*layer == 0 || *layer == 3); }

std::int32_t toCoordinate(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(std::lround(v), -32768L, 32767L));
}
}  // namespace

X11Accessibility::X11Accessibility(const Facilities& sys, X11Connection* x11, X11WindowServer* windowServer)
    : sys_(sys), x11_(windowServer ? x11 : nullptr), ws_(x11 ? windowServer : nullptr) {}

bool X11Accessibility::trusted() const {
  return x11_ && sys_.defaults && sys_.defaults->boolValue(kAllowMovingWindowsKey);
}

std::optional<std::vector<std::uint32_t>> X11Accessibility::windows(std::int32_t pid) {
  if (!x11_ || pid == sys_.ownPid) return std::nullopt;
  const auto* list = ws_->windowList(WindowListOption::onScreen);
  if (!list) return std::nullopt;
  std::vector<std::uint32_t> out;
  std::set<std::uint32_t> listed;
  for (const auto& w : *list) {
    if (!w.number) continue;
    listed.insert(*w.number);
    // What kind of window it is comes from the cache: this runs in a frame.
    if (w.ownerPid && *w.ownerPid == pid && ordinaryLayer(w.layer) && w.bounds && ws_->ordinaryWindow(*w.number))
      out.push_back(*w.number);
  }
  // Windows vetted earlier stay movable (another shaker may still hold one)
  // while they are listed; gone ones are forgotten.
  std::erase_if(movable_, [&](std::uint32_t id) { return !listed.contains(id); });
  if (!origins_.empty()) origins_.forgetIf([&](std::uint32_t id) { return !ws_->windowInfo(id); });
  movable_.insert(out.begin(), out.end());
  return out;
}

std::optional<Point> X11Accessibility::position(std::uint32_t window) {
  if (!ws_) return std::nullopt;
  const auto info = ws_->windowInfo(window);
  if (!info || !info->bounds) return std::nullopt;
  return info->bounds->origin;
}

std::optional<Size> X11Accessibility::size(std::uint32_t window) {
  if (!ws_) return std::nullopt;
  const auto info = ws_->windowInfo(window);
  if (!info || !info->bounds) return std::nullopt;
  return Size{info->bounds->width(), info->bounds->height()};
}

bool X11Accessibility::setPosition(std::uint32_t window, Point topLeft) {
  if (!trusted() || !movable_.count(window) || heldInPlace(window)) return false;
  if (!std::isfinite(topLeft.x) || !std::isfinite(topLeft.y)) return false;
  origins_.moving(window, [&] { return position(window); }, topLeft);
  move(window, topLeft);
  return true;
}

bool X11Accessibility::putBack(std::uint32_t window, double within) {
  const auto origin = origins_.take(window);
  if (!origin || !x11_) return false;
  const auto now = position(window);
  if (!now || !((*now - *origin).length() < within) || heldInPlace(window)) return false;
  move(window, *origin);
  return true;
}

bool X11Accessibility::heldInPlace(std::uint32_t window) { return ws_ && ws_->heldInPlace(window); }

void X11Accessibility::placesSeen(std::uint32_t window, std::vector<Point>& out) {
  if (ws_) ws_->placesSeen(window, out);
}

void X11Accessibility::forgetPlaces(std::uint32_t window) {
  if (ws_) ws_->forgetPlaces(window);
}

void X11Accessibility::move(std::uint32_t window, Point topLeft) {
  const auto request = ws_->moveRequest(window);
  if (!request) return;
  // Window-server points (top left of the primary screen, y down) to the
  // program's points, then to root pixels.
  const auto& screens = x11_->mapping().screens();
  const double primaryHeight = screens.empty() ? 0 : screens.front().height;
  const Point root = x11_->mapping().pointsToRoot(Point{topLeft.x, primaryHeight - topLeft.y});

  // North-west gravity (the corner the window manager places, see
  // moveRequest), x, y and the client's unchanged size given, asked for by a
  // pager-like tool on the user's behalf. Without the size fluxbox takes its
  // frame's for the client's and the window grows at every move.
  constexpr std::uint32_t kHow = static_cast<std::uint32_t>(XCB_GRAVITY_NORTH_WEST) |
                                 static_cast<std::uint32_t>(XCB_EWMH_MOVERESIZE_WINDOW_X) |
                                 static_cast<std::uint32_t>(XCB_EWMH_MOVERESIZE_WINDOW_Y) |
                                 static_cast<std::uint32_t>(XCB_EWMH_MOVERESIZE_WINDOW_WIDTH) |
                                 static_cast<std::uint32_t>(XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT) |
                                 (static_cast<std::uint32_t>(XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER) << 12);
  const std::uint32_t data[] = {kHow, static_cast<std::uint32_t>(toCoordinate(root.x + request->anchor.x)),
                                static_cast<std::uint32_t>(toCoordinate(root.y + request->anchor.y)),
                                request->width, request->height};
  xcb_ewmh_send_client_message(x11_->connection(), window, x11_->root(), x11_->atoms().moveResizeWindow, sizeof data,
                               data);
  x11_->flush();
}

}  // namespace mossbit::native
