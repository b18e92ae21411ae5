// A program that wakes 60 times a second and does nothing else: what any
// 60-frames-a-second program pays the machine before it does any work.
// bench/cpu_share.sh sets it beside Mossbit and xpenguins.
//
//   bench/wake_floor        (runs until it is stopped)

#include <time.h>

int main() {
  constexpr long kFrameNs = 1'000'000'000L / 60;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    next.tv_nsec += kFrameNs;
    if (next.tv_nsec >= 1'000'000'000L) {
      next.tv_nsec -= 1'000'000'000L;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
}
