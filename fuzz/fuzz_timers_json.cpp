// The stored timer list, as any program of the user could have written it:
// what is read is finite, is written back as read, and reads back the same;
// what is not read is kept as it was, and nothing else is: written back and
// kept aside, the list takes no more room than it did.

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
  FUZZ_CHECK(TimerStore::decode(decoded.unreadable).timers.empty());
  FUZZ_CHECK(decoded.complete || !decoded.unreadable.empty() || size == 0 ||
             asText(data, size).find_first_not_of(" \t\r\n") == std::string_view::npos);
  // Two more brackets at most: the records kept aside are a list of their own.
  FUZZ_CHECK(again.size() + decoded.unreadable.size() <= size + 2);
  for (std::size_t i = 0; i < reread.timers.size(); ++i) {
    FUZZ_CHECK(reread.timers[i].id == decoded.timers[i].id);
    FUZZ_CHECK(reread.timers[i].fireDate == decoded.timers[i].fireDate);
    FUZZ_CHECK(reread.timers[i].duration == decoded.timers[i].duration);
  }
  return 0;
}
