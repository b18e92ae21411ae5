#include "activities/activity_table.h"

#include <array>

namespace mossbit {

// The rows, one per activity file.
extern const ActivityRow stepOutActivity, goalActivity, walkActivity, sitActivity, napActivity, watchActivity,
    stretchActivity, danceActivity, balloonActivity, jumpActivity, swingActivity, hopActivity, skateActivity,
    lookActivity, fishActivity;

namespace {

// The chooser's order. Cobwebs, candy, the gags, the shopping outing and the
// wardrobe change join between look and fishing, in that order, when they
// are built.
constexpr std::array<const ActivityRow*, 15> kTable = {
    &stepOutActivity, &goalActivity,    &walkActivity,  &sitActivity,  &napActivity,
    &watchActivity,   &stretchActivity, &danceActivity, &balloonActivity, &jumpActivity,
    &swingActivity,   &hopActivity,     &skateActivity, &lookActivity,
    &fishActivity,
};

}  // namespace

std::span<const ActivityRow* const> activityTable() { return kTable; }

const ActivityRow* activityRow(Activity a) {
  for (const ActivityRow* row : kTable)
    if (row->activity == a) return row;
  return nullptr;
}

const ActivityRow* activityRowFor(State s) {
  for (const ActivityRow* row : kTable)
    if (row->state == s && row->update) return row;
  return nullptr;
}

bool activityBuilt(Activity a) {
  const ActivityRow* row = activityRow(a);
  return row && row->start;
}

}  // namespace mossbit
