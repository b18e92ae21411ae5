#pragma once
// State of keeping him off windows: the single windows and the applications
// the user keeps him off, the ids kept off now (the census leaves them out of
// the walkable geometry), and his leaving a window he stood on when it was
// kept off.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace mossbit {

struct KeepOffState {
  std::optional<std::uint32_t> homeWindowID;  // the window he was dropped on
  std::set<std::string> keepOffApps;          // application ids from the settings
  double keepOffAppsReadAt = 0;               // when keepOffApps was read; 0 forces a read
  std::optional<double> leaveLookLeft;        // looking at the window before leaving it
  int leaveTries = 0;                         // times he set out to leave this window
  std::set<std::uint32_t> keepOffIDs;            // tracked windows kept off now
  std::optional<std::uint32_t> leavingWindowID;  // the kept-off window he is getting off
  // Single windows kept off, not persisted; the menu inserts and removes ids.
  std::set<std::uint32_t> keepOffOnce;
};

}  // namespace mossbit
