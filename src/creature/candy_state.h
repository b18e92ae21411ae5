#pragma once
// Halloween candy: the pieces on the screen (wrappers too), his pail, and
// the sugar rush.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "creature/goal_state.h"
#include "drawing/look/candy_view.h"
#include "platform/geometry.h"
#include "sensing/walkable_geometry.h"

namespace mossbit {

struct CandyPiece {
  double x = 0;   // the centre
  double y = 0;   // the foot point, which rests on a surface
  double vx = 0;  // points per second
  double vy = 0;  // points per second, up positive
  CandyLook look;
  bool resting = false;
  bool bounced = false;          // in the current fall
  std::uint32_t windowID = 0;    // the window it lies on; 0 on the ground or the Dock
  double offsetFromLeft = 0;     // x minus that window's left edge when it came to rest
  geo::Platform::Kind restKind = geo::Platform::Kind::ground;
  double lyingFor = 0;           // seconds it has lain
  bool givenUp = false;          // a goal toward it was given up
  struct PickUp {
    Point from;
    double t = 0;  // 0...1 of the flight into the pail
  };
  std::optional<PickUp> pickUp;  // flying into the pail
  std::optional<double> flutter; // a wrapper's clock; none for a candy
  std::unique_ptr<CandyWindow> window;  // its panel, made when first placed

  // Neither a wrapper nor on its way into the pail.
  bool isRealCandy() const { return !flutter && !pickUp; }
};

struct CandyState {
  static constexpr int pailLimit = 12;
  std::vector<CandyPiece> candies;   // in the order they were made
  int pailCount = 0;                 // 0...12
  double nextCandyAt = 0;            // the next drop; 0 = not planned yet
  std::vector<double> candyEatenAt;  // at most five minutes back
  double sugarRushUntil = 0;
  bool sugarRushing = false;         // a rush runs and its end is not handled yet
  bool sugarCrashDue = false;        // the crash nap is due
  std::optional<Chase> candyChase;   // the candy he is walking to fetch
};

}  // namespace mossbit
