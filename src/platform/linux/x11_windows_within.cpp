// The windows shown within an area of the screen, for the Dock estimate: a
// window manager's own bar (icewm's taskbar inside its override-redirect
// frame, fluxbox's override-redirect toolbar) is no DOCK window, yet it is
// what fills the strip the work area leaves at the screen's bottom.
//
// Read from what the events keep (the managed windows and the
// override-redirect windows at the root): no round trip.

#include "platform/linux/x11_window_server.h"

namespace mossbit::native {

std::vector<Rect> X11WindowServer::windowsWithin(const Rect& area) {
  std::vector<Rect> out;
  if (!conn_) return out;
  update(firstRead_);
  firstRead_ = false;
  const Rect loose = area.insetBy(-1, -1);
  const auto take = [&](const PixelRect& pixels) {
    const Rect r = toTopLeftPoints(pixels);
    if (!r.isNull() && loose.contains(r)) out.push_back(r);
  };
  for (const auto& [id, c] : clients_) {
    if (c.kind == WindowKind::desktop || !c.geometryKnown || !onScreen(c) || isOwn(c.id, ownerOf(c))) continue;
    take(frameOf(c));
  }
  for (const auto& [id, p] : popups_) {
    if (!p.mapped || !p.geometryKnown || isOwn(id, p.pid)) continue;
    take(p.geometry);
  }
  return out;
}

}  // namespace mossbit::native
