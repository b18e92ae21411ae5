/*
 * Turns screensaver, login session, machine sleep and display power changes into SystemEvent calls
 * to one observer. The first observe() starts the sources: D-Bus signals on the session and system
 * buses, and a timer that polls the X server. Signals and replies to queries end in the same
 * setters, which keep the last known state and emit an event when it changes, so a fact reported
 * twice is told once. Queries are asynchronous and do not hold up the event loop. A source that is
 * not there is logged, if there is a log, and the others carry on.
 */
#include "platform/linux/session_events.h"

#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>

#include <xcb/dpms.h>

#include <unistd.h>

#include <cstdlib>

#include "platform/linux/dbus_values.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_reply.h"
#include "platform/log.h"

namespace mossbit::native {

namespace {
const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
// A poll reads the answer to the query sent one tick earlier, so a change of display power can
// take up to about two ticks, 6 s, to be noticed.
constexpr int kDpmsEveryMs = 3000;

}  // namespace

SessionEvents::SessionEvents(Log* log, X11Connection* x11) : log_(log), x11_(x11) {}

SessionEvents::~SessionEvents() = default;

void SessionEvents::observe(std::function<void(SystemEvent)> fn) {
  // Stored before start(), so the sources have someone to tell. A later call just replaces the
  // observer: nothing is started again and the current state is not repeated to the new one.
  observer_ = std::move(fn);
  if (!started_) {
    started_ = true;
    start();
  }
}

void SessionEvents::emitEvent(SystemEvent e) {
  if (observer_) observer_(e);
}

void SessionEvents::start() {
  startScreensaver();
  startLogin();
  if (x11_) {
    // The reply belongs to the connection's extension cache and must not be freed.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x11_->connection(), &xcb_dpms_id);
    if (ext && ext->present) {
      dpmsTimer_ = new QTimer(this);
      dpmsTimer_->setTimerType(Qt::CoarseTimer);
      connect(dpmsTimer_, &QTimer::timeout, this, [this] { pollDisplayPower(); });
      dpmsTimer_->start(kDpmsEveryMs);
      // Sends the first query now, so that the first timer tick already has an answer to look for.
      pollDisplayPower();
    } else if (log_) {
      log_->write("system events: the X server has no display power management; display sleep is not watched");
    }
  }
}

// ---- screensaver (session bus) ----

void SessionEvents::startScreensaver() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    if (log_) log_->write("system events: no session bus; the screensaver is not watched");
    return;
  }
  // With the service name given, only its owner's signals are delivered.
  bus.connect(kSaver, kSaverPath, kSaver, QStringLiteral("ActiveChanged"), this, SLOT(screensaverChanged(bool)));
  // A screensaver that goes away (or crashes) while active no longer hides him;
  // one that comes later is asked for its state.
  auto* watcher = new QDBusServiceWatcher(kSaver, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& newOwner) {
            // Reset before asking, so when one screensaver replaces another, the old one's active
            // state does not linger. The new owner's answer then sets it again if it is active.
            setSaver(false);
            if (!newOwner.isEmpty()) readScreensaver();
          });
  // Asked after the signal is connected, so a change in between is not lost; this finds a
  // screensaver that was active before the program started.
  readScreensaver();
}

void SessionEvents::readScreensaver() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  auto call = QDBusMessage::createMethodCall(kSaver, kSaverPath, kSaver, QStringLiteral("GetActive"));
  // As a child of this object the watcher dies with it, so the reply handler cannot run on a
  // destroyed object. The same holds for the other pending calls here. The call gives up after
  // 5000 ms.
  auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
  connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    QDBusPendingReply<bool> reply = *w;
    if (reply.isError()) {
      // Said once, though the question is asked again whenever a new owner appears. An error
      // leaves saver_ as it was.
      if (log_ && !saverMissingLogged_) {
        log_->write("system events: no screensaver service (" + reply.error().name().toStdString() +
                    "); watching for one to start");
      }
      saverMissingLogged_ = true;
      return;
    }
    setSaver(reply.value());
  });
}

void SessionEvents::screensaverChanged(bool active) { setSaver(active); }

void SessionEvents::setSaver(bool v) {
  // The signal and the reply to GetActive may both report the same state; the second one stops
  // here.
  if (v == saver_) return;
  saver_ = v;
  emitEvent(v ? SystemEvent::screensaverStarted : SystemEvent::screensaverStopped);
}

// ---- logind (system bus) ----

void SessionEvents::startLogin() {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    if (log_) log_->write("system events: no system bus; lock, session switch and sleep are not watched");
    return;
  }
  // Connected before the session lookup and independent of it, so sleep is still watched when no
  // session is found. The signal carries true before sleep and false after waking.
  bus.connect(kLogin, kLoginPath, kManager, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));

  // Our own session: the one named by the environment, else the one of our process.
  QDBusMessage call;
  const char* id = std::getenv("XDG_SESSION_ID");
  // An empty variable counts as unset.
  if (id && *id) {
    call = QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, QStringLiteral("GetSession"));
    call << QString::fromLocal8Bit(id);
  } else {
    call = QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, QStringLiteral("GetSessionByPID"));
    // The method takes an unsigned 32-bit process id, and the D-Bus signature follows the C++
    // type, hence the cast.
    call << static_cast<uint>(::getpid());
  }
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    QDBusPendingReply<QDBusObjectPath> reply = *w;
    if (reply.isError()) {
      // Started outside the session (a user service, say): the user's graphical session.
      findDisplaySession(reply.error().name());
      return;
    }
    watchSession(reply.value().path());
  });
}

