/*
 * Collects the activity rows defined elsewhere into one fixed array of pointers and searches it
 * from front to back, by activity or by state. The array's order is both the order handed out to
 * callers and what settles which row wins when two match.
 */
#include "activities/activity_table.h"

#include <array>

namespace mossbit {

// The rows, one per activity file.
extern const ActivityRow stepOutActivity, goalActivity, walkActivity, sitActivity, napActivity, watchActivity,
    stretchActivity, danceActivity, balloonActivity, jumpActivity, swingActivity, hopActivity, skateActivity,
    lookActivity, cobwebActivity, candyActivity, eatActivity, lurkActivity, flapActivity, pokeActivity, marshmallowActivity,
    collectActivity, shopActivity, changeActivity, fishActivity;

namespace {

// The chooser's order.
constexpr std::array<const ActivityRow*, 25> kTable = {
    &stepOutActivity, &goalActivity,  &walkActivity,    &sitActivity,         &napActivity,
    &watchActivity,   &stretchActivity, &danceActivity, &balloonActivity,     &jumpActivity,
    &swingActivity,   &hopActivity,   &skateActivity,   &lookActivity,        &cobwebActivity,
    &candyActivity,   &eatActivity,   &lurkActivity,    &flapActivity,        &pokeActivity,
    &marshmallowActivity, &collectActivity, &shopActivity, &changeActivity,   &fishActivity,
};

}  // namespace

std::span<const ActivityRow* const> activityTable() { return kTable; }

const ActivityRow* activityRow(Activity a) {
  for (const ActivityRow* row : kTable)
    if (row->activity == a) return row;
  return nullptr;
}

// Where several rows name one state, the first that also has an update wins. A row without a state
// never matches, and one without an update is passed over, so the caller can run update unchecked.
const ActivityRow* activityRowFor(State s) {
  for (const ActivityRow* row : kTable)
    if (row->state == s && row->update) return row;
  return nullptr;
}

}  // namespace mossbit
