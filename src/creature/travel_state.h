#pragma once
// Journeys: the entrances that bring him onto a screen (running or peeking
// in, climbing out from behind the Dock, down a web strand, under a parachute
// or a balloon) and the exit that takes him off it.

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "drawing/look/pet_view.h"
#include "sensing/walkable_geometry.h"

namespace mossbit {

// An entrance (or the exit's run); log lines print travelKindName.
enum class TravelKind : std::uint8_t { run, peek, dock, web, parachute, balloon };
const char* travelKindName(TravelKind k);
// None for any other text.
std::optional<TravelKind> travelKindFromName(std::string_view name);

enum class TravelPhase : std::uint8_t { approach, look, duck, hide, run, skid, descend, dangle, exit };

struct TravelState {
  TravelKind travelKind = TravelKind::run;
  TravelPhase travelPhase = TravelPhase::run;
  double travelTime = 0;        // seconds in the current phase
  double travelFrom = -1;       // the side of the journey: -1 the left edge, +1 the right edge
  double travelEdge = 0;        // the x of that screen edge
  double travelStopX = 0;       // where a run-in stops
  double travelSpeed = 0;       // points per second, of the run or of the web descent
  double travelHold = 0;        // seconds the current phase lasts (look, hide, dangle)
  int travelDucks = 0;          // how often he ducked back during this entrance
  double travelLean = 0;        // forward lean of a skid, for the look
  double travelRoll = 0;        // tilt while peeking and swaying on the strand, for the look
  double travelDropTo = 0;      // the y where the web descent ends
  std::optional<geo::Platform> travelLanding;  // the platform the web descent comes down onto
  PetView::Mood arrivalMood = PetView::Mood::excited;
  bool arrivalPending = false;  // an entrance that ends in a landing or a Dock peek is unfinished
  bool travelSeeksPointer = false;  // after arriving he goes to find the user at the pointer
  double pantLeft = 0;          // seconds of panting left
  double pantPhase = 0;         // clock of the panting
  bool droppingIn = false;      // a parachute entrance is still coming down
  bool driftingIn = false;      // a balloon entrance is still drifting in
  std::deque<TravelKind> recentEntrances;  // the last four entrances, oldest first

  // What dropping a journey clears: a reset.
  void clearMotion() {
    droppingIn = false;
    driftingIn = false;
    arrivalPending = false;
  }
  // What a reset of his motion also zeroes.
  void clearPoses() {
    travelTime = 0;
    travelDucks = 0;
    travelLean = 0;
    travelRoll = 0;
  }
};

}  // namespace mossbit
