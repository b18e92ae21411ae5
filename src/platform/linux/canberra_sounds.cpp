/*
 * Plays a timer's sound by name through a libcanberra context that is made at the first playable
 * name, not at construction. Failing to make it is remembered, so later plays return silently at
 * once.
 */
#include "platform/linux/canberra_sounds.h"

#include <canberra.h>

#include <string>

#include "platform/log.h"

namespace mossbit::native {

CanberraSounds::CanberraSounds(Log* log) : log_(log) {}

CanberraSounds::~CanberraSounds() {
  if (context_) ca_context_destroy(context_);
}

bool CanberraSounds::open() {
  if (context_) return true;
  if (failed_) return false;
  if (ca_context_create(&context_) != CA_SUCCESS) {
    // Null again, so that the destructor does not destroy a context that was never made.
    context_ = nullptr;
    failed_ = true;
    if (log_) log_->write("sounds: no sound system, timers ring silently");
    return false;
  }
  ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Mossbit", CA_PROP_APPLICATION_ID, "mossbit", nullptr);
  return true;
}

void CanberraSounds::play(std::string_view name) {
  const auto event = soundThemeEvent(name);
  if (!event || !open()) return;
  // One play id per name, so that the next play of a name cuts off the last.
  std::uint32_t playId = 1;
  // The id is the name's place in the list, counted from 1: the third name gets 3.
  for (auto n : kTimerSounds) {
    if (n == name) break;
    ++playId;
  }
  ca_context_cancel(context_, playId);
  const std::string eventId(*event);
  // The property list is variadic and must end with a null pointer.
  const int rc = ca_context_play(context_, playId, CA_PROP_EVENT_ID, eventId.c_str(), CA_PROP_EVENT_DESCRIPTION,
                                 "Timer", nullptr);
  if (rc != CA_SUCCESS && !loggedPlay_ && log_) {
    loggedPlay_ = true;
    log_->write(std::string("sounds: could not play a timer sound (") + ca_strerror(rc) + ")");
  }
}

}  // namespace mossbit::native
