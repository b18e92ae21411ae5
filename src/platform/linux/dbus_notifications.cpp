/*
 * Sends notifications to the desktop's notification server over D-Bus and reports the ones the
 * user opens. Requests wait until the server has told its capabilities, because these decide how
 * the body is written; replies come back through the event loop, so posting does not block. The id
 * from each successful reply is kept with the request's identifier in a map and a queue, which
 * must change together, until the notification is opened, closed or pushed out by newer ones.
 */
#include "platform/linux/dbus_notifications.h"

#include <QStringList>
#include <QVariantMap>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

#include "platform/log.h"

namespace mossbit::native {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr std::size_t kRemembered = 64;  // notifications an action is still accepted for
}  // namespace

DBusNotifications::DBusNotifications(QDBusConnection bus, Log* log) : bus_(std::move(bus)), log_(log) {
  // Subscribing with the service name makes the bus deliver only what the
  // name's owner sends.
  bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
               SLOT(actionInvoked(uint, QString)));
  bus_.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
               SLOT(notificationClosed(uint, uint)));
}

DBusNotifications::~DBusNotifications() {
  bus_.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
  bus_.disconnect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

// A server that reads markup gets "a<b" as "a&lt;b"; another would show the escape itself, so it
// gets the text unchanged. Working through the source once keeps the & of an escape from being
// escaped again.
QString DBusNotifications::bodyFor(const std::string& body, bool serverReadsMarkup) {
  QString text = QString::fromStdString(body);
  if (!serverReadsMarkup) return text;
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'&') {
      out += QStringLiteral("&amp;");
    } else if (c == u'<') {
      out += QStringLiteral("&lt;");
    } else if (c == u'>') {
      out += QStringLiteral("&gt;");
    } else {
      out += c;
    }
  }
  return out;
}

void DBusNotifications::logOnce(const std::string& what, const std::string& line) {
  // The lookup creates a false entry for a new key, so the first line under each key passes and
  // later ones are dropped.
  if (!log_ || logged_[what]) return;
  logged_[what] = true;
  log_->write(line);
}

void DBusNotifications::post(const NotificationRequest& request) {
  if (!bus_.isConnected()) {
    logOnce("bus", "notifications: no session bus, nothing is shown");
    return;
  }
  // This asks whether the answer is known, not what it is: a server without markup also gets its
  // requests at once.
  if (bodyMarkup_) {
    send(request);
    return;
  }
  waiting_.push_back(request);
  askCapabilities();
}

void DBusNotifications::askCapabilities() {
  // Requests posted while the question is under way share its one answer.
  if (askingCapabilities_) return;
  askingCapabilities_ = true;
  auto msg = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
  // The watcher is a child of this object and the handler is tied to it too, so no reply reaches a
  // destroyed object.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(msg), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    askingCapabilities_ = false;
    QDBusPendingReply<QStringList> reply = *w;
    if (reply.isError()) {
      logOnce("server", "notifications: no notification server (" + reply.error().name().toStdString() +
                            "), nothing is shown");
      waiting_.clear();  // asked again at the next post, in case a server starts later
      return;
    }
    bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
    // Taken out before sending, so that the member is already empty and ready for new requests.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (const auto& r : waiting) send(r);
  });
}

void DBusNotifications::send(const NotificationRequest& request) {
  QVariantMap hints;
  if (request.defaultSound) {
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
  } else {
    hints.insert(QStringLiteral("suppress-sound"), true);
  }
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("mossbit"));
  // The arguments must match the Notify signature in order and type: the id 0 asks for a new
  // notification instead of replacing one, and the final -1 leaves the display time to the server.
  // The action key "default" is the one actionInvoked accepts.
  auto msg = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // The program's icon, by its name in the icon theme (installed with it).
  msg << QStringLiteral("Mossbit") << uint(0) << QStringLiteral("mossbit") << QString::fromStdString(request.title)
      << bodyFor(request.body, bodyMarkup_.value_or(false))
      << QStringList{QStringLiteral("default"), QStringLiteral("Open")} << hints << int(-1);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(msg), this);
  // Copied, because the request may be gone by the time the reply arrives.
  const std::string identifier = request.identifier;
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, identifier](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    QDBusPendingReply<uint> reply = *w;
    if (reply.isError()) {
      logOnce("notify", "notifications: the notification server refused a notification (" +
                            reply.error().name().toStdString() + ")");
      return;
    }
    const uint id = reply.value();
    // An id the server hands out again while it is still remembered must not enter the queue
    // twice; only its identifier is replaced. With 64 remembered, a new id drops the oldest.
    if (ours_.find(id) == ours_.end()) order_.push_back(id);
    ours_[id] = identifier;
    while (order_.size() > kRemembered) {
      ours_.erase(order_.front());
      order_.pop_front();
    }
  });
}

void DBusNotifications::actionInvoked(uint id, const QString& actionKey) {
  if (actionKey != QLatin1String("default")) return;
  // The signal also arrives for other programs' notifications, whose ids are not found here.
  auto it = ours_.find(id);
  if (it == ours_.end()) return;
  // Belt and braces over the subscription: the sender must own the server's name now.
  if (calledFromDBus()) {
    const auto owner = bus_.interface() ? bus_.interface()->serviceOwner(kService) : QDBusReply<QString>();
    if (!owner.isValid() || owner.value() != message().service()) return;
  }
  // Copied before the erase ends the iterator. The id is forgotten before the callback runs, so a
  // second action on it does nothing.
  const std::string identifier = it->second;
  ours_.erase(it);
  std::erase(order_, id);
  if (onOpened_) onOpened_(identifier);
}

void DBusNotifications::notificationClosed(uint id, uint /*reason*/) {
  // Closing is never opening; the id will not be acted on any more.
  if (ours_.erase(id)) std::erase(order_, id);
}

}  // namespace mossbit::native
