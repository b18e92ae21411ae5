#pragma once
// A simulated system tray: a test sets the colour it names and the colour
// it shows around the icon, as a tray would by changing its colours or
// taking the icon in, and the listener hears of each change at once.

#include <functional>
#include <optional>

#include "platform/tray_colors.h"

namespace mossbit::sim {

class SimTrayColors : public TrayColors {
 public:
  std::optional<TrayColor> foreground() const override { return foreground_; }
  std::optional<TrayColor> backdrop() const override { return backdrop_; }
  void setOnChange(std::function<void()> fn) override { onChange_ = std::move(fn); }

  void setForeground(std::optional<TrayColor> c) {
    if (c == foreground_) return;
    foreground_ = c;
    if (onChange_) onChange_();
  }
  void setBackdrop(std::optional<TrayColor> c) {
    if (c == backdrop_) return;
    backdrop_ = c;
    if (onChange_) onChange_();
  }

 private:
  std::optional<TrayColor> foreground_, backdrop_;
  std::function<void()> onChange_;
};

}  // namespace mossbit::sim
