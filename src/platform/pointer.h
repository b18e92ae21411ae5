#pragma once
// The mouse pointer. Reading it never blocks: the real implementation answers
// the position it last learnt without a round trip to the X server.

#include "platform/geometry.h"

namespace mossbit {

class Pointer {
 public:
  virtual ~Pointer() = default;
  // Location in screen coordinates.
  virtual Point location() const = 0;
  // The Option key of the original design: Alt here.
  virtual bool altHeld() const = 0;
  // Bit 0 left, bit 1 right, bit 2 middle.
  virtual unsigned buttons() const = 0;
  // The buttons held this moment, asked of the display itself (on X11 a
  // round trip, so never in a frame): for a press handled late, whether it
  // is held still or was let go already.
  virtual unsigned buttonsNow() { return buttons(); }
  // While nobody can see him, readings may answer the last known state
  // without asking anyone; released, the next reading is of the present.
  virtual void holdReadings(bool /*held*/) {}
};

}  // namespace mossbit
