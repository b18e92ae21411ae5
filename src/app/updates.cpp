/*
 * Keeps the automatic-check switch in the defaults, and a flag for an update that awaits
 * attention. Without defaults the switch reads as off and writes do nothing. A report from the
 * updater either brings the program forward or raises the flag, which changes only in setWaiting.
 */
#include "app/updates.h"

#include "platform/defaults.h"

namespace mossbit {

BundleVersion mainBundleVersion() {
  BundleVersion v;
#ifdef MOSSBIT_VERSION
  v.shortVersion = MOSSBIT_VERSION;
#endif
#ifdef MOSSBIT_BUILD
  v.build = MOSSBIT_BUILD;
#endif
  return v;
}

bool UpdateController::automaticallyChecksForUpdates() const {
  return defaults_ != nullptr && defaults_->boolValue(kAutomaticChecksKey);
}

void UpdateController::setAutomaticallyChecksForUpdates(bool on) {
  if (defaults_ != nullptr) defaults_->set(kAutomaticChecksKey, on);
}

std::optional<std::string> UpdateController::clearFeedURLFromUserDefaults() {
  // Only a stored key is removed, so a launch without one writes nothing.
  if (defaults_ == nullptr || !defaults_->hasPersisted(kFeedKey)) return std::nullopt;
  // Read before the removal, which would leave nothing to answer.
  auto old = defaults_->stringValue(kFeedKey);
  defaults_->remove(kFeedKey);
  return old;
}

UpdateController& Updates::controller() {
  if (!controller_) controller_ = std::make_unique<UpdateController>(defaults_);
  return *controller_;
}

std::string Updates::versionString(const BundleVersion& bundle) {
  return bundle.shortVersion.value_or("?") + " (" + bundle.build.value_or("?") + ")";
}

void Updates::willShowUpdate(bool handleShowing) {
  if (handleShowing) {
    if (activate_) activate_();
    return;
  }
  setWaiting(true);
}

void Updates::didReceiveUserAttention() { setWaiting(false); }

void Updates::setWaiting(bool waiting) {
  // Two finds in a row call the listener once.
  if (waiting_ == waiting) return;
  // Stored first, so a listener that asks waiting() sees the new value.
  waiting_ = waiting;
  if (onChange) onChange();
}

}  // namespace mossbit
