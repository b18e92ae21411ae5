#pragma once
// At the end of his platform: what he does once he has peeked over it.

#include <cstdint>

namespace mossbit {

// The plan carried out when a peek over an edge ends; log lines print the case name.
enum class PeekPlan : std::uint8_t { leap, walkAway, sit, climbDown };

inline const char* peekPlanName(PeekPlan p) {
  switch (p) {
    case PeekPlan::leap: return "leap";
    case PeekPlan::walkAway: return "walkAway";
    case PeekPlan::sit: return "sit";
    case PeekPlan::climbDown: return "climbDown";
  }
  return "walkAway";
}

// Where a web would be slung from: the end he walks to and the way he faces.
struct SwingPlan {
  double dir = 1;
  double edgeX = 0;
};

struct EdgeState {
  PeekPlan peekPlan = PeekPlan::walkAway;
  double peekTimeLeft = 0;  // left of a peek (state peeking)
};

}  // namespace mossbit
