#include "timers/notifier.h"

#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/facilities.h"
#include "platform/notifications.h"
#include "platform/run_loop.h"
#include "platform/sounds.h"
#include "timers/isolated_text.h"
#include "timers/timer_store.h"

namespace mossbit {

namespace {

// The name is stored as typed, without a limit: cut it for display.
constexpr std::size_t kShownNameLength = 32;  // code points

std::string bodyFor(const std::string& friendName) {
  return "Time's up. Click " +
         (friendName.empty() ? std::string("him") : isolatedText(shortenedText(friendName, kShownNameLength))) +
         " to stop the racket.";
}

}  // namespace

Notifier::Notifier(Facilities& sys) : sys_(sys) {
  sys_.notifications->setOnOpened([this](const std::string& identifier) {
    // Identifiers that are not ours (not an id) open nothing.
    const auto id = Uuid::parse(identifier);
    if (id && onOpened) onOpened(*id);
  });
}

Notifier::~Notifier() {
  if (heldTimer_) sys_.runLoop->cancel(heldTimer_);
  sys_.notifications->setOnOpened(nullptr);
}

NotificationRequest Notifier::request(const FriendTimer& timer, const std::string& friendName) {
  NotificationRequest r;
  r.identifier = timer.id.toString();
  r.title = timer.displayLabel();
  r.body = bodyFor(friendName);
  // A timer with a sound of its own rings it from the alarm; the
  // notification then stays quiet.
  r.defaultSound = timer.sound.empty();
  return r;
}

NotificationRequest Notifier::summary(const FriendTimer& last, std::size_t count, const std::string& friendName) {
  NotificationRequest r;
  // Opening it stops the alarm as any timer's notification does.
  r.identifier = last.id.toString();
  r.title = std::to_string(count) + " more timers are due";
  r.body = bodyFor(friendName);
  r.defaultSound = false;
  return r;
}

void Notifier::post(const FriendTimer& timer) {
  const double now = sys_.clock->now();
  if (heldTimer_ == 0 && (burstStart_ == 0 || now - burstStart_ >= kBurstSeconds)) {
    burstStart_ = now;
    postedInBurst_ = 0;
  }
  if (postedInBurst_ < kBurst) {
    ++postedInBurst_;
    const std::string name = sys_.defaults->stringValue("friendName").value_or("");
    sys_.notifications->post(request(timer, name));
    return;
  }
  // Only the first and the latest are needed: one is shown as it is when it
  // is the only one held, the latest names the summary.
  if (held_.size() < 2) held_.push_back(timer);
  else held_.back() = timer;
  ++heldCount_;
  if (heldTimer_ == 0) {
    heldTimer_ = sys_.runLoop->scheduleOnce(burstStart_ + kBurstSeconds - now, [this] {
      heldTimer_ = 0;
      postHeld();
    });
  }
}

void Notifier::postHeld() {
  if (heldCount_ == 0) return;
  const std::string name = sys_.defaults->stringValue("friendName").value_or("");
  sys_.notifications->post(heldCount_ == 1 ? request(held_.front(), name) : summary(held_.back(), heldCount_, name));
  held_.clear();
  heldCount_ = 0;
  // The summary starts the next run of posts.
  burstStart_ = sys_.clock->now();
  postedInBurst_ = 1;
}

void Notifier::playTimerSound(std::string_view name) {
  if (name.empty()) return;
  sys_.sounds->play(name);
}

}  // namespace mossbit
