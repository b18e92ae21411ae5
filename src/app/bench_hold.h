#pragma once
// Holds him in one kind of doing for a benchmark, so that what the desktop
// pays for him can be measured state by state (bench/cpu_share.sh sets
// MOSSBIT_BENCH_HOLD). Nothing else uses it.
//
//   walk   he keeps walking about (edges, hops and jumps as they come)
//   stand  he stands where he is; only his blinks and glances move
//   sit    he sits down and stays seated (first going up onto a window's
//          top when he stands on the ground, where he cannot sit)
//   nap    he naps and stays asleep
//
// Every quarter second the hold nudges him back when he is idle, and keeps
// the activity he is in from running out; his frames run as always.

#include <memory>
#include <optional>
#include <string_view>

class QObject;

namespace mossbit {

class PetController;

enum class BenchHold { walk, stand, sit, nap };

// The hold named `name`; none for anything else.
std::optional<BenchHold> benchHoldFromName(std::string_view name);

// One nudge: what the timer of holdForBenchmark does four times a second.
void nudgeForBenchmark(PetController& pet, BenchHold hold);

// Starts nudging `pet` four times a second for as long as `context` lives.
void holdForBenchmark(PetController& pet, BenchHold hold, QObject* context);

}  // namespace mossbit
