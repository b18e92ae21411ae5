#pragma once
// Simulated notifications and sounds: every request is recorded, and a test
// opens a notification as the user would.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/notifications.h"
#include "platform/sounds.h"

namespace mossbit::sim {

class SimNotifications : public Notifications {
 public:
  void post(const NotificationRequest& request) override {
    if (available) posted.push_back(request);
  }
  void setOnOpened(std::function<void(const std::string&)> fn) override { onOpened_ = std::move(fn); }

  // The user opens the notification with `identifier`; only ours count.
  // Answers whether it was one of ours.
  bool open(const std::string& identifier) {
    for (const auto& r : posted) {
      if (r.identifier == identifier) {
        if (onOpened_) onOpened_(identifier);
        return true;
      }
    }
    return false;
  }

  bool available = true;  // false: no notification server
  std::vector<NotificationRequest> posted;

 private:
  std::function<void(const std::string&)> onOpened_;
};

class SimSounds : public Sounds {
 public:
  void play(std::string_view name) override {
    if (!soundThemeEvent(name)) return;
    ++starts;
    played.emplace_back(name);
  }
  std::vector<std::string> played;  // every name that started playing, in order
  int starts = 0;
};

}  // namespace mossbit::sim
