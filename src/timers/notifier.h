#pragma once
// A timer's notification and its sound. Posting shows the notification at
// once; opening one of them (its default action) is passed on through
// onOpened with the timer's id.

#include <functional>
#include <string>
#include <string_view>

#include "timers/uuid.h"

namespace mossbit {

struct FriendTimer;
struct NotificationRequest;
struct Facilities;

class Notifier {
 public:
  // Uses the platform's notifications, sounds and defaults (his name); a
  // missing facility makes its calls do nothing.
  explicit Notifier(Facilities& sys);
  ~Notifier();
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  // Called on the main thread when the user opens one of the timers'
  // notifications.
  std::function<void(const Uuid&)> onOpened;

  // Shows the notification of a due timer.
  void post(const FriendTimer& timer);
  // Desktop notifications need no permission; kept for the callers that
  // start notifying timers.
  void requestPermission() {}
  // Plays a timer sound by name from its start; empty or unknown names play nothing.
  void playTimerSound(std::string_view name);

  // The notification `post` shows for `timer`, with `friendName` as stored.
  static NotificationRequest request(const FriendTimer& timer, const std::string& friendName);

 private:
  Facilities& sys_;
};

}  // namespace mossbit
