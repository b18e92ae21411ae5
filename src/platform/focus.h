#pragma once
// The desktop's Do Not Disturb, which stands for a Focus here: while it is
// on, a Focus is running. Whether that Focus sends him home is the user's
// stored choice (settings/focus_filter.h), not the desktop's.
//
// Desktops keep it in different places (a notification server's paused or
// inhibited state, a desktop setting); the real implementation watches each
// source the desktop has and reports them as one: on while any says so.

#include <functional>

namespace mossbit {

class Focus {
 public:
  virtual ~Focus() = default;
  // Starts watching (once) and reads every source asynchronously. `fn` is
  // called on the main thread with the state once the first read has an
  // answer, and again each time the state changes; never when no source
  // answers. A later call replaces the listener.
  virtual void watch(std::function<void(bool doNotDisturb)> fn) = 0;
};

}  // namespace mossbit
