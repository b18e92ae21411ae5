#pragma once
// The Timers submenu of the status menu: the stop item while an alarm rings,
// the running timers with their remaining time, "New Timer…" and the four
// quick timers.
//
//   fillTimersMenu(*timersMenu, timerStore.timers, clock.wallNow(),
//                  pet ? pet->ringingAlarmLabel() : std::nullopt, commands);
//   refreshTimersMenuTitles(*timersMenu, timerStore.timers, clock.wallNow());  // every second

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace mossbit {

struct FriendTimer;

// What the items do; a missing command leaves its items without action.
struct TimersMenuCommands {
  std::function<void()> stopAlarm;               // the stop item
  std::function<void()> showTimers;              // "New Timer…" and the running timers
  std::function<void(int minutes)> quickTimer;   // the four quick timers
};

// The most running timers the submenu lists, so that it fits on a screen
// however many there are; the rest are reached through an item that opens
// the Timers window.
inline constexpr std::size_t kMostTimersListed = 20;

// Removes every item of `menu` and fills it anew. `ringingLabel` is the
// ringing timer's label ("Timer" when it has none), none when no alarm rings.
void fillTimersMenu(QMenu& menu, const std::vector<FriendTimer>& timers, double wallNow,
                    const std::optional<std::string>& ringingLabel, const TimersMenuCommands& commands);

// Retitles the running timers' items with the time left as of `wallNow`; an
// item whose timer is gone keeps its title until the next fill. Costs what
// the listed items cost, however many timers run.
void refreshTimersMenuTitles(QMenu& menu, const std::vector<FriendTimer>& timers, double wallNow);

// The title of a running timer's item, e.g. "Tea — 4:59".
QString runningTimerTitle(const FriendTimer& timer, double wallNow);

}  // namespace mossbit
