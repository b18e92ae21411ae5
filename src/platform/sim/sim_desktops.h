#pragma once
// Simulated desktops: a count, a current one, names, and a switch that
// tells the observer, as a desktop change would.

#include <functional>
#include <string>
#include <vector>

#include "platform/desktops.h"

namespace mossbit::sim {

class SimDesktops : public Desktops {
 public:
  int count() const override { return available_ ? count_ : 0; }
  std::uint64_t current() const override { return available_ ? current_ : 0; }
  const std::string& displayId() const override { return id_; }
  const std::vector<std::string>& names() const override { return names_; }
  void setOnChange(std::function<void()> fn) override { onChange_ = std::move(fn); }

  // Fewer desktops than the current one puts the user on the last; tells
  // the observer, as a window manager that drops desktops would.
  void setCount(int n) {
    count_ = n < 1 ? 1 : n;
    if (current_ > static_cast<std::uint64_t>(count_)) current_ = static_cast<std::uint64_t>(count_);
    if (onChange_) onChange_();
  }
  // Switches to desktop n (1-based) and tells the observer.
  void switchTo(std::uint64_t n) {
    if (n < 1 || n > static_cast<std::uint64_t>(count_)) return;
    current_ = n;
    if (onChange_) onChange_();
  }
  // Names no current desktop and tells the observer, as a window manager
  // that writes "none" for a moment while it switches.
  void nameNoCurrent() {
    current_ = 0;
    if (onChange_) onChange_();
  }
  // Switches without telling anyone: only a later read sees it.
  void switchQuietly(std::uint64_t n) {
    if (n >= 1 && n <= static_cast<std::uint64_t>(count_)) current_ = n;
  }
  void setNames(std::vector<std::string> names) { names_ = std::move(names); }
  // Makes the desktops unreadable, as on a window manager without them
  // (or readable again); whether they are available at all was judged at
  // the first ask, and is judged again at a change while they are missing.
  void setAvailable(bool a) { available_ = a; }
  // Tells the observer that something changed.
  void changed() {
    if (onChange_) onChange_();
  }

 protected:
  bool readable() const override { return available_ && count_ > 0 && current_ > 0; }

 private:
  bool available_ = true;
  int count_ = 4;
  std::uint64_t current_ = 1;
  std::vector<std::string> names_;
  std::string id_ = "5EB1D0C2-0000-4000-8000-00000000D15A";
  std::function<void()> onChange_;
};

}  // namespace mossbit::sim
