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
  // Whether the window manager keeps desktops at all; without them his
  // panel is shown on every desktop. Judged at the first ask and kept, so
  // that a manager that names no current desktop for a moment while it
  // switches changes nothing; only judgeAgain() turns a "no" into a "yes".
  bool available() const {
    if (!judged_) {
      judged_ = true;
      available_ = readable();
    }
    return available_;
  }
  // Judges again while the desktops are missing, after a change: true once,
  // when they have become readable (a window manager that started after
  // him publishes them now), and from then on they stay available. False
  // when they were available already, are still missing, or had not been
  // judged yet (that first judgement is made here).
  bool judgeAgain() {
    if (!judged_) {
      available();
      return false;
    }
    if (available_ || !readable()) return false;
    available_ = true;
    return true;
  }
  // While they cannot be read: whether some of them are there already (a
  // number of desktops, their names, a current one), as when a window
  // manager that started after him publishes them one property at a time.
  bool partlyPublished() const { return !available() && (count() > 0 || current() > 0 || !names().empty()); }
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

 protected:
  // Whether the desktops can be read now: a number of them and a current one.
  virtual bool readable() const = 0;

 private:
  mutable bool judged_ = false;
  mutable bool available_ = false;
};

}  // namespace mossbit
