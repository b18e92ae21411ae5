#include "app/app_delegate.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>

#include "activities/activity_book.h"
#include "app/about_dialog.h"
#include "app/consent_dialog.h"
#include "app/status_menu_popper.h"
#include "app/url_opener.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/tray_colors.h"
#include "settings_window/settings_panel.h"
#include "timers/window/timers_panel.h"
#include "widgets/front_windows.h"

namespace mossbit {

namespace {
void showWarning(const QString& message, const QString& informative) {
  auto* box = new QMessageBox();
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(QStringLiteral("Mossbit"));
  box->setTextFormat(Qt::PlainText);
  box->setText(message);
  box->setInformativeText(informative);
  keepMessageInFront(box);
  // Not waited for: he keeps living while it is up.
  box->open();
}
}  // namespace

AppDelegate::AppDelegate(Facilities& sys, QObject* parent)
    : QObject(parent),
      sys(sys),
      settings(*sys.defaults, *sys.clock, sys.log),
      timerStore(*sys.defaults, *sys.clock, sys.log),
      // No updater shows windows of its own here, so there is nothing to
      // bring to the front for one.
      updates(sys.defaults, {}),
      menu(std::make_unique<QMenu>()),
      consent(std::make_unique<ConsentDialog>(settings.defaults())),
      openUrl([this](const QUrl& url, std::function<void(bool)> done) {
        openWithDesktop(url, this->sys.log, this, std::move(done));
      }),
      tellUnopened([](const QString& text) { showUnopened(text); }),
      terminate([] { QCoreApplication::exit(0); }),
      showSettingsPanel([this](bool welcome) { openSettings(welcome); }),
      alert(showWarning) {
  connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
  // A save that fails (a read-only folder, a full disk, a file size limit)
  // would otherwise lose the changes at the next start without a word.
  settings.defaults().onSaveFailed = [this](const Defaults::SaveFailure& f) {
    if (terminated_ || !alert) return;  // too late to be read
    if (this->sys.log) {
      this->sys.log->write("defaults: telling the user that the settings cannot be saved (" +
                           (f.folder.empty() ? std::string() : shortenedPath(f.folder) + ": ") + f.reason + ")");
    }
    const QString folder = QString::fromStdString(f.folder), reason = QString::fromStdString(f.reason);
    // A folder that cannot be used at all is not tried again until the next start.
    const QString where = f.triedAgain      ? QStringLiteral("Mossbit can't write to %1 (%2).").arg(folder, reason)
                          : f.folder.empty() ? QStringLiteral("Mossbit has no folder to keep its settings in (%1).").arg(reason)
                                             : QStringLiteral("Mossbit can't keep its settings in %1 (%2).").arg(folder, reason);
    const QString kept = QStringLiteral(" What you change now, timers included, is kept only until Mossbit quits");
    alert(QStringLiteral("Couldn't save the settings"),
          where + kept +
              (f.triedAgain ? QStringLiteral("; saving is tried again at every change.")
                            : QStringLiteral(", and nothing is saved until it starts with a folder it can use.")));
  };
  // Settings another instance (on another display) saved are applied as a
  // change made here is, once the save that took them in is over.
  settings.defaults().onTakenIn = [this] {
    if (applyTakenIn_ != 0) return;
    applyTakenIn_ = this->sys.runLoop->scheduleOnce(0, [this] {
      applyTakenIn_ = 0;
      if (settings.onChange) settings.onChange();
    });
  };
}

AppDelegate::~AppDelegate() {
  // Nothing installed here may call back into a delegate that is gone.
  settings.defaults().onSaveFailed = nullptr;
  settings.defaults().onTakenIn = nullptr;
  if (applyTakenIn_ != 0) sys.runLoop->cancel(applyTakenIn_);
  if (defaultsObserver_ != 0) settings.defaults().removeObserver(defaultsObserver_);
  if (timerTick != 0) sys.runLoop->cancel(timerTick);
  if (menuGuard_ != 0) sys.runLoop->cancel(menuGuard_);
  if (welcomeTimer_ != 0) sys.runLoop->cancel(welcomeTimer_);
  updates.onChange = nullptr;
  timerStore.onChange = nullptr;
  if (trayWatch_) sys.trayColors->setOnChange(nullptr);
  // The windows read the settings, the timers and the creature: they go first.
  settingsPanel.reset();
  timersPanel.reset();
  consent.reset();
  // The controller goes before the menu it pops up.
  pet.reset();
  statusItem.reset();
}

void AppDelegate::applicationDidFinishLaunching() {
  if (launched_) return;
  launched_ = true;
  Defaults& defaults = settings.defaults();

  // No taskbar entry: the program has no main window, his panels stay out of
  // the window manager's lists, and closing Settings or Timers never quits.
  QApplication::setQuitOnLastWindowClosed(false);

  // First run: read before anything below writes to the defaults.
  if (defaults.firstRun()) {
    if (sys.log) sys.log->write("first run: no stored settings yet");
    welcomeTimer_ = sys.runLoop->scheduleOnce(2.0, [this] {
      welcomeTimer_ = 0;
      if (showSettingsPanel) showSettingsPanel(true);
    });
  }

  // Nowhere to save: the user hears of it now, not at his first change
  // (and so knows why the welcome comes again at every start).
  defaults.tellIfNothingIsSaved();

  // The update link.
  updates.onChange = [this] { refreshIcon(); };
  updates.controller().clearFeedURLFromUserDefaults();

  buildMenu();

  statusItem = std::make_unique<QSystemTrayIcon>();
  watchTrayColors();
  refreshIcon();
  statusItem->setContextMenu(menu.get());
  // A click on the icon opens the menu too, as a right click does.
  connect(statusItem.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::Trigger && !menu->isVisible()) menu->popup(QCursor::pos());
  });
  statusItem->show();
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    sys.log->write("no system tray yet: the menu opens when he is right-clicked");
  }

  popper_ = std::make_unique<StatusMenuPopper>(*menu, pointsToToolkit);
  pet = std::make_unique<PetController>(sys, settings, timerStore, popper_.get(), activityBook());
  if (censusLogPeriod) pet->censusLogPeriod = *censusLogPeriod;
  pet->start();

  wireTimers();

  defaultsObserver_ = defaults.addObserver([this] { refreshIcon(); });
  keepTimerTitlesTicking();
}

void AppDelegate::applicationWillTerminate() {
  if (terminated_) return;
  terminated_ = true;
  releaseShakers();
  // Another program may have replaced the file since the last save (a
  // template without his timers, say): what it lacks of his is written back
  // now, not lost with the process.
  settings.defaults().takeInOutsideChanges();
  settings.defaults().flush();
}

}  // namespace mossbit
