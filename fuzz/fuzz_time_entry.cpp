// The length of a timer as typed: whatever is typed, a committed length is a
// whole number of seconds from 1 to a day, or the length it replaces.

#include <cmath>

#include "fuzz_check.h"
#include "timers/time_entry.h"
#include "timers/timer_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mossbit;
  const std::string_view text = asText(data, size);
  if (const auto seconds = parseTimeText(text)) {
    FUZZ_CHECK(!std::isnan(*seconds));
    formatRemaining(*seconds);
  }
  constexpr double kCurrent = 300;
  const double committed = commitTimeText(text, kCurrent);
  FUZZ_CHECK(committed == kCurrent || (committed >= 1 && committed <= 86400 && committed == std::round(committed)));
  for (int step : {-1, 1}) FUZZ_CHECK(std::isfinite(nudgeTime(committed, step)));
  return 0;
}
