// Runs the soak from the command line:
//
//   soak [--seed N] [--seeds K] [--hours H] [--verbose]
//
// plays K seeds from N (one by default), each H simulated hours long, and
// prints for each its frames per second, its longest frame and what it did.
// A seed that breaks an invariant prints what broke, the command that plays
// it again, and the last lines of his log; the exit status is then 1.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "soak.h"

int main(int argc, char** argv) {
  mossbit::soak::Options options;
  std::uint64_t seeds = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--seed" && hasValue) {
      options.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--seeds" && hasValue) {
      seeds = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--hours" && hasValue) {
      options.hours = std::atof(argv[++i]);
    } else if (a == "--verbose") {
      options.verbose = true;
    } else {
      std::fprintf(stderr, "usage: soak [--seed N] [--seeds K] [--hours H] [--verbose]\n");
      return 2;
    }
  }
  int failed = 0;
  const std::uint64_t first = options.seed;
  for (std::uint64_t s = first; s < first + seeds; ++s) {
    options.seed = s;
    const auto r = mossbit::soak::run(options);
    const double fps = r.wallSeconds > 0 ? static_cast<double>(r.frames) / r.wallSeconds : 0;
    std::printf(
        "soak seed %llu: %.2f simulated hours, %lld frames at %.0f frames/s (mean %.1f us), longest frame %.2f ms, "
        "%.2f ms of processor time (at %.0f s, after \"%s\"); %lld moves, up to %ld windows; timers %lld set, %lld rung, %lld cancelled; %lld log lines "
        "(at most %lld in a minute); resident memory %lld KB after a quarter, %lld KB at the end\n",
        static_cast<unsigned long long>(s), static_cast<double>(r.frames) / 216000.0, r.frames, fps,
        r.frames ? 1e6 * r.wallSeconds / static_cast<double>(r.frames) : 0.0, 1e3 * r.longestFrameSeconds, 1e3 * r.longestFrameCpuSeconds,
        r.longestFrameAt, r.longestFrameAfter.c_str(), r.moves, r.peakWindows, r.timersSet, r.timersRung, r.timersCancelled, r.logLines,
        r.mostLogLinesInAMinute, r.rssFirstQuarterKb, r.rssEndKb);
    if (!r.failure.empty()) {
      ++failed;
      std::printf("SOAK FAILED: %s\n  replay: soak --seed %llu --hours %g\n  his last log lines:\n", r.failure.c_str(),
                  static_cast<unsigned long long>(s), options.hours);
      for (const auto& line : r.lastLog) std::printf("    %s\n", line.c_str());
    }
    std::fflush(stdout);
  }
  return failed ? 1 : 0;
}
