#pragma once
// Desktop notifications: one immediate notification per request, and the
// news that the user opened one of ours.

#include <functional>
#include <string>

namespace mossbit {

struct NotificationRequest {
  std::string identifier;  // ours; handed back when the user opens it
  std::string title;       // plain text
  std::string body;        // plain text (escaped by the implementation where the server reads markup)
  bool defaultSound = false;  // play the desktop's notification sound with it
};

class Notifications {
 public:
  virtual ~Notifications() = default;
  // Shows the notification at once. Failures (no server, refused) are
  // ignored: the caller carries on.
  virtual void post(const NotificationRequest& request) = 0;
  // Called on the main thread with the identifier of one of our own
  // notifications when the user opens it (its default action). Dismissing or
  // expiring is not opening.
  virtual void setOnOpened(std::function<void(const std::string& identifier)> fn) = 0;
};

}  // namespace mossbit
