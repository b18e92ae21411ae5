#pragma once
// The user's running timers: one value record per timer and the one list,
// kept under "timers" in the defaults database so that timers survive a
// restart.
//
// Stored form: a string holding compact UTF-8 JSON, an array with one object
// per timer: {"id":"<UUID, upper case>","label":...,"duration":<seconds>,
// "fireDate":<seconds since 2001-01-01 00:00:00 UTC>,"notify":...,
// "rattle":...,"sound":...}. Readers accept the keys in any order and ignore
// unknown keys.
//
// The file is outside input (any of the user's programs may edit it), so
// what of a list cannot be read is kept aside under a key of its own before
// anything is saved ("timers.unreadable-<date>": the records that could not
// be read, as they were written, or the whole text when it is no list), and
// the records that can be read are kept (also around a number too large for
// a double, which the JSON parser refuses). Kept aside and saved, a list
// never takes more room than it did. Of those keys the newest few stay, and
// they are saved last (see Defaults::keepAsideUnder): another program that
// spoils the list again and again costs neither room nor timers.
// Ids are unique once read: a record whose id an earlier one has gets a new
// id, derived from its own (so every instance reading the list makes the
// same), and is logged.
//
// Two instances (on two displays) may share the configuration folder: each
// save takes in the other's timers by id, so that a timer set on one display
// is kept when the other saves, and one cancelled or rung on one display is
// not brought back, nor rung again, by the other. A list saved there that
// cannot be read in full is kept aside as at load, and cancels only the
// timers it really lacks: none when it cannot be read at all. A file saved
// without the list at all was written by no Mossbit (each writes the list
// once it has timers): it cancels none, and the list is written back. The
// timers another instance's list ends here are logged, each named.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "timers/uuid.h"

namespace mossbit {

class Clock;
class Defaults;
class Log;

// Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC, the reference date
// of the stored due dates.
inline constexpr double kReferenceDateOffset = 978'307'200.0;

struct FriendTimer {
  Uuid id;
  std::string label;     // may be empty: shown as "Timer"
  double duration = 0;   // seconds; writers never make it less than 1
  double fireDate = 0;   // wall-clock seconds since the Unix epoch (Clock::wallNow)
  bool notify = true;    // post a notification when due
  bool rattle = true;    // he rattles a window when due
  std::string sound;     // a sound name; empty for none

  // The label as it is shown (notification, menu, bubble, log): "Timer"
  // when it is empty, and cut to kShownLabelLength code points with an
  // ellipsis when longer. The label itself is kept whole.
  std::string displayLabel() const;
  // Whether `shown` is what displayLabel() gives, without making it.
  bool displays(std::string_view shown) const;
  static constexpr std::size_t kShownLabelLength = 64;

  friend bool operator==(const FriendTimer&, const FriendTimer&) = default;
};

// `text` cut to `maxCodePoints` UTF-8 code points, with "…" in place of
// the rest; whole when it is no longer.
std::string shortenedText(std::string_view text, std::size_t maxCodePoints);

// A length of time as "m:ss" below an hour and "h:mm:ss" from an hour on,
// rounded to whole seconds (halves away from zero). Negative, not-a-number
// and huge inputs are clamped to 0...1e9 seconds first.
std::string formatRemaining(double seconds);

class TimerStore {
 public:
  static constexpr std::string_view kKey = "timers";

  // Loads the stored list (does not call onChange). `log` may be null.
  TimerStore(Defaults& defaults, const Clock& clock, Log* log);
  ~TimerStore();
  TimerStore(const TimerStore&) = delete;
  TimerStore& operator=(const TimerStore&) = delete;

  Defaults& defaults;  // also where the Timers window's last choices live
  const Clock& clock;

  // The running timers, earliest due first (writers keep it sorted), so
  // that what is due next is always the first: a look at the due timers
  // costs the same for one timer as for ten thousand.
  std::vector<FriendTimer> timers;

  // Called after every save, and when the list took in another instance's
  // changes.
  std::function<void()> onChange;

  // Writes the list, saves the defaults at once (a timer just set must
  // survive a crash a moment later), and calls onChange. A list that cannot
  // be encoded leaves the stored value as it was (logged); onChange still runs.
  void save();
  // Puts `timer` in its place by due date (after those due at the same
  // time), saves.
  void add(FriendTimer timer);
  // Removes every timer with `id`, then saves (also when none matched).
  void remove(const Uuid& id);
  // Takes out and returns, in list order, the timers due at or before
  // `wallNow`; saves once when there were any. Looks no further than the
  // first timer not yet due. When one is due, another instance's changes
  // are taken in first: a timer cancelled there does not ring here.
  std::vector<FriendTimer> takeDue(double wallNow);

  // The key what could not be read of the stored list was kept under at
  // load; empty when the stored list was read in full.
  const std::string& setAsideKey() const { return setAsideKey_; }

  // Stored text <-> list, for the store and its tests.
  static std::string encode(const std::vector<FriendTimer>& timers);  // throws on a non-finite number
  struct Decoded {
    std::vector<FriendTimer> timers;  // the records that could be read, in stored order
    bool complete = true;             // false when anything was left out
    std::string problem;              // what was wrong, for the log
    // What could not be read, as JSON text: the whole text when it is no
    // list of records, else a list of the records left out, each as it was
    // written. Empty when complete.
    std::string unreadable;
    std::size_t unreadableRecords = 0;  // records left out of a list that was read
    // The ids of records left out that still name one (one field spoiled):
    // those timers are not missing from the list.
    std::set<Uuid> unreadableIds;
    // Whether anything left out could be any timer (no list at all, or a
    // record without a readable id).
    bool unreadableMayBeAny = false;
  };
  static Decoded decode(std::string_view text);

 private:
  void load();
  // The list after another instance saved `theirs` over what both last
  // shared: theirs without the timers that ended here, with the ones added
  // here. Keeps it as the list in memory and answers its stored form.
  nlohmann::json merge(const nlohmann::json* shared, const nlohmann::json* theirs, const nlohmann::json* ours,
                       nlohmann::json& aside);
  // Logs how many and which timers of `before` a list read from outside
  // (`after`) no longer holds.
  void logEndedThere(const std::vector<FriendTimer>& before, const std::vector<FriendTimer>& after) const;
  // A key to keep what could not be read under, stored under no other.
  std::string asideKey(const nlohmann::json& besides) const;

  Log* log_;
  std::string setAsideKey_;
  std::uint64_t observer_ = 0;
  bool saving_ = false;
  bool takenIn_ = false;  // the list took in another instance's changes; onChange is due
};

}  // namespace mossbit
