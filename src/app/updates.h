#pragma once
// The link to software updates. On Linux the program is updated by the
// system's packages, so the controller here can never start a check and
// nothing is ever downloaded. The waiting flag, its callback and the version
// text still behave as they would with a real updater behind them, so the
// status icon's dot and "Update Available…" work the day one is plugged in.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mossbit {

class Defaults;

// The two version values of a build: the version people see and the build
// number. Either may be missing.
struct BundleVersion {
  std::optional<std::string> shortVersion;
  std::optional<std::string> build;
};

// This program's own version values.
BundleVersion mainBundleVersion();

// The updater's controller. Its feed, schedule and keys are its own.
class UpdateController {
 public:
  // Keys of its own in the defaults database.
  static constexpr const char* kAutomaticChecksKey = "updateAutomaticChecks";
  static constexpr const char* kFeedKey = "updateFeedURL";

  explicit UpdateController(Defaults* defaults) : defaults_(defaults) {}

  // Whether a check can start now: never, packages update the program.
  bool canCheckForUpdates() const { return false; }
  // A check the user asked for: nothing to do without an updater.
  void checkForUpdates() {}

  // The automatic-check switch, kept as a stored setting.
  bool automaticallyChecksForUpdates() const;
  void setAutomaticallyChecksForUpdates(bool on);

  // Forgets a feed address stored in the defaults, answering it. No address
  // is ever read back or fetched.
  std::optional<std::string> clearFeedURLFromUserDefaults();

 private:
  Defaults* defaults_;
};

class Updates {
 public:
  // `activate` brings this program to the front (for the updater's own window).
  Updates(Defaults* defaults, std::function<void()> activate)
      : defaults_(defaults), activate_(std::move(activate)) {}

  // Called when `waiting` changes.
  std::function<void()> onChange;

  // A found update waits for the user's attention.
  bool waiting() const { return waiting_; }

  // Made on first access.
  UpdateController& controller();

  // The version, then the build number in parentheses: "2.3 (41)"; "?"
  // stands for a missing value.
  static std::string versionString(const BundleVersion& bundle);

  // Answers and reports of the updater's user interface.
  bool gentleRemindersSupported() const { return true; }
  bool shouldHandleScheduledUpdate(bool immediateFocus) const { return immediateFocus; }
  // The updater tells whether it shows an update itself.
  void willShowUpdate(bool handleShowing);
  // The user attended to an update.
  void didReceiveUserAttention();

 private:
  void setWaiting(bool waiting);

  Defaults* defaults_;
  std::function<void()> activate_;
  bool waiting_ = false;
  std::unique_ptr<UpdateController> controller_;
};

}  // namespace mossbit
