#include "sensing/mac_load.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/facilities.h"

namespace mossbit {

namespace {
constexpr double kEvery = 1;         // seconds between readings at most
constexpr double kLongestStep = 10;  // a long pause moves the average this far at most
constexpr double kRiseTau = 12;      // seconds: the average warms up slowly
constexpr double kFallTau = 6;       // and cools down faster
}  // namespace

void MacLoad::sample() {
  const double now = sys_.clock->now();
  const double elapsed = now - lastSample;
  if (elapsed < kEvery) return;
  lastSample = now;

  const std::optional<CpuTicks> ticks = sys_.host->cpuTicks();
  // The counters are 64-bit and never wrap; one that went down (a processor
  // taken offline drops its share) makes this interval meaningless, so it
  // is skipped and the new reading becomes the base.
  if (last && ticks && ticks->user >= last->user && ticks->system >= last->system && ticks->idle >= last->idle &&
      ticks->nice >= last->nice) {
    const double user = static_cast<double>(ticks->user - last->user);
    const double system = static_cast<double>(ticks->system - last->system);
    const double idle = static_cast<double>(ticks->idle - last->idle);
    const double nice = static_cast<double>(ticks->nice - last->nice);
    const double total = user + system + idle + nice;
    if (total > 0) {
      cpu = (user + system + nice) / total;
      const double step = std::min(elapsed, kLongestStep);
      const double tau = cpu > sustained ? kRiseTau : kFallTau;
      sustained += (1 - std::exp(-step / tau)) * (cpu - sustained);
    }
  }
  last = ticks;

  const std::optional<ThermalState> state = sys_.host->thermalState();
  thermalMeasured = state.has_value();
  thermal = state.value_or(ThermalState::nominal);
}

}  // namespace mossbit
