// The settings file, as any program of the user could have written it: it
// is read or kept aside, every setting reads as something usable, the timer
// list is read as far as it goes, and what is saved reads back.

#include <cmath>
#include <memory>

#include "fuzz_check.h"
#include "platform/defaults.h"
#include "platform/log.h"
#include "platform/sim/sim_core.h"
#include "settings/settings.h"
#include "timers/quick_timer.h"
#include "timers/timer_store.h"

namespace {
// Lines are counted, not kept: a run of millions of inputs.
struct CountingLog : mossbit::Log {
  void write(std::string_view line) override { lines += !mossbit::sanitizeLogText(line).empty(); }
  std::size_t lines = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mossbit;
  auto bytes = std::make_shared<std::optional<std::string>>(std::string(asText(data, size)));
  auto storage = std::make_unique<MemoryDefaultsStorage>(bytes);
  MemoryDefaultsStorage* stored = storage.get();
  CountingLog log;
  sim::SimClock clock;
  Defaults defaults(std::move(storage), nullptr, &log);
  // Unreadable bytes are kept aside whole before anything is saved.
  FUZZ_CHECK(!stored->aside || *stored->aside == std::string(asText(data, size)));

  Settings settings(defaults, clock);
  for (const char* key : {"enabled", "size", "speed", "color", "friendName", "env_wind", "trait_loyalty"}) {
    defaults.boolValue(key);
    defaults.integerValue(key);
    defaults.stringValue(key);
    if (const auto n = defaults.numberValue(key)) FUZZ_CHECK(std::isfinite(*n));
  }
  const double wind = settings.envWind();
  FUZZ_CHECK(wind >= 0 && wind <= 1);
  settings.size();
  settings.speed();
  settings.jumpPower();
  const PetColor c = settings.color();
  (void)c;
  FUZZ_CHECK(settings.keepOffApps().size() <= Settings::kMostKeptOffApps);
  settings.friendNamedOn();

  TimerStore timers(defaults, clock, &log);
  for (std::size_t i = 1; i < timers.timers.size(); ++i) {
    FUZZ_CHECK(timers.timers[i - 1].fireDate <= timers.timers[i].fireDate);
  }
  const TimerChoices choices = lastTimerChoices(defaults);
  FUZZ_CHECK(choices.seconds >= 1 && choices.seconds <= 86400);
  FUZZ_CHECK(choices.notify || choices.rattle);

  // A change is saved, and what is saved is read back as a whole.
  defaults.set("size", 2);
  defaults.flush();
  if (!defaults.dirty()) {
    Defaults again(std::make_unique<MemoryDefaultsStorage>(bytes), nullptr, nullptr);
    FUZZ_CHECK(!again.firstRun());
    FUZZ_CHECK(again.integerValue("size") == 2);
  }
  return 0;
}
