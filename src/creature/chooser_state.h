#pragma once
// What the activity chooser remembers between decisions: the activities it
// recently started, so that he does not do the same thing over and over.

#include <vector>

#include "creature/activity_kinds.h"

namespace mossbit {

struct ChooserState {
  static constexpr std::size_t recentLimit = 8;
  // Started by a draw, oldest first; at most recentLimit. Not persisted.
  std::vector<Activity> recentActivities;
};

}  // namespace mossbit
