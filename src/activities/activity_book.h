#pragma once
// The activities and the alarm as the creature reaches them: the port the
// controller is given at creation.
//
//   PetController pet(sys, settings, timers, menu, activityBook());

#include "creature/activity_port.h"

namespace mossbit {

// One shared instance: it holds no state of its own (all of it lives in the
// controller's named members), so every controller may use it.
ActivityPort& activityBook();

}  // namespace mossbit
