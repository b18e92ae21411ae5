#pragma once
// Cobwebs in October: the throw of a wad of web at a window's top corner,
// and the cobwebs hanging there (at most three), each in a panel of its own
// that moves with its window, ages, and comes down when the window goes, is
// kept off, its time is up or the season ends.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawing/look/cobweb_view.h"
#include "platform/geometry.h"

namespace mossbit {

enum class WebThrowPhase : std::uint8_t { aim, shoot, bloom, admire };

// One throw in progress.
struct WebThrow {
  std::uint32_t windowID = 0;
  std::string owner;  // the window owner's name, as the tracker reports it
  double side = -1;   // -1 the window's top-left corner, +1 its top-right
  Point corner;       // screen coordinates, refreshed every frame
  WebThrowPhase phase = WebThrowPhase::aim;
  double time = 0;      // seconds into the phase
  double progress = 0;  // the wad's flight from his hand to the corner, 0...1
};

// One hanging (or falling) cobweb.
struct Cobweb {
  struct Fall {
    double drop = 0;  // points fallen
    double v = 0;     // downward speed
  };
  std::uint32_t windowID = 0;
  std::string owner;
  CobwebLook look;
  Point corner;     // the window corner it hangs from
  double age = 0;   // seconds since it bloomed
  double lifetime = 0;  // seconds it hangs before it falls apart
  std::optional<Fall> fall;  // none while it hangs
  std::unique_ptr<CobwebWindow> window;
};

struct CobwebState {
  std::vector<Cobweb> cobwebs;      // in blooming order
  std::optional<WebThrow> webThrow;
  // No corner is offered before this clock reading; +infinity while a throw runs.
  double nextCobwebAt = 0;
  // The calendar's answer (October or not) for the local day it was read
  // on: read again once the wall clock leaves that day, or a second later
  // (a change of time zone).
  bool octoberToday = false;
  double dayStart = 0, dayEnd = 0;  // wall-clock seconds; an empty range: never read
  double calendarReadAt = -1e300;   // frame clock of that reading

  static constexpr double kNever = std::numeric_limits<double>::infinity();
  static constexpr std::size_t kMaxCobwebs = 3;
};

}  // namespace mossbit
