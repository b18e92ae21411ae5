#pragma once
// The program's shell: it wires the long-lived objects together at launch
// (the updates link, the status menu, the tray icon, the creature and the
// timers), owns them for the life of the process, carries out the menu's
// commands, and puts things back at the end.
//
//   QApplication app(argc, argv);
//   Facilities& sys = ...;                  // the real desktop
//   AppDelegate delegate(platform);
//   delegate.applicationDidFinishLaunching();
//   return app.exec();                        // Quit ends with status 0
//
// Everything runs on the main thread.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/updates.h"
#include "creature/pet_controller.h"
#include "platform/defaults.h"
#include "platform/run_loop.h"
#include "settings/settings.h"
#include "timers/timer_store.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace mossbit {

class AboutDialog;
class ConsentDialog;
class SettingsPanel;
class StatusMenuPopper;
class TimersPanel;

class AppDelegate : public QObject {
  Q_OBJECT

 public:
  // Makes the settings object and the timer store over `platform`'s defaults.
  explicit AppDelegate(Facilities& sys, QObject* parent = nullptr);
  ~AppDelegate() override;
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  // ---- start and end (app_delegate.cpp) ----
  // The launch sequence; runs once.
  void applicationDidFinishLaunching();
  // Puts back windows being shaken and saves the defaults; runs once, also
  // when the application quits for another reason (a signal, the session).
  void applicationWillTerminate();

  // ---- tray icon (status_icon.cpp) ----
  // The key of everything the icon shows; the icon is drawn again only when it changes.
  std::string currentIconKey() const;
  void refreshIcon();
  // `image` with the update dot at its top right, a transparent ring around it.
  static QImage badged(const QImage& image);
  // The plain icon is a template image, which takes the colour of the bar
  // it sits in: the tray's own foreground (sys.trayColors), else light or
  // dark against the tray's colour around the icon, else by the desktop's
  // theme (themeIconColor of the application palette).
  QColor plainIconColor() const;

  // ---- status menu and commands (status_menu.cpp) ----
  void buildMenu();
  // Titles, checks and hidden flags, rewritten just before the menu opens.
  void menuNeedsUpdate();
  void toggleEnabled();
  void bringHome();
  void toggleKeepOffWindow();
  void toggleKeepOffApp();
  void showSettings();
  // The Timers window, made on first use ("New Timer…" and the running
  // timers in the Timers submenu).
  void showTimers();
  void checkForUpdates();
  void quit();

  // ---- the Settings window (settings_link.cpp) ----
  // The window, made on first use and kept.
  SettingsPanel& settingsWindow();
  // Shows it: with the welcome on the Appearance pane, or as it was left.
  void openSettings(bool welcome);

  // ---- About and feedback (about.cpp) ----
  void showAbout();
  void sendFeedback();
  // Opens `url`; when nothing opens it, a log line and tellUnopened(`failure`).
  void openOrTell(const QUrl& url, const QString& failure);

  // ---- timers: the submenu, the store's and the notifications' callbacks
  //      and the window shakers (timers_link.cpp) ----
  void rebuildTimersMenu();
  void refreshTimerTitles();
  // The running timers' titles count down once a second; with no timer
  // there is nothing to count and the tick sleeps.
  void keepTimerTitlesTicking();

  // ---- consent to move other applications' windows (consent_dialog.cpp
  //      asks; every window that offers "Allow…" calls this) ----
  void requestAccessibility(QWidget* over = nullptr);

  // The objects the shell owns, in the order they come to life.
  Facilities& sys;
  Settings settings;
  TimerStore timerStore;
  Updates updates;
  std::unique_ptr<QMenu> menu;              // also his context menu
  std::unique_ptr<QSystemTrayIcon> statusItem;
  std::unique_ptr<PetController> pet;
  std::unique_ptr<SettingsPanel> settingsPanel;  // made on first use
  std::unique_ptr<TimersPanel> timersPanel;      // made on first use
  std::unique_ptr<ConsentDialog> consent;
  QAction* showItem = nullptr;
  QAction* homeItem = nullptr;
  QAction* keepOffWindowItem = nullptr;
  QAction* keepOffAppItem = nullptr;
  QAction* settingsItem = nullptr;
  QAction* updatesItem = nullptr;
  QAction* feedbackItem = nullptr;
  QAction* aboutItem = nullptr;
  QAction* quitItem = nullptr;
  QMenu* timersMenu = nullptr;
  std::optional<PetController::KeepOffTarget> keepOffTarget;
  TimerId timerTick = 0;
  std::string iconKey;
  QImage iconImage;         // the picture last given to the tray icon
  QString iconDescription;  // its accessible name, also the tool tip

  // Hooks with the desktop's defaults; tests replace them.
  // The desktop's URL handler (openWithDesktop): opens an address and says,
  // once it knows, whether anything opened it.
  std::function<void(const QUrl& url, std::function<void(bool opened)> done)> openUrl;
  // Tells the user that an address could not be opened; `text` holds the
  // address to copy. A message box whose text can be selected.
  std::function<void(const QString& text)> tellUnopened;
  std::function<void()> terminate;            // asks the application to quit (status 0)
  // Shows the Settings window (with the welcome when true): openSettings
  // unless a test replaces it; without one the menu item is disabled.
  std::function<void(bool welcome)> showSettingsPanel;
  // The desktop's screen points as the toolkit's coordinates, where his
  // context menu opens; set by the composition root before launching (none:
  // the points as they are).
  std::function<Point(Point)> pointsToToolkit;

  // Shows a warning that waits for no one (a message and an informative
  // text): a non-modal alert unless a test replaces it. A failed save of the
  // settings uses it, once until a save succeeds again.
  std::function<void(const QString& message, const QString& informative)> alert;

  // Seconds between the creature's census log lines (the command line's
  // --census-period); unset keeps his own period. Read at launch.
  std::optional<double> censusLogPeriod;

  // Seconds a menu may stay "open" without being on screen before he stops
  // waiting for the tray host to report it closed.
  static constexpr double kMenuGuardSeconds = 10;

 private:
  void menuAboutToShow();
  void menuAboutToHide();
  void guardMenu();
  void wireTimers();
  void releaseShakers();
  // Redraws the icon when the tray's colours or the desktop's theme change.
  void watchTrayColors();

  std::unique_ptr<StatusMenuPopper> popper_;
  std::unique_ptr<AboutDialog> about_;
  std::unique_ptr<QObject> trayWatch_;  // the desktop's theme, watched
  Defaults::ObserverId defaultsObserver_ = 0;
  TimerId menuGuard_ = 0;
  TimerId welcomeTimer_ = 0;
  TimerId applyTakenIn_ = 0;  // re-applies settings another instance saved
  double menuHiddenFor_ = 0;
  bool launched_ = false;
  bool terminated_ = false;
};

}  // namespace mossbit
