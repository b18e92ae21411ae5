// What reading the machine's load costs: the sampler's call in a frame that
// does not read (59 frames of 60), and the read itself of /proc/stat and
// /sys/class/thermal (once a second). A frame's share of the read is its
// cost divided by 60.

#include <benchmark/benchmark.h>

#include "platform/linux/proc_host.h"
#include "platform/sim/sim_desktop.h"
#include "sensing/mac_load.h"

namespace {

using namespace mossbit;

void BM_LoadSampleNotDue(benchmark::State& state) {
  sim::SimDesktop desk;
  MacLoad load(desk.facilities());
  load.sample();
  for (auto _ : state) {
    desk.clock.advance(1.0 / 600);  // never a whole second between two calls
    load.sample();
    benchmark::DoNotOptimize(load.cpu);
  }
}
BENCHMARK(BM_LoadSampleNotDue);

void BM_LoadSampleReadsTheMachine(benchmark::State& state) {
  sim::SimDesktop desk;
  native::ProcHost host;
  desk.facilities().host = &host;
  MacLoad load(desk.facilities());
  for (auto _ : state) {
    desk.clock.advance(1);  // due every time
    load.sample();
    benchmark::DoNotOptimize(load.cpu);
  }
}
BENCHMARK(BM_LoadSampleReadsTheMachine);

}  // namespace

BENCHMARK_MAIN();
