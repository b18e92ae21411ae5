#include "timers/notifier.h"

#include "platform/defaults.h"
#include "platform/notifications.h"
#include "platform/facilities.h"
#include "platform/sounds.h"
#include "timers/timer_store.h"

namespace mossbit {

namespace {

// The name is stored as typed, without a limit: cut it for display.
constexpr std::size_t kShownNameLength = 32;  // code points

std::string shortened(const std::string& text, std::size_t maxCodePoints) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Count lead bytes only; continuation bytes (10xxxxxx) belong to the code point before.
    if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) {
      if (count == maxCodePoints) return text.substr(0, i) + "\u2026";
      ++count;
    }
  }
  return text;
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
  sys_.notifications->setOnOpened(nullptr);
}

NotificationRequest Notifier::request(const FriendTimer& timer, const std::string& friendName) {
  NotificationRequest r;
  r.identifier = timer.id.toString();
  r.title = timer.displayLabel();
  r.body = "Time's up. Click " + (friendName.empty() ? std::string("him") : shortened(friendName, kShownNameLength)) +
           " to stop the racket.";
  // A timer with a sound of its own rings it from the alarm; the
  // notification then stays quiet.
  r.defaultSound = timer.sound.empty();
  return r;
}

void Notifier::post(const FriendTimer& timer) {
  const std::string name = sys_.defaults->stringValue("friendName").value_or("");
  sys_.notifications->post(request(timer, name));
}

void Notifier::playTimerSound(std::string_view name) {
  if (name.empty()) return;
  sys_.sounds->play(name);
}

}  // namespace mossbit
