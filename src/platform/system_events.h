#pragma once
// Reasons nobody can see him: display sleep, another session in front, the
// screen lock and the screensaver. The real implementation listens to the
// session and screensaver services only, and reads their state once at start.

#include <functional>

namespace mossbit {

enum class SystemEvent {
  displaySlept,
  displayWoke,
  sessionResignedActive,
  sessionBecameActive,
  screenLocked,
  screenUnlocked,
  screensaverStarted,
  screensaverStopped,
};

class SystemEvents {
 public:
  virtual ~SystemEvents() = default;
  // Installs the one observer; on the main thread. Events that describe the
  // state at the time of the call (locked already, say) are delivered soon
  // after, so that a program started while locked knows it.
  virtual void observe(std::function<void(SystemEvent)> fn) = 0;
};

}  // namespace mossbit
