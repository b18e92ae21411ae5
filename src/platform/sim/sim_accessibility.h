#pragma once
// Simulated window moving over the simulated window server: the consent is
// the defaults key, and a move changes the window's frame at once (or, when
// asked, only once the test lets it show).

#include <utility>
#include <vector>

#include "platform/accessibility.h"
#include "platform/defaults.h"
#include "platform/sim/sim_window_server.h"

namespace mossbit::sim {

class SimAccessibility : public Accessibility {
 public:
  SimAccessibility(SimWindowServer& windowServer, const SimScreens& screens, Defaults& defaults)
      : ws_(windowServer), screens_(screens), defaults_(defaults) {
    ws_.moved = [this](std::uint32_t id) { noteMove(id); };
  }
  SimAccessibility(const SimAccessibility&) = delete;
  SimAccessibility& operator=(const SimAccessibility&) = delete;

  bool trusted() const override { return defaults_.boolValue(kAllowMovingWindowsKey); }
  std::optional<std::vector<std::uint32_t>> windows(std::int32_t pid) override;
  std::optional<Point> position(std::uint32_t window) override;
  std::optional<Size> size(std::uint32_t window) override;
  // Refused without the consent, as on the desktop.
  bool setPosition(std::uint32_t window, Point topLeft) override;
  bool putBack(std::uint32_t window, double within) override;
  // A maximised or full-screen window.
  bool heldInPlace(std::uint32_t window) override;
  // Every move of the window server's, the tests' own included.
  void placesSeen(std::uint32_t window, std::vector<Point>& out) override;
  void forgetPlaces(std::uint32_t window) override;

  // Grants or withdraws the consent, as the consent dialog does.
  void setTrusted(bool on) { defaults_.set(kAllowMovingWindowsKey, on); }

  bool windowsReadable = true;    // false: the list of a process cannot be read
  bool positionsReadable = true;  // false: positions read as none
  // true: a move shows in the window list only once settle() runs, as when
  // the window manager's answer is still on its way.
  bool movesLag = false;
  void settle();
  int moves = 0;                  // successful setPosition calls
  int putBacks = 0;               // windows putBack moved

 private:
  double primaryHeight() const;
  void moveTo(std::uint32_t window, const Rect& frame, Point topLeft);
  void noteMove(std::uint32_t window);
  SimWindowServer& ws_;
  const SimScreens& screens_;
  Defaults& defaults_;
  MoveOrigins origins_;
  std::vector<std::pair<std::uint32_t, Point>> lagging_;
  std::vector<std::pair<std::uint32_t, std::vector<Point>>> places_;  // of the windows followed
};

}  // namespace mossbit::sim
