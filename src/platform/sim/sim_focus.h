#pragma once
// A simulated Do Not Disturb: a test turns it on and off, as the user would
// on the desktop. The first read answers through the run loop, as the real
// one answers over the bus; with no source it never answers.

#include <functional>
#include <memory>

#include "platform/focus.h"
#include "platform/run_loop.h"

namespace mossbit::sim {

class SimFocus : public Focus {
 public:
  explicit SimFocus(RunLoop& runLoop) : runLoop_(runLoop) {}
  void watch(std::function<void(bool)> fn) override {
    listener_ = std::move(fn);
    ++watchCalls;
    if (!hasSource) return;
    std::weak_ptr<bool> alive = alive_;
    runLoop_.post([this, alive] {
      if (alive.lock() && listener_) listener_(on_);
    });
  }
  // Turns it on or off; a watcher hears of a change at once.
  void set(bool on) {
    if (on == on_) return;
    on_ = on;
    if (listener_ && hasSource) listener_(on_);
  }
  bool on() const { return on_; }
  bool hasSource = true;  // false: the desktop has no Do Not Disturb at all
  int watchCalls = 0;

 private:
  RunLoop& runLoop_;
  bool on_ = false;
  std::function<void(bool)> listener_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mossbit::sim
