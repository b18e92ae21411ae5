#pragma once
// Flight: how he left his feet, what the flight may still do (parachute,
// flapping, a chained swing), what it aims at, and the plan of a jump.

#include <cstdint>
#include <optional>

#include "creature/state.h"
#include "platform/geometry.h"
#include "sensing/walkable_geometry.h"

namespace mossbit {

// A planned jump: launch speeds, and where it is meant to end.
struct JumpPlan {
  double vx = 0;
  double vy = 0;
  std::optional<Ladder> ladder;   // the jump ends by grabbing this ladder
  std::optional<Point> landing;   // the planned landing point
  bool passesSource = false;      // the arc passes in front of the window he leaves
  std::optional<Depth> depth;     // the depth to take for the flight
};

// Why he is in the air; log lines print the case name.
enum class FallCause : std::uint8_t { planned, lost, thrown };

inline const char* fallCauseName(FallCause c) {
  switch (c) {
    case FallCause::planned: return "planned";
    case FallCause::lost: return "lost";
    case FallCause::thrown: return "thrown";
  }
  return "planned";
}

// The kind of line he is on, as log lines print it.
inline const char* platformKindName(geo::Platform::Kind k) {
  switch (k) {
    case geo::Platform::Kind::ground: return "ground";
    case geo::Platform::Kind::dock: return "dock";
    case geo::Platform::Kind::window: return "window";
  }
  return "ground";
}

struct FlightState {
  FallCause fallCause = FallCause::planned;
  double peakY = 0;                     // highest y of this flight
  double launchY = 0;                   // y when the flight began
  bool parachuteOpen = false;
  double parachute = 0;                 // canopy opening, 0 closed ... 1 open; eased by the look
  bool chuteAllowed = false;            // the canopy may still open in this flight
  std::optional<Point> plannedLanding;  // where a planned jump should come down
  double airTime = 0;                   // seconds since the flight began
  bool passingSource = false;           // the jump passes over the platform it left
  std::optional<geo::Platform> ignoredPlatform;  // the platform he left
  std::optional<Ladder> aimedLadder;    // the ladder a planned jump aims at
  std::optional<Ladder> ignoredLadder;  // a ladder not to be grabbed again in this flight
  double restAfterDescentUntil = 0;     // he rests until then after a long descent
  bool watchAfterLanding = false;       // he watches around after the next landing
  bool flapThisFall = false;            // this fall may flap (the turkey costume)
  bool flappingFall = false;            // he flaps in this frame
  bool chainChecked = false;            // the chained-swing draw of this flight was made

  // Forgets where the flight was going and what it left: a reset.
  void clearPlans() {
    ignoredPlatform.reset();
    ignoredLadder.reset();
    aimedLadder.reset();
    plannedLanding.reset();
    parachuteOpen = false;
  }
};

}  // namespace mossbit