// Asks logind for the user's object, then reads that object's Display property. firstError is
// carried along so that the log names the failure of the first lookup, not of this fallback.
void SessionEvents::findDisplaySession(const QString& firstError) {
  auto call = QDBusMessage::createMethodCall(kLogin, kLoginPath, kManager, QStringLiteral("GetUser"));
  call << static_cast<uint>(::getuid());
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, 5000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, firstError](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    QDBusPendingReply<QDBusObjectPath> user = *w;
    auto giveUp = [this, firstError] {
      if (log_) {
        log_->write("system events: no login session found (" + firstError.toStdString() +
                    "); lock and session switch are not watched");
      }
    };
    if (user.isError()) return giveUp();
    auto get = QDBusMessage::createMethodCall(kLogin, user.value().path(), kProps, QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.login1.User") << QStringLiteral("Display");
    auto* next = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(get, 5000), this);
    connect(next, &QDBusPendingCallWatcher::finished, this, [this, giveUp](QDBusPendingCallWatcher* w2) {
      w2->deleteLater();
      QDBusPendingReply<QDBusVariant> display = *w2;
      if (display.isError()) return giveUp();
      // Display is a (session id, object path) pair; "/" when the user has none.
      const QDBusArgument arg = display.value().variant().value<QDBusArgument>();
      QString id;
      QDBusObjectPath path;
      arg.beginStructure();
      arg >> id >> path;
      arg.endStructure();
      if (path.path().isEmpty() || path.path() == QLatin1String("/")) return giveUp();
      watchSession(path.path());
    });
  });
}

void SessionEvents::watchSession(const QString& path) {
  sessionPath_ = path;
  // Subscribed before the first read, so a change between the two is not missed; a value seen by
  // both ways is dropped by the setters.
  QDBusConnection::systemBus().connect(kLogin, path, kProps, QStringLiteral("PropertiesChanged"), this,
                                       SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
  readSessionProperties();
}

void SessionEvents::readSessionProperties() {
  auto call = QDBusMessage::createMethodCall(kLogin, sessionPath_, kProps, QStringLiteral("GetAll"));
  call << kSession;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, 5000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    QDBusPendingReply<QVariantMap> reply = *w;
    if (reply.isError()) {
      if (log_) log_->write("system events: the login session's state could not be read (" +
                            reply.error().name().toStdString() + ")");
      return;
    }
    // The full set goes through the signal's handler. The empty invalidated list keeps it from
    // asking for another read.
    sessionPropertiesChanged(kSession, reply.value(), {});
  });
}

void SessionEvents::sessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                             const QStringList& invalidated) {
  // The signal is sent for any interface of the object, and other interfaces may use the same
  // property names.
  if (interface != kSession) return;
  // The contains test keeps a property that is absent from this message from being taken as a
  // value: a message with just Active in it leaves the lock state alone.
  if (auto v = dbusBool(changed.value(QStringLiteral("LockedHint"))); v && changed.contains("LockedHint")) {
    setLocked(*v);
  }
  if (auto v = dbusBool(changed.value(QStringLiteral("Active"))); v && changed.contains("Active")) {
    setActive(*v);
  }
  // Invalidated properties come by name without their new value, so the state has to be read
  // again.
  if (invalidated.contains(QStringLiteral("LockedHint")) || invalidated.contains(QStringLiteral("Active"))) {
    readSessionProperties();
  }
}

void SessionEvents::setLocked(bool v) {
  if (v == locked_) return;
  locked_ = v;
  emitEvent(v ? SystemEvent::screenLocked : SystemEvent::screenUnlocked);
}

void SessionEvents::setActive(bool v) {
  if (v == active_) return;
  active_ = v;
  emitEvent(v ? SystemEvent::sessionBecameActive : SystemEvent::sessionResignedActive);
}

// Passes the display's last state on unchanged; pollDisplayPower() does the same with the
// machine's.
void SessionEvents::prepareForSleep(bool sleeping) { setAsleep(sleeping, displayOff_); }

// ---- display power ----

void SessionEvents::pollDisplayPower() {
  if (!x11_) return;
  xcb_connection_t* c = x11_->connection();
  // At most one query is outstanding. While its answer is missing, the tick ends here and no
  // further query is sent.
  if (dpmsPending_) {
    const auto answer = pollAnswer(c, dpmsSequence_);
    if (!answer) return;  // next time
    dpmsPending_ = false;
    // Without a reply in the answer the last state stands, and a new query still goes out below.
    if (answer->reply) {
      const auto* info = static_cast<const xcb_dpms_info_reply_t*>(answer->reply.get());
      // The power level counts only while power management is enabled; standby, suspend and off
      // then all count as the display being off.
      setAsleep(machineSleeping_, info->state && info->power_level != XCB_DPMS_DPMS_MODE_ON);
    }
  }
  dpmsSequence_ = xcb_dpms_info(c).sequence;
  dpmsPending_ = true;
  // xcb buffers requests; without the flush the query could stay in the buffer and the next tick
  // would find no answer.
  xcb_flush(c);
}

void SessionEvents::setAsleep(bool machine, bool display) {
  // Taken before the fields are written, since displayAsleep() is asked again afterwards and only
  // a difference between the two answers is an event.
  const bool before = displayAsleep();
  machineSleeping_ = machine;
  displayOff_ = display;
  const bool after = displayAsleep();
  if (before != after) emitEvent(after ? SystemEvent::displaySlept : SystemEvent::displayWoke);
}

}  // namespace mossbit::native
