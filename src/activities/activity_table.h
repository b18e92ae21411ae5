#pragma once
// The activities he chooses among when he stands idle, one row each, in the
// order the chooser draws them. Each activity is a file of its own that
// defines its row: its weight and the conditions under which it is a
// candidate, its start, and the frame of the state it keeps him in.
//
// Adding an activity: its file (weight, start, hooks) defining
//   extern const ActivityRow fishActivity{.activity = Activity::fish, ...};
// its row in the list of activity_table.cpp, and a painter if it draws
// something new.

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "creature/activity_kinds.h"
#include "creature/state.h"
#include "sensing/walkable_geometry.h"

namespace mossbit {

class PetController;

// What every weight of one decision reads.
struct Choice {
  double energy = 0.7;  // 0...1
  double heat = 0;      // 0...1
  double now = 0;       // the clock
  double curiosity = 0, shyness = 0, laziness = 0, jumpiness = 0, balloon = 0, webs = 0, skating = 0, fishing = 0;
  bool covered = false;  // a window in front hides him where he stands
  bool onHome = false;   // he stands on the window he was dropped on
  bool dressed = false;  // he wears a costume
  bool gagTime = false;  // dressed, and the pause after the last gag is over
};

struct ActivityRow {
  Activity activity;
  // The weight in this decision; none when it is not a candidate now.
  std::optional<double> (*weight)(PetController& pet, const geo::Platform& p, const Choice& c);
  // Sets it going; false when it cannot be carried out, and nothing is
  // changed then.
  bool (*start)(PetController& pet, const geo::Platform& p);
  bool calmInHeat = false;        // gains in the heat, where the rest lose
  bool dampedWhenHidden = false;  // he'd rather not while a window hides him
  double inSugarRush = 1;         // weight factor while a sugar rush lasts
  double dayAfterHalloween = 1;   // factor the day after Halloween, dressed and not in a rush
  // The state the activity keeps him in, and a frame in that state.
  std::optional<State> state = std::nullopt;
  void (*update)(PetController& pet, const geo::Platform& p, double dt) = nullptr;
};

// Every row, in the chooser's order.
std::span<const ActivityRow* const> activityTable();
// The row of an activity; null for one that is not in the table yet.
const ActivityRow* activityRow(Activity a);
// The row whose activity keeps him in `s`; null when none does.
const ActivityRow* activityRowFor(State s);

// The candidates of a decision with their weights, in draw order.
std::vector<std::pair<Activity, double>> weighActivities(PetController& pet, const geo::Platform& p, double energy,
                                                         double heat);

}  // namespace mossbit
