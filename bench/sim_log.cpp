// Prints every log line of a few seeded runs on the simulated desktop, so
// that two builds can be compared line by line: a change meant to leave his
// behaviour alone must print the same lines.
//
//   build/bench/sim_log [SECONDS] > lines.txt
//
// Each run scripts the desktop the same way from its seed: windows opening,
// moving and closing, the pointer grabbing and tossing him, a timer ringing.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench_world.h"
#include "platform/accessibility.h"
#include "timers/uuid.h"

namespace {

using namespace mossbit;

void run(std::uint64_t seed, double seconds, bool scatter) {
  bench::BenchWorld w(seed);
  w.timers.onChange = [&w] {
    if (w.pet) w.pet->timersChanged();
  };
  if (scatter)
    bench::scatterWindows(w.desk, 12);
  else
    w.addDeskWindows();
  w.desk.defaults->set(kAllowMovingWindowsKey, true);
  w.startPet(0);
  w.pet->notifier.onOpened = [&w](const Uuid&) { w.pet->stopAlarm("notification clicked"); };

  std::mt19937_64 script(seed * 7919 + 1);
  std::uniform_real_distribution<double> u01(0, 1);
  auto& ws = w.desk.extras->windowServer;
  sim::SimRandom ids(seed + 1000);
  const int frames = static_cast<int>(seconds * 60);
  for (int f = 0; f < frames; ++f) {
    // Every 10 simulated seconds something happens on the desktop.
    if (f > 0 && f % 600 == 0) {
      const double r = u01(script);
      const auto& list = ws.windows();
      if (r < 0.3) {
        ws.addWindow(Rect(100 + 1200 * u01(script), 100 + 600 * u01(script), 300 + 400 * u01(script),
                          200 + 300 * u01(script)),
                     3000 + f, "Opened");
      } else if (r < 0.5 && !list.empty()) {
        const auto& win = list[static_cast<std::size_t>(u01(script) * list.size()) % list.size()];
        if (win.frame && win.id) ws.moveWindow(*win.id, win.frame->offsetBy(120 * u01(script) - 60, 80 * u01(script) - 40));
      } else if (r < 0.6 && list.size() > 2) {
        if (const auto id = list[static_cast<std::size_t>(u01(script) * list.size()) % list.size()].id) ws.removeWindow(*id);
      } else if (r < 0.75) {
        // Grab him, drag him up and to the side, and let go.
        const Point at{w.pet->x, w.pet->y + 10};
        w.pet->mouseDown(at);
        for (int k = 1; k <= 6; ++k) {
          w.desk.clock.advance(1.0 / 60);
          w.pet->mouseDragged(Point{at.x + 25.0 * k, at.y + 30.0 * k});
          w.pet->tick();
        }
        w.pet->mouseUp(Point{at.x + 150, at.y + 180});
      } else if (r < 0.85) {
        FriendTimer t;
        t.id = Uuid::random(ids);
        t.duration = 5;
        t.fireDate = w.desk.clock.wallNow() + 5;
        t.rattle = u01(script) < 0.7;
        t.sound = "Glass";
        w.timers.add(t);
      } else {
        w.desk.pointer.moveTo(Point{w.pet->x + 20, w.pet->y + 30});
      }
    }
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
  }
  std::printf("== seed %llu%s\n", static_cast<unsigned long long>(seed), scatter ? " (scattered)" : "");
  for (const auto& line : w.desk.log.lines()) std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 600;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) run(seed, seconds, seed % 2 == 0);
  return 0;
}
