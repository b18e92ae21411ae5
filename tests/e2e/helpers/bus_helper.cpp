// Stands in for the system services that report a locked screen, a running
// screensaver or a sleeping machine, so that the end-to-end tests can report
// them on private buses:
//
//   mossbit-e2e-bus screensaver   owns org.freedesktop.ScreenSaver on the session bus
//   mossbit-e2e-bus login1        owns org.freedesktop.login1 on the system bus
//   mossbit-e2e-bus login1-user   the same, but no session is found by process:
//                                 only the user's Display session answers
//
// It prints "ready" once it owns its name, then reads commands from stdin,
// one a line, and answers "ok" to each:
//   active 0|1     screensaver: ActiveChanged; login1: the session's Active property
//   locked 0|1     login1: the session's LockedHint property
//   sleep 0|1      login1: PrepareForSleep
//   quit

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTextStream>

#include <unistd.h>

#include <cstdio>
#include <map>

namespace {

// Plays one of two D-Bus services from a single Qt event loop. main chooses the bus, registers one
// Service on the paths of that mode and only then claims the well-known name. From there a
// notifier on stdin turns command lines into calls on the Service, which send signals, while
// handleMessage answers method calls from clients. Properties and the screensaver state are stored
// before their signal goes out, so a client that asks and one that listens get the same value.
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
const QString kSessionIface = QStringLiteral("org.freedesktop.login1.Session");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManagerIface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSaverIface = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kUserPath = QStringLiteral("/org/freedesktop/login1/user/_1000");
const QString kUserIface = QStringLiteral("org.freedesktop.login1.User");

// Answers every call on the paths it is registered for.
class Service : public QDBusVirtualObject {
 public:
  Service(QDBusConnection bus, bool login1, bool byUserOnly)
      : bus_(bus), login1_(login1), byUserOnly_(byUserOnly) {}

  QString introspect(const QString&) const override { return QString(); }

