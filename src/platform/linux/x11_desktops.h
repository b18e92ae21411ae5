#pragma once
// Virtual desktops over EWMH: _NET_NUMBER_OF_DESKTOPS, _NET_CURRENT_DESKTOP
// (reported 1-based: 0 means none) and _NET_DESKTOP_NAMES, kept current from
// the root window's PropertyNotify, so that reading them costs no round
// trip. Without a window manager that publishes them when he starts, the
// desktops are unavailable and his panels show on every desktop, until a
// window manager started later publishes them: the PropertyNotify that
// brings them tells the observer, which judges again.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktops.h"

namespace mossbit::native {

class X11Connection;

class X11Desktops : public Desktops {
 public:
  // `displayId` names the display in the log.
  X11Desktops(X11Connection* x11, std::string displayId);
  ~X11Desktops() override;
  int count() const override { return count_; }
  std::uint64_t current() const override { return current_; }
  const std::string& displayId() const override { return displayId_; }
  const std::vector<std::string>& names() const override { return names_; }
  void setOnChange(std::function<void()> fn) override { onChange_ = std::move(fn); }

  // Further listeners (the panels), told before the one observer.
  using ListenerId = std::uint64_t;
  ListenerId addListener(std::function<void()> fn);
  void removeListener(ListenerId id);

 protected:
  bool readable() const override { return count_ > 0 && current_ > 0; }

 private:
  void read();
  X11Connection* x11_;
  std::string displayId_;
  int count_ = 0;
  std::uint64_t current_ = 0;
  std::vector<std::string> names_;
  std::uint64_t subscription_ = 0;
  std::function<void()> onChange_;
  ListenerId nextListener_ = 1;
  std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
};

// The 1-based desktop from _NET_CURRENT_DESKTOP's value; 0 when it is not
// below the number of desktops (or that number is unknown).
std::uint64_t desktopFromEwmh(std::uint32_t current, int count);

}  // namespace mossbit::native
