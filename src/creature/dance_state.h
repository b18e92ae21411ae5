#pragma once
// A short dance on the spot: started by the name fanfare, by anger and by
// the activities; it lasts while he stays idle.

#include <cstdint>

namespace mossbit {

enum class DanceKind : std::uint8_t { bounce, wiggle, spin, stomp };

// The kind's name as log lines print it.
constexpr const char* danceKindName(DanceKind k) {
  switch (k) {
    case DanceKind::bounce: return "bounce";
    case DanceKind::wiggle: return "wiggle";
    case DanceKind::spin: return "spin";
    case DanceKind::stomp: return "stomp";
  }
  return "bounce";
}

struct DanceState {
  double danceTimeLeft = 0;  // seconds left of the dance; none runs at 0 or below
  double danceFlipIn = 0;    // seconds to the next turn about
  DanceKind danceKind = DanceKind::bounce;
  double dancePhase = 0;     // seconds since the dance began
  double stompIn = 0;        // seconds to the next stomp
  double wiggle = 0;         // the dance's lean, read by the look

  // A reset ends any dance.
  void stop() { danceTimeLeft = 0; }
};

}  // namespace mossbit
