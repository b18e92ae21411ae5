#pragma once
// Notifications through the desktop's notification server
// (org.freedesktop.Notifications on the session bus).
//
// Each notification carries a "default" action. The server answers Notify
// with its own id, which is kept with our identifier; only ActionInvoked for
// one of those ids, sent by the current owner of the server's name, counts as
// opening. A closed notification (expired or dismissed) opens nothing.

#include <QObject>
#include <QString>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusContext>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/notifications.h"

namespace mossbit {
class Log;
}

namespace mossbit::native {

class DBusNotifications : public QObject, protected QDBusContext, public Notifications {
  Q_OBJECT

 public:
  // `bus` is normally the session bus; `log` receives one line per kind of failure.
  DBusNotifications(QDBusConnection bus, Log* log);
  ~DBusNotifications() override;

  void post(const NotificationRequest& request) override;
  void setOnOpened(std::function<void(const std::string&)> fn) override { onOpened_ = std::move(fn); }

  // The body as the server should receive it: with '&', '<' and '>' escaped
  // when the server reads markup in bodies.
  static QString bodyFor(const std::string& body, bool serverReadsMarkup);

 private slots:
  void actionInvoked(uint id, const QString& actionKey);
  void notificationClosed(uint id, uint reason);

 private:
  void askCapabilities();
  void send(const NotificationRequest& request);
  void logOnce(const std::string& what, const std::string& line);

  QDBusConnection bus_;
  Log* log_;
  std::function<void(const std::string&)> onOpened_;
  std::optional<bool> bodyMarkup_;            // none until the server answered
  bool askingCapabilities_ = false;
  std::deque<NotificationRequest> waiting_;   // posted before the capabilities were known
  std::map<uint, std::string> ours_;          // server id -> our identifier
  std::deque<uint> order_;                    // server ids, oldest first, to bound the map
  std::map<std::string, bool> logged_;
};

}  // namespace mossbit::native
