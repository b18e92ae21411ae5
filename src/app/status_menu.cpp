// The status menu: built once, retitled each time it opens, and its commands.

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "app/app_delegate.h"
#include "app/menu_texts.h"
#include "app/status_menu_keys.h"

namespace mossbit {

// The titles given here are placeholders: menuNeedsUpdate writes the real ones, with his name,
// each time the menu is about to show.
void AppDelegate::buildMenu() {
  QMenu& m = *menu;
  showItem = m.addAction(QStringLiteral("Show Friend"), this, &AppDelegate::toggleEnabled);
  showItem->setCheckable(true);
  homeItem = m.addAction(QStringLiteral("Bring Friend Home"), this, &AppDelegate::bringHome);
  keepOffWindowItem =
      m.addAction(QStringLiteral("Keep Friend Off This Window"), this, &AppDelegate::toggleKeepOffWindow);
  keepOffAppItem =
      m.addAction(QStringLiteral("Keep Friend Off All Its Windows"), this, &AppDelegate::toggleKeepOffApp);
  m.addSeparator();
  timersMenu = new QMenu(QStringLiteral("Timers"), &m);
  m.addMenu(timersMenu);
  connect(timersMenu, &QMenu::aboutToShow, this, &AppDelegate::rebuildTimersMenu);
  rebuildTimersMenu();
  settingsItem = m.addAction(QStringLiteral("Settings\u2026"), this, &AppDelegate::showSettings);
  // StatusMenuKeys looks for shortcuts among the actions of the root menu only, so an item with a
  // key has to sit here and not in the Timers submenu.
  settingsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  updatesItem = m.addAction(updatesTitle(false), this, &AppDelegate::checkForUpdates);
  feedbackItem = m.addAction(QStringLiteral("Send Feedback\u2026"), this, &AppDelegate::sendFeedback);
  m.addSeparator();
  aboutItem = m.addAction(QStringLiteral("About Mossbit"), this, &AppDelegate::showAbout);
  quitItem = m.addAction(QStringLiteral("Quit Mossbit"), this, &AppDelegate::quit);
  quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Both keys answer while the menu or its Timers submenu is open; the menu
  // owns what answers them.
  (new StatusMenuKeys(m))->watch(*timersMenu);

  // A tray host that reads the menu before it ever opens sees the same flags.
  updatesItem->setEnabled(updates.controller().canCheckForUpdates());
  settingsItem->setEnabled(static_cast<bool>(showSettingsPanel));

  connect(&m, &QMenu::aboutToShow, this, &AppDelegate::menuAboutToShow);
  connect(&m, &QMenu::aboutToHide, this, &AppDelegate::menuAboutToHide);
}

void AppDelegate::menuNeedsUpdate() {
  const Defaults& d = settings.defaults();
  const QString name = menuName(d.stringValue("friendName"));

  showItem->setText(actionText(showTitle(name)));
  // The stored setting decides the check mark, whatever a click did to it. setChecked emits
  // toggled and not triggered, so this does not run toggleEnabled.
  showItem->setChecked(d.boolValue("enabled"));

  std::optional<std::string> away;
  // The title names a desktop only when he is marked as away and his home desktop is found;
  // otherwise it falls back to the plain "Bring Home" wording.
  if (pet && pet->spaces.awaySince) {
    if (const DisplayDesktops* home = pet->homeDesktop()) away = home->name(pet->spaces.homeSpace);
  }
  homeItem->setText(actionText(homeTitle(name, away)));

  // Kept until the next opening, so that the two keep-off commands act on the same window and app
  // that the titles named, even if the windows change while the menu is open.
  keepOffTarget = pet ? pet->keepOffTarget() : std::nullopt;
  // Without a target both items are hidden. Once the whole app is kept off, the single-window item
  // goes away and only the app item can let him back; an app without a bundle ID gets no app item.
  keepOffWindowItem->setVisible(keepOffTarget && !keepOffTarget->appKept);
  keepOffAppItem->setVisible(keepOffTarget && keepOffTarget->bundleID);
  if (keepOffTarget) {
    keepOffWindowItem->setText(
        actionText(keepOffWindowTitle(name, keepOffTarget->app, keepOffTarget->windowKept)));
    keepOffAppItem->setText(actionText(keepOffAppTitle(name, keepOffTarget->app, keepOffTarget->appKept)));
  }

  updatesItem->setText(actionText(updatesTitle(updates.waiting())));
  updatesItem->setEnabled(updates.controller().canCheckForUpdates());
  settingsItem->setEnabled(static_cast<bool>(showSettingsPanel));
}

void AppDelegate::menuAboutToShow() {
  menuNeedsUpdate();
  if (!pet) return;
  pet->menuOpened();
  // Some tray hosts show the menu themselves and never say that it closed:
  // once it has been off screen for a while he stops waiting.
  menuHiddenFor_ = 0;
  // Zero means that no guard is running. A second opening with no close in between reuses the
  // running guard and only restarts its count.
  if (menuGuard_ == 0) menuGuard_ = sys.runLoop->scheduleRepeating(1.0, 0.1, [this] { guardMenu(); });
}

void AppDelegate::menuAboutToHide() {
  // Stopping the guard first keeps it from reporting this same closing again later.
  if (menuGuard_ != 0) sys.runLoop->cancel(menuGuard_);
  menuGuard_ = 0;
  if (pet) pet->menuClosed();
}

// Counts ticks in a row with the menu off screen; one tick that finds it visible starts the count
// over. At the limit the guard cancels itself and reports the closing that menuAboutToHide would
// have reported.
void AppDelegate::guardMenu() {
  if (menu->isVisible()) {
    menuHiddenFor_ = 0;
    return;
  }
  menuHiddenFor_ += 1;
  if (menuHiddenFor_ < kMenuGuardSeconds) return;
  sys.runLoop->cancel(menuGuard_);
  menuGuard_ = 0;
  if (pet) pet->menuClosed();
}

void AppDelegate::toggleEnabled() {
  Defaults& d = settings.defaults();
  d.set("enabled", !d.boolValue("enabled"));
  if (settings.onChange) settings.onChange();
  // The key that refreshIcon compares includes this setting, so the portrait is redrawn here; if
  // onChange has already caused that, the call returns early.
  refreshIcon();
}

void AppDelegate::bringHome() {
  if (pet) pet->bringHome();
}

void AppDelegate::toggleKeepOffWindow() {
  if (!keepOffTarget || !pet) return;
  // The flag read at opening picks the direction, so the command does what its title said.
  if (keepOffTarget->windowKept) {
    pet->keepOff.keepOffOnce.erase(keepOffTarget->windowID);
    pet->log("let back on one window");
  } else {
    pet->keepOff.keepOffOnce.insert(keepOffTarget->windowID);
    pet->log("keep off one window");
  }
}

void AppDelegate::toggleKeepOffApp() {
  if (!keepOffTarget || !keepOffTarget->bundleID || !pet) return;
  // Passes the opposite of the state at opening: an app that was kept off is let back, and any
  // other becomes kept off.
  pet->toggleKeepOff(*keepOffTarget->bundleID, !keepOffTarget->appKept);
}

void AppDelegate::showSettings() {
  if (showSettingsPanel) showSettingsPanel(false);
}

void AppDelegate::checkForUpdates() { updates.controller().checkForUpdates(); }

void AppDelegate::quit() {
  if (terminate) terminate();
}

}  // namespace mossbit