  // Each branch fills in reply, refusals included, so a caller gets an answer at once instead of
  // waiting for a timeout. A call that names no interface matches no branch and ends as
  // UnknownMethod.
  bool handleMessage(const QDBusMessage& msg, const QDBusConnection& connection) override {
    const QString iface = msg.interface(), member = msg.member(), path = msg.path();
    QDBusMessage reply;
    if (login1_ && path == kManagerPath && iface == kManagerIface &&
        (member == "GetSession" || member == "GetSessionByPID")) {
      // Refusing both lookups leaves a client only the way through GetUser and the user's Display
      // property.
      if (byUserOnly_) {
        reply = msg.createErrorReply("org.freedesktop.login1.NoSessionForPID", "not in a session");
      } else {
        reply = msg.createReply(QVariant::fromValue(QDBusObjectPath(kSessionPath)));
      }
    } else if (login1_ && path == kManagerPath && iface == kManagerIface && member == "GetUser") {
      // The uid argument is not looked at: any uid leads to the same user object.
      reply = msg.createReply(QVariant::fromValue(QDBusObjectPath(kUserPath)));
    } else if (login1_ && path == kUserPath && iface == kProps && member == "Get" &&
               msg.arguments().value(1).toString() == "Display") {
      // Display is a structure of session id and object path, built by hand so that no custom type
      // has to be registered with Qt.
      QDBusArgument display;
      display.beginStructure();
      display << QStringLiteral("c1") << QDBusObjectPath(kSessionPath);
      display.endStructure();
      // Properties.Get returns a variant, so the value needs the QDBusVariant around it; without
      // it the reply would have the bare structure's signature.
      reply = msg.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(display))));
    } else if (login1_ && path == kSessionPath && iface == kProps && member == "Get") {
      // Argument 0 is the interface, which is not compared; argument 1 is the property. A missing
      // argument becomes an empty name and gets UnknownProperty.
      const QString name = msg.arguments().value(1).toString();
      // Checked first because operator[] on the map would insert an empty entry for an unknown
      // name, which GetAll would then include.
      if (!sessionProps_.count(name)) {
        reply = msg.createErrorReply("org.freedesktop.DBus.Error.UnknownProperty", name);
      } else {
        reply = msg.createReply(QVariant::fromValue(QDBusVariant(sessionProps_[name])));
      }
    } else if (login1_ && path == kSessionPath && iface == kProps && member == "GetAll") {
      QVariantMap all;
      for (const auto& [k, v] : sessionProps_) all.insert(k, v);
      reply = msg.createReply(QVariant::fromValue(all));
    } else if (!login1_ && iface == kSaverIface && member == "GetActive") {
      // The path is not compared, so both registered screensaver paths give the same answer.
      reply = msg.createReply(QVariant(saverActive_));
    } else {
      reply = msg.createErrorReply("org.freedesktop.DBus.Error.UnknownMethod", member);
    }
    connection.send(reply);
    // True tells Qt that the message has been dealt with, so it sends no error of its own.
    return true;
  }

  // Stores first, so a client that reads back on the signal finds the new value. The signal goes
  // out even when nothing changed. "locked 1" sends {LockedHint: true} with an empty list of
  // invalidated names, since the value itself is carried.
  void setSessionProperty(const QString& name, bool value) {
    sessionProps_[name] = value;
    QDBusMessage sig = QDBusMessage::createSignal(kSessionPath, kProps, "PropertiesChanged");
    sig << kSessionIface << QVariantMap{{name, value}} << QStringList();
    bus_.send(sig);
  }
  // Keeps no state: a client that subscribes after the signal cannot ask for it.
  void prepareForSleep(bool sleeping) {
    QDBusMessage sig = QDBusMessage::createSignal(kManagerPath, kManagerIface, "PrepareForSleep");
    sig << sleeping;
    bus_.send(sig);
  }
  // Signals from both paths, so a client is reached whichever one it watches; one that watches
  // both hears each change twice.
  void setSaverActive(bool active) {
    saverActive_ = active;
    for (const QString& p : {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")}) {
      QDBusMessage sig = QDBusMessage::createSignal(p, kSaverIface, "ActiveChanged");
      sig << active;
      bus_.send(sig);
    }
  }

 private:
  QDBusConnection bus_;
  bool login1_;
  bool byUserOnly_;
  bool saverActive_ = false;
  // Starts as an active, unlocked session. Id has to agree with the "c1" in kSessionPath and in
  // the Display reply.
  std::map<QString, QVariant> sessionProps_{{"LockedHint", false}, {"Active", true}, {"Id", QString("c1")}};
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const bool byUserOnly = mode == "login1-user";
  const bool login1 = mode == "login1" || byUserOnly;
  if (!login1 && mode != "screensaver") {
    std::fprintf(stderr, "usage: mossbit-e2e-bus screensaver|login1|login1-user\n");
    return 2;
  }
  QDBusConnection bus = login1 ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    std::fprintf(stderr, "no bus: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  Service service(bus, login1, byUserOnly);
  if (login1) {
    // SingleNode covers just the exact path, so the session and user objects need registrations of
    // their own although they lie below the manager's path.
    bus.registerVirtualObject(kManagerPath, &service, QDBusConnection::SingleNode);
    bus.registerVirtualObject(kSessionPath, &service, QDBusConnection::SingleNode);
    bus.registerVirtualObject(kUserPath, &service, QDBusConnection::SingleNode);
  } else {
    bus.registerVirtualObject("/org/freedesktop/ScreenSaver", &service, QDBusConnection::SingleNode);
    bus.registerVirtualObject("/ScreenSaver", &service, QDBusConnection::SingleNode);
  }
  const QString name = login1 ? "org.freedesktop.login1" : "org.freedesktop.ScreenSaver";
  // Claimed after the objects are registered, so a client that sees the name appear finds them
  // there. Fails when another process already owns the name.
  if (!bus.registerService(name)) {
    std::fprintf(stderr, "could not own %s\n", qPrintable(name));
    return 1;
  }
  std::printf("ready\n");
  // Stdout into a pipe is block-buffered; without the flush the test would wait for a line still
  // held here.
  std::fflush(stdout);

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QString pending;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buf[256];
    // One read per activation, so it does not block; the notifier fires again while bytes remain.
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    // End of input quits too, so the helper does not outlive a test that closes the pipe.
    if (n <= 0) {
      app.quit();
      return;
    }
    // A read can end inside a line: "active 1\nloc" runs the first command and keeps "loc" for the
    // next read.
    pending += QString::fromLatin1(buf, static_cast<int>(n));
    int nl;
    while ((nl = pending.indexOf('\n')) >= 0) {
      const QStringList words = pending.left(nl).split(' ', Qt::SkipEmptyParts);
      pending.remove(0, nl + 1);
      // A blank line gets no answer, and words[0] below needs at least one word.
      if (words.isEmpty()) continue;
      // Anything but "1" counts as off, a missing argument included.
      const bool on = words.value(1) == "1";
      // Leaves without an answer and drops any lines after it.
      if (words[0] == "quit") {
        app.quit();
        return;
      } else if (words[0] == "active" && login1) {
        service.setSessionProperty("Active", on);
      } else if (words[0] == "active") {
        service.setSaverActive(on);
      } else if (words[0] == "locked" && login1) {
        service.setSessionProperty("LockedHint", on);
      } else if (words[0] == "sleep" && login1) {
        service.prepareForSleep(on);
      } else {
        std::printf("unknown\n");
        std::fflush(stdout);
        continue;
      }
      // Says that the signal was handed to the connection, not that a client has received it.
      std::printf("ok\n");
      std::fflush(stdout);
    }
  });
  return app.exec();
}
