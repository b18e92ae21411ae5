#pragma once
// Why nobody can see him, from the session's services: logind (our own
// session's LockedHint and Active, the machine's PrepareForSleep) on the
// system bus, the screensaver's ActiveChanged on the session bus, and the
// display's power state (DPMS), read every few seconds without waiting.
//
// Signals are subscribed with the service's name, so that the bus delivers
// only what that name's owner sends. The state is read once at start too.
// A missing bus or service is logged once and the others carry on.

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

#include "platform/system_events.h"

class QTimer;

namespace mossbit {
class Log;
}

namespace mossbit::native {

class X11Connection;

class SessionEvents : public QObject, public SystemEvents {
  Q_OBJECT
 public:
  SessionEvents(Log* log, X11Connection* x11);
  ~SessionEvents() override;
  void observe(std::function<void(SystemEvent)> fn) override;

  // The state as last learnt (for tests and the log).
  bool locked() const { return locked_; }
  bool sessionActive() const { return active_; }
  bool screensaverActive() const { return saver_; }
  bool displayAsleep() const { return machineSleeping_ || displayOff_; }

 private slots:
  void screensaverChanged(bool active);
  void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                const QStringList& invalidated);
  void prepareForSleep(bool sleeping);

 private:
  void start();
  void startScreensaver();
  void readScreensaver();
  void startLogin();
  void findDisplaySession(const QString& firstError);
  void watchSession(const QString& path);
  void readSessionProperties();
  void pollDisplayPower();
  void setLocked(bool v);
  void setActive(bool v);
  void setSaver(bool v);
  void setAsleep(bool machine, bool display);
  void emitEvent(SystemEvent e);

  Log* log_;
  X11Connection* x11_;
  std::function<void(SystemEvent)> observer_;
  bool started_ = false;
  QString sessionPath_;
  bool locked_ = false;
  bool active_ = true;
  bool saver_ = false;
  bool saverMissingLogged_ = false;
  bool machineSleeping_ = false;
  bool displayOff_ = false;
  QTimer* dpmsTimer_ = nullptr;
  bool dpmsPending_ = false;
  unsigned dpmsSequence_ = 0;
};

}  // namespace mossbit::native
