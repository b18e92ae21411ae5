// Hiding while another application's window fills a whole screen, unless
// the user lets him show over full-screen applications.

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/panels.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {
constexpr double kSizeSlack = 2;  // points a covering window may fall short of the screen's size
constexpr double kInset = 1;      // points the screen is inset by before the containment test
// Shown again, he gives the desktop this long to come back as it was: the
// window manager puts back what the full-screen window hid (i3 its bar) in
// notices that may come a moment after the one that ends full screen.
constexpr double kSettleTime = 0.5;
}  // namespace

bool PetController::coversScreen(const TrackedWindow& w, const Rect& screen) const {
  // A maximised window on a screen without a panel covers it too; only a
  // window that asked for full screen counts.
  if (!w.fullScreen) return false;
  return w.frame.width() >= screen.width() - kSizeSlack && w.frame.height() >= screen.height() - kSizeSlack &&
         w.frame.contains(screen.insetBy(kInset, kInset));
}

bool PetController::checkFullScreen() {
  // Windows first: the settings are read only when one covers a screen,
  // which is seldom, and this runs every frame.
  bool covered = false;
  for (const TrackedWindow& w : tracker->windows) {
    if (!w.fullScreen) continue;
    for (const ScreenInfo& s : sys.screens->screens()) {
      if (coversScreen(w, s.frame)) {
        covered = true;
        break;
      }
    }
    if (covered) break;
  }
  if (covered && !settings.showOverFullScreen()) {
    const DisplayDesktops* homeEntry = homeDesktop();
    const bool onFullScreenDesktop = homeEntry && homeEntry->fullScreen.contains(homeEntry->current);
    if (!onFullScreenDesktop) {
      // Whatever showed his panel meanwhile (a settings change, the Show
      // item), it goes again: hidden means hidden. His frames end here, so
      // nothing places his props: they go with him, rod, cobwebs and all.
      // Held, he is let go: hidden, his panel loses the pointer, and the
      // release would never come.
      if (state == State::dragged) letGo("hidden while held: let go where he is");
      if (panel && panel->isVisible()) panel->orderOut();
      putAwayProps();
      if (fullScreen.hiddenForFullScreen) return true;
      fullScreen.hiddenForFullScreen = true;
      log("full-screen app, hiding");
      activities.putAwayShoppingProps(*this);
      return true;
    }
  }
  if (fullScreen.hiddenForFullScreen) {
    fullScreen.hiddenForFullScreen = false;
    fullScreen.settleUntil = sys.clock->now() + kSettleTime;
    if (sys.defaults->boolValue("enabled")) {
      log("full-screen over, back");
      spaces.spaceJustChanged = true;
      orderPanelFront();
    }
  }
  if (fullScreen.settleUntil > 0) {
    if (sys.clock->now() < fullScreen.settleUntil) {
      // The Dock is read afresh at every frame of it, not once a second,
      // so that a bar put back is his to stand on at once.
      tracker->lastDockRefresh = sys.clock->now();
      tracker->refreshDock();
    } else {
      fullScreen.settleUntil = 0;
    }
  }
  return false;
}

bool PetController::settlingAfterFullScreen() const { return fullScreen.settleUntil > 0; }

void PetController::orderPanelFront() {
  if (panel && !fullScreen.hiddenForFullScreen) panel->orderFront();
}

}  // namespace mossbit
