#pragma once
// Virtual desktops, as one display: desktops are numbered 1...N (0 means
// none), the whole screen area switches together, and no desktop belongs to
// a full-screen application. His own panels are put on a desktop through the
// panel (Panel::setDesktop), not here.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mossbit {

class Desktops {
 public:
  virtual ~Desktops() = default;
  // Whether the desktops can be read at all; without them his panel is
  // shown on every desktop.
  virtual bool available() const = 0;
  // How many desktops there are; 0 when unknown.
  virtual int count() const = 0;
  // The current desktop, 1...count(); 0 when unknown.
  virtual std::uint64_t current() const = 0;
  // A stable identifier of the display, for the log.
  virtual const std::string& displayId() const = 0;
  // The names the window manager gives the desktops, in their order (plain
  // text from another program); shorter than count() or empty where it
  // names none, and an empty entry for a desktop without a name.
  virtual const std::vector<std::string>& names() const = 0;
  // Called on the main thread after the current desktop, the number of
  // desktops or their names changed.
  virtual void setOnChange(std::function<void()> fn) = 0;
};

}  // namespace mossbit
