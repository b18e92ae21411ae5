#pragma once
// The alarm that rings the user's timers: which timer rings, how he acts it
// out, and his getting ready for the next one.

#include <cstdint>
#include <optional>

#include "platform/geometry.h"
#include "timers/timer_store.h"

namespace mossbit {

// How the alarm is acted out.
struct AlarmPlan {
  enum class Kind : std::uint8_t {
    rattle,  // jump on the window top he stands on, shaking that window
    bang,    // jump up under the window and bang his head on its underside
    dash,    // run back and forth across the screens, with hops
    shout,   // hop on the spot; the timer does not rattle
  };
  Kind kind = Kind::shout;
  std::uint32_t windowID = 0;  // for rattle and bang

  friend bool operator==(const AlarmPlan&, const AlarmPlan&) = default;
};

struct AlarmState {
  double lastTimerCheck = 0;               // when the store was last polled
  std::optional<FriendTimer> alarm;               // the timer that rings, or rang until the alarm is cleared
  AlarmPlan alarmPlan;
  bool alarmPlanned = false;               // the plan was chosen for this alarm
  double alarmSince = 0;                   // when the alarm began
  bool alarmAcknowledged = false;          // stopped; stays in `alarm` for 7 more seconds
  double alarmAckAt = 0;
  int alarmHits = 0;                       // shakes by a landing or a head-butt
  double alarmSoundIn = 0;                 // seconds to the next sound
  int alarmSoundsLeft = 0;
  double alarmHopIn = 0;                   // seconds to the next jump of the act
  double alarmDashFlipIn = 0;              // seconds until the dash may turn around
  std::optional<Uuid> prepTimerID;         // the timer he has got ready for
  std::optional<double> prepTargetX;       // the spot under a window he runs to
  bool firingTimers = false;               // the poll is taking due timers from the store
  std::optional<std::uint32_t> alarmFrontWindow;  // the window he runs under or head-butts
  // The rattled window's frame as last followed while he hops over it: he
  // goes along with its moves in the air as on its top.
  std::optional<Rect> hopFrame;
  bool off = false;                        // he is switched off
  std::uint64_t offTimerWatch = 0;         // the slow timer that rings timers while he is switched off
                                           // (0 while there is no timer and no alarm to watch)
  double offWatchAt = 0;                   // when it last ran
};

}  // namespace mossbit
