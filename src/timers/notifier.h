#pragma once
// A timer's notification and its sound. Posting shows the notification at
// once; opening one of them (its default action) is passed on through
// onOpened with the timer's id.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "timers/timer_store.h"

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

  // Shows the notification of a due timer. At most kBurst go out within
  // kBurstSeconds; the timers due beyond that (ten thousand overdue at a
  // start, say) are summed up in one notification at the end of that time,
  // so that the notification server is never flooded.
  void post(const FriendTimer& timer);
  static constexpr int kBurst = 3;
  static constexpr double kBurstSeconds = 2;
  // Desktop notifications need no permission; kept for the callers that
  // start notifying timers.
  void requestPermission() {}
  // Plays a timer sound by name from its start; empty or unknown names play nothing.
  void playTimerSound(std::string_view name);

  // The notification `post` shows for `timer`, with `friendName` as stored.
  static NotificationRequest request(const FriendTimer& timer, const std::string& friendName);
  // The one that sums up `count` timers held back; `last` is the latest of them.
  static NotificationRequest summary(const FriendTimer& last, std::size_t count, const std::string& friendName);

 private:
  void postHeld();

  Facilities& sys_;
  double burstStart_ = 0;      // when the current run of posts began (0: none yet)
  int postedInBurst_ = 0;
  std::vector<FriendTimer> held_;  // due beyond the burst, oldest first (the first and last are kept)
  std::size_t heldCount_ = 0;
  std::uint64_t heldTimer_ = 0;  // posts the held ones at the end of the burst
};

}  // namespace mossbit
