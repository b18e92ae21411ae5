// Hiding while another application's window fills a whole screen, unless
// the user lets him show over full-screen applications.

#include "creature/pet_controller.h"
#include "platform/defaults.h"
#include "platform/panels.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {
constexpr double kSizeSlack = 2;  // points a covering window may fall short of the screen's size
constexpr double kInset = 1;      // points the screen is inset by before the containment test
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
    if (sys.defaults->boolValue("enabled")) {
      log("full-screen over, back");
      spaces.spaceJustChanged = true;
      orderPanelFront();
    }
  }
  return false;
}

void PetController::orderPanelFront() {
  if (panel && !fullScreen.hiddenForFullScreen) panel->orderFront();
}

}  // namespace mossbit
