#pragma once
// A soak of the creature on the simulated desktop: from a seed, a long run of
// frames through random desktop churn (windows, screens, desktops, the
// pointer, timers, settings, sleep and clock jumps), with his invariants
// checked after every frame. The same seed always plays the same run, so a
// failing seed can be replayed.

#include <cstdint>
#include <string>
#include <vector>

namespace mossbit::soak {

struct Options {
  std::uint64_t seed = 1;
  double hours = 1;          // simulated hours
  int mostWindows = 200;     // other applications' windows at most
  bool verbose = false;      // echo his log to stderr
};

struct Report {
  std::uint64_t seed = 0;
  long long frames = 0;
  double wallSeconds = 0;          // time spent in frames (the churn not counted)
  double longestFrameSeconds = 0;     // the slowest single frame by the wall clock
  double longestFrameCpuSeconds = 0;  // the slowest by processor time (busy machines)
  double longestFrameAt = 0;          // when that one came, simulated seconds into the run
  std::string longestFrameAfter;      // the churn move made last before it
  long long moves = 0;             // churn moves made
  long long timersSet = 0;
  long long timersRung = 0;
  long long timersCancelled = 0;
  long long logLines = 0;
  long long mostLogLinesInAMinute = 0;
  long peakWindows = 0;
  long long rssFirstQuarterKb = 0;  // resident memory once the run has warmed up
  long long rssEndKb = 0;
  // Empty when every invariant held; else what broke, when, and the last
  // lines of his log.
  std::string failure;
  std::vector<std::string> lastLog;
};

Report run(const Options& options);

}  // namespace mossbit::soak
