#pragma once
// A creature on the simulated desktop on a day of the holiday seasons:
// October 31 at noon unless a test moves the date, standing on the ground
// or on a window's top, with the pointer parked far away.

#include <string>

#include "creature/ground_world.h"

namespace mossbit::testing {

struct HolidayWorld : GroundWorld {
  static constexpr double kU = 44;  // medium

  explicit HolidayWorld(int month = 10, int day = 31, int hour = 12) {
    desk.clock.setLocalDate(2025, month, day, hour);
    desk.pointer.moveTo({1400, 880});
  }
  void date(int month, int day, int hour = 12) { desk.clock.setLocalDate(2025, month, day, hour); }
  // Starts him on the ground at x, idle, with nothing due for a while, after
  // one frame (which finds the whole ground line under his feet).
  PetController& beginOnGround(double atX = 700) {
    begin();
    census();
    standOn(*visible(geo::Platform::Kind::ground), atX);
    p().ground.nextDecisionIn = 1000;
    frames(1);
    return p();
  }
  void wear(Outfit o) { p().wardrobe.outfit = o; }
  // Frames until `done` holds, at most `limit`; answers whether it did.
  template <class Done>
  bool framesUntil(Done done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  bool logged(const std::string& text) const { return desk.log.contains(text); }
};

}  // namespace mossbit::testing
