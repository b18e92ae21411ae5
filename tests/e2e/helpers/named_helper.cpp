// The whole program as build/mossbit runs it, with ways in for the
// end-to-end tests: a line "name TEXT" on standard input stores TEXT as his
// name through the settings, as the Settings window's name field does; a
// line "timer MINUTES" starts a quick timer, as the menu's quick timers do,
// and "stop" stops a ringing alarm as the menu's Stop Alarm item does;
// "settings", "timers" and "about" open those windows as the menu does,
// "welcome" the Settings window as the first run does, "allow" asks the
// question of "Allow…" in the Settings window, over it; "keep-off ID" and
// "let-on ID" add and remove an application of the kept-off list, as the
// Windows & Dock pane does, and "add-app-menu" opens that pane's "Add App"
// menu (with the Settings window open); "unopened
// TEXT" and "warn TEXT" show his two kinds of message; "target" prints
// "target: none" or "target: OWNER" (what the keep-off items of his menu
// would act on) and "standing: window" or "standing: no window" to stdout.
// Takes mossbit's options.
//
//   mossbit-e2e-named --log-stderr --seed 5
//   name Pip
//   timer 5

#include <unistd.h>

#include <QCoreApplication>
#include <QMenu>
#include <QPoint>
#include <QToolButton>
#include <QSocketNotifier>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "app/launch.h"
#include "platform/facilities.h"
#include "settings_window/settings_panel.h"
#include "settings_window/windows_pane.h"
#include "timers/quick_timer.h"

int main(int argc, char** argv) {
  return mossbit::runMossbit(argc, argv, [](mossbit::AppDelegate& delegate) {
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
    auto pending = std::make_shared<std::string>();
    QObject::connect(input, &QSocketNotifier::activated, [input, pending, &delegate] {
      char buf[256];
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n <= 0) {  // the test has gone
        input->setEnabled(false);
        return;
      }
      pending->append(buf, static_cast<std::size_t>(n));
      for (auto nl = pending->find('\n'); nl != std::string::npos; nl = pending->find('\n')) {
        const std::string line = pending->substr(0, nl);
        pending->erase(0, nl + 1);
        if (line.rfind("name ", 0) == 0) delegate.settings.setFriendName(line.substr(5));
        if (line.rfind("timer ", 0) == 0) {
          startQuickTimer(std::strtod(line.c_str() + 6, nullptr), delegate.timerStore, nullptr, *delegate.sys.random);
        }
        if (line == "stop" && delegate.pet) delegate.pet->stopAlarm("menu");
        if (line == "settings") delegate.openSettings(false);
        if (line == "welcome") delegate.openSettings(true);
        if (line == "timers") delegate.showTimers();
        if (line == "about") delegate.showAbout();
        // "Allow…" beside "Moving windows" in the Settings window: its question, over that window.
        if (line == "allow" && delegate.settingsPanel) delegate.requestAccessibility(delegate.settingsPanel.get());
        if (line == "show") delegate.toggleEnabled();  // the menu's "Show Friend"
        if (line.rfind("keep-off ", 0) == 0) delegate.settings.setKeepOff(line.substr(9), true);
        if (line.rfind("let-on ", 0) == 0) delegate.settings.setKeepOff(line.substr(7), false);
        if (line == "add-app-menu" && delegate.settingsPanel) {
          auto* pane = static_cast<mossbit::WindowsPane*>(delegate.settingsPanel->view().pane(mossbit::SettingsPane::windows));
          pane->addMenu->popup(pane->addApp->mapToGlobal(QPoint(0, pane->addApp->height())));
        }
        if (line.rfind("unopened ", 0) == 0) delegate.tellUnopened(QString::fromStdString(line.substr(9)));
        if (line.rfind("warn ", 0) == 0) delegate.alert(QString::fromStdString(line.substr(5)), QString());
        if (line == "target" && delegate.pet) {
          const auto target = delegate.pet->keepOffTarget();
          const auto& standing = delegate.pet->ground.standing;
          const bool onWindow = standing && standing->kind == mossbit::geo::Platform::Kind::window;
          std::printf("standing: %s\ntarget: %s\n", onWindow ? "window" : "no window",
                      target ? target->app.c_str() : "none");
          std::fflush(stdout);
        }
      }
    });
  });
}
