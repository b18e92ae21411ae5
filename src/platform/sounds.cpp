#include "platform/sounds.h"

#include <utility>

namespace mossbit {

std::optional<std::string_view> soundThemeEvent(std::string_view name) {
  // One distinct event of the freedesktop sound theme per name, chosen for
  // a similar character (a chime for Glass, an alarm for Hero ...).
  static constexpr std::pair<std::string_view, std::string_view> kTable[] = {
      {"Glass", "complete"},
      {"Hero", "alarm-clock-elapsed"},
      {"Ping", "message-new-instant"},
      {"Sosumi", "dialog-warning"},
      {"Submarine", "phone-incoming-call"},
      {"Funk", "dialog-error"},
      {"Blow", "service-logout"},
      {"Bottle", "message"},
      {"Frog", "window-question"},
      {"Morse", "phone-outgoing-calling"},
      {"Pop", "device-added"},
      {"Purr", "service-login"},
      {"Tink", "bell"},
      {"Basso", "suspend-error"},
  };
  static_assert(std::size(kTable) == kTimerSounds.size());
  for (const auto& [n, event] : kTable) {
    if (n == name) return event;
  }
  return std::nullopt;
}

}  // namespace mossbit
