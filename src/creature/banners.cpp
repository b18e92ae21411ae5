// Notification banners: the appearance of a banner is a "ding", and a ding
// makes him start, look at it, turn to it and hop; the third within half a
// minute has him cover his ears, and from the fourth on he stomps.

#include <algorithm>
#include <string>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

constexpr double kDingMemory = 30;  // seconds the dings are counted over
// A banner this soon after the last one went is taken for its replacement.
constexpr double kReplacement = 0.4;

// The pointer is in the top bar at the right of its screen, where the user
// works with the notifications or the clock. The screen's top row counts
// as on it.
bool pointerInTopBarAtRight(const Screens& screens, Point p) {
  for (const ScreenInfo& s : screens.screens()) {
    const Rect& f = s.frame;
    if (!(p.x >= f.minX() && p.x <= f.maxX() && p.y >= f.minY() && p.y <= f.maxY())) continue;
    return p.y > s.visibleFrame.maxY() && p.x > s.frame.maxX() - 0.3 * s.frame.width();
  }
  return false;
}

}  // namespace

void PetController::watchBanners(double dt) {
  look.glanceLeft = std::max(look.glanceLeft - dt, 0.0);
  banners.earsLeft = std::max(banners.earsLeft - dt, 0.0);

  const std::optional<Rect>& banner = tracker->notificationOverlay;
  const double now = sys.clock->now();
  // A popup added to a banner already showing is a banner of its own: a
  // notification server that draws every popup in one window grows it for
  // each, and some open a window for each.
  const bool added = tracker->bannersAdded != banners.addedSeen;
  banners.addedSeen = tracker->bannersAdded;
  if (!banner) {
    if (banners.bannerShowing) banners.bannerGoneAt = now;
    banners.bannerShowing = false;
    return;
  }
  if (banners.bannerShowing) {
    banners.window = tracker->notificationWindow;
    if (!added) return;  // one banner, one ding
  } else {
    banners.bannerShowing = true;
    // A banner this soon after one went replaces it; but the window that
    // went, back again, is a notification server's one window showing its
    // next popup after the last one's time ran out.
    const bool sameWindow = tracker->notificationWindow != 0 && tracker->notificationWindow == banners.window;
    banners.window = tracker->notificationWindow;
    if (now - banners.bannerGoneAt <= kReplacement && !sameWindow) return;
  }
  if (!settings.respondToNotifications()) return;
  if (alarmSet()) return;
  if (state == State::dragged) return;
  if (pointerInTopBarAtRight(*sys.screens, sys.pointer->location())) return;

  std::vector<double>& dings = banners.dings;
  std::erase_if(dings, [now](double t) { return now - t > kDingMemory; });
  dings.push_back(now);
  ding(static_cast<int>(dings.size()), Point{banner->maxX() - 180, banner->maxY() - 70});
}

void PetController::ding(int n, Point p) {
  const bool busy =
      state == State::dockPeeking || state == State::surfing || state == State::tumbling || state == State::travelling;
  if (state == State::napping && n <= 2) {
    log("ding, but he's asleep");
    look.squash = std::max(look.squash, 0.2);
    return;
  }
  const bool angling = fishing.fishing.has_value();
  if (n > 2 || !angling) {
    if (state == State::napping || state == State::sitting || state == State::watching) goIdle(1);
    if (n > 3) {
      log("notification " + std::to_string(n) + " in half a minute: that's enough");
      look.moodOverride = PetView::Mood::angry;
      look.moodOverrideLeft = 3;
      if (!isOffGround(state) && !busy) startDance(DanceKind::stomp, sys.random->uniform(1.6, 2.6));
      return;
    }
    if (n == 3) {
      log("notification 3 in half a minute: hands over his ears");
      const double t = sys.random->uniform(2.2, 3.5);
      banners.earsLeft = t;
      look.moodOverride = PetView::Mood::worried;
      look.moodOverrideLeft = t;
      if (state == State::walking) goIdle(t);
      return;
    }
  }

  log("ding: a notification");
  look.startledLeft = 0.8;
  look.squash = std::max(look.squash, 0.35);
  if (!look.bubbleText || look.bubbleTimeLeft <= 0) {
    look.bubbleText = "!";
    look.bubbleTimeLeft = 1.1;
  }
  look.glanceAt = p;
  look.glanceLeft = sys.random->uniform(1.8, 3.0);

  if (isOffGround(state) || busy || angling) return;
  facing = p.x > x ? 1 : -1;
  if (state == State::idle) {
    hop();
  } else if (state == State::walking) {
    goIdle(look.glanceLeft);
    hop();
  }
}

}  // namespace mossbit
