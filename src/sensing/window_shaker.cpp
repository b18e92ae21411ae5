#include "sensing/window_shaker.h"

#include <algorithm>
#include <cmath>

#include "platform/accessibility.h"
#include "platform/facilities.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {
constexpr double kMatchTolerance = 3;   // points, per coordinate
constexpr double kPutBackDistance = 40; // points: farther means the user moved it
}  // namespace

WindowShaker::WindowShaker(Facilities& sys) : sys_(sys) { offsets.reserve(6); }

std::optional<Point> WindowShaker::position(std::uint32_t window) const {
  auto p = sys_.accessibility->position(window);
  if (p && (!std::isfinite(p->x) || !std::isfinite(p->y))) return std::nullopt;
  return p;
}

bool WindowShaker::grab(const TrackedWindow& window) {
  release();
  Accessibility* ax = sys_.accessibility;
  if (!ax->trusted()) return false;
  const auto candidates = ax->windows(window.pid);
  if (!candidates) return false;

  double h = 0;
  if (const ScreenInfo* s = sys_.screens->mainScreen()) h = s->frame.height();
  const Rect f = window.frame;
  const double x = f.minX(), y = h - f.maxY(), w = f.width(), ht = f.height();

  for (const std::uint32_t candidate : *candidates) {
    const auto pos = position(candidate);
    const auto size = ax->size(candidate);
    if (!pos || !size) continue;
    if (std::abs(pos->x - x) < kMatchTolerance && std::abs(pos->y - y) < kMatchTolerance &&
        std::abs(size->width - w) < kMatchTolerance && std::abs(size->height - ht) < kMatchTolerance) {
      element = candidate;
      home = *pos;
      holding = true;
      shaken_ = false;
      return true;
    }
  }
  return false;
}

void WindowShaker::shake(double amplitude) {
  if (!holding || !element) return;
  // Home is where the window rested when the shaking began. A reading taken
  // between later shakes may lag behind our last move or be a pixel off, and
  // each such reading taken as home would walk the window away hit by hit:
  // only a window the user has moved off by the put-back distance or more
  // rests somewhere new. A shake arriving while another runs keeps the old home.
  if (offsets.empty()) {
    const auto p = position(*element);
    if (p && (!shaken_ || !((*p - home).length() < kPutBackDistance))) home = *p;
    shaken_ = true;
  }
  const double a = std::isfinite(amplitude) ? std::max(amplitude, 2.0) : 2.0;
  offsets.assign({{a, 0}, {-0.8 * a, 0.35 * a}, {0.55 * a, -0.25 * a}, {-0.3 * a, 0.15 * a}, {0.12 * a, 0}, {0, 0}});
}

void WindowShaker::step() {
  if (!holding || !element || offsets.empty()) return;
  const Point offset = offsets.front();
  offsets.erase(offsets.begin());
  sys_.accessibility->setPosition(*element, home + offset);  // a refused move is ignored
}

void WindowShaker::release() {
  if (holding && element && sys_.accessibility) putHome(*element);
  offsets.clear();
  element.reset();
  holding = false;
}

void WindowShaker::putHome(std::uint32_t window) {
  Accessibility& ax = *sys_.accessibility;
  // Without the consent (withdrawn mid-shake) our own moves are still undone,
  // through the path that needs none: the window must not be left astray.
  if (!ax.trusted()) {
    ax.putBack(window, kPutBackDistance);
    return;
  }
  // Home, where the shaking began, unless the user has moved it 40 points or
  // more away; a nudge after the shake came to rest is undone too. The move
  // is sent even when the reading says home already: it may not yet show our
  // last shake, whose move is still on its way.
  const auto now = position(window);
  if (now && (*now - home).length() < kPutBackDistance) ax.setPosition(window, home);
  // Taking it home is no displacement of ours for a later release to undo.
  ax.forgetMoves(window);
}

}  // namespace mossbit
