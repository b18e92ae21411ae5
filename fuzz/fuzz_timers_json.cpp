// The stored timer list, as any program of the user could have written it:
// what is read is finite, is written back as read, and reads back the same.

#include <cmath>

#include "fuzz_check.h"
#include "timers/timer_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mossbit;
  const auto decoded = TimerStore::decode(asText(data, size));
  FUZZ_CHECK(decoded.complete == decoded.problem.empty());
  for (const auto& t : decoded.timers) {
    FUZZ_CHECK(std::isfinite(t.duration) && std::isfinite(t.fireDate));
    t.displayLabel();
    formatRemaining(t.fireDate - 1.8e9);
  }
  // What was read is written back whole (no throw: every number is finite)
  // and reads back the same, but for text that was not UTF-8.
  const std::string again = TimerStore::encode(decoded.timers);
  const auto reread = TimerStore::decode(again);
  FUZZ_CHECK(reread.complete);
  FUZZ_CHECK(reread.timers.size() == decoded.timers.size());
  for (std::size_t i = 0; i < reread.timers.size(); ++i) {
    FUZZ_CHECK(reread.timers[i].id == decoded.timers[i].id);
    FUZZ_CHECK(reread.timers[i].fireDate == decoded.timers[i].fireDate);
    FUZZ_CHECK(reread.timers[i].duration == decoded.timers[i].duration);
  }
  return 0;
}
