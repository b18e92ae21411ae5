#include "sensing/window_shaker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/facilities.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {
constexpr double kMatchTolerance = 3;   // points, per coordinate
constexpr double kPutBackDistance = 40; // points: farther means the user moved it
// A reading this near a place is that place: the window manager places
// whole pixels, and we ask for fractions.
constexpr double kSamePlace = 2;        // points
// How long a place we asked for may still show up: the window manager's
// answers lag behind our moves, the more so on a busy machine.
constexpr double kOwnMoveLag = 2;       // seconds
// How long a window someone else moved is let be, since the last place
// they put it: a drag goes on, and its end is theirs.
constexpr double kLetBe = 1;            // seconds
constexpr std::size_t kAskedKept = 32;
}  // namespace

WindowShaker::WindowShaker(Facilities& sys) : sys_(sys) {
  offsets.reserve(6);
  asked_.reserve(kAskedKept);
  seen_.reserve(16);
}

std::optional<Point> WindowShaker::position(std::uint32_t window) const {
  auto p = sys_.accessibility->position(window);
  if (p && (!std::isfinite(p->x) || !std::isfinite(p->y))) return std::nullopt;
  return p;
}

bool WindowShaker::grab(const TrackedWindow& window) {
  release();
  refused = Refusal::notFound;
  Accessibility* ax = sys_.accessibility;
  if (!ax->trusted()) {
    refused = Refusal::noConsent;
    return false;
  }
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
      // A maximised or full-screen window stays as the window manager keeps it.
      if (ax->heldInPlace(candidate)) {
        refused = Refusal::heldInPlace;
        return false;
      }
      element = candidate;
      home = *pos;
      holding = true;
      refused = Refusal::none;
      seen_.clear();
      ax->placesSeen(candidate, seen_);  // from now on every place it goes to is seen
      return true;
    }
  }
  return false;
}

bool WindowShaker::ours(Point place, double now) const {
  if ((place - home).length() < kSamePlace) return true;
  return std::any_of(asked_.begin(), asked_.end(), [&](const Asked& a) {
    return now - a.at <= kOwnMoveLag && (place - a.place).length() < kSamePlace;
  });
}

void WindowShaker::moveTo(Point place, double now) {
  if (!sys_.accessibility->setPosition(*element, place)) return;  // a refused move is ignored
  for (Asked& a : asked_) {
    if ((a.place - place).length() < 0.01) {
      a.at = now;
      return;
    }
  }
  std::erase_if(asked_, [&](const Asked& a) { return now - a.at > kOwnMoveLag; });
  if (asked_.size() >= kAskedKept) asked_.erase(asked_.begin());
  asked_.push_back(Asked{place, now});
}

void WindowShaker::watch() {
  if (!holding || !element) return;
  seen_.clear();
  Accessibility& ax = *sys_.accessibility;
  ax.placesSeen(*element, seen_);
  if (seen_.empty()) return;
  const double now = sys_.clock->now();
  // Where someone else put it last, and whether a move of ours came after.
  std::optional<Point> theirs;
  bool oursSince = false;
  for (const Point& p : seen_) {
    if (ours(p, now)) {
      oursSince = oursSince || theirs.has_value();
    } else {
      theirs = p;
      oursSince = false;
    }
  }
  if (!theirs) return;
  // Moved by someone else (the user's drag, another program): it rests
  // there now. The shake under way is dropped, and the window is let be
  // until it has rested a while.
  if (now >= letBeUntil_) movedByOthers_ = true;
  letBeUntil_ = now + kLetBe;
  offsets.clear();
  home = *theirs;
  // A move of ours still on its way went over theirs: theirs stands.
  if (oursSince) moveTo(home, now);
  // None of our moves is to be undone any more: the window is theirs to place.
  ax.forgetMoves(*element);
}

bool WindowShaker::takeMovedByOthers() { return std::exchange(movedByOthers_, false); }

void WindowShaker::shake(double amplitude) {
  if (!holding || !element) return;
  // Home is where the window rested when grabbed, or where someone else
  // has since put it. A reading between shakes may lag behind our last
  // move or be a pixel off; such readings are ours and never a new home,
  // which would walk the window away hit by hit. A shake arriving while
  // another runs keeps the old home.
  watch();
  if (sys_.clock->now() < letBeUntil_) return;
  const double a = std::isfinite(amplitude) ? std::max(amplitude, 2.0) : 2.0;
  offsets.assign({{a, 0}, {-0.8 * a, 0.35 * a}, {0.55 * a, -0.25 * a}, {-0.3 * a, 0.15 * a}, {0.12 * a, 0}, {0, 0}});
}

void WindowShaker::step() {
  if (!holding || !element) return;
  watch();
  if (offsets.empty()) return;
  const Point offset = offsets.front();
  offsets.erase(offsets.begin());
  moveTo(home + offset, sys_.clock->now());
}

void WindowShaker::release() {
  if (holding && element && sys_.accessibility) {
    watch();
    putHome(*element);
    sys_.accessibility->forgetPlaces(*element);
  }
  offsets.clear();
  element.reset();
  holding = false;
  asked_.clear();
  letBeUntil_ = 0;
  movedByOthers_ = false;
}

void WindowShaker::putHome(std::uint32_t window) {
  Accessibility& ax = *sys_.accessibility;
  // Without the consent (withdrawn mid-shake) our own moves are still undone,
  // through the path that needs none: the window must not be left astray.
  if (!ax.trusted()) {
    ax.putBack(window, kPutBackDistance);
    return;
  }
  // Home, where the shaking began or someone else put it, unless the user
  // has moved it 40 points or more away; a nudge after the shake came to
  // rest is undone too. The move is sent even when the reading says home
  // already: it may not yet show our last shake, whose move is still on its
  // way.
  const auto now = position(window);
  if (now && (*now - home).length() < kPutBackDistance) ax.setPosition(window, home);
  // Taking it home is no displacement of ours for a later release to undo.
  ax.forgetMoves(window);
}

}  // namespace mossbit
