// What his panel paints and sends, state by state: he lives on the simulated
// desktop, held walking, standing, sitting or napping as bench/cpu_share.sh
// holds him, and shows himself through the real X11 panels away from X (they
// paint and find what they would send, without a server). Every run is the
// same, so two builds compare exactly; under callgrind it gives the
// instructions his frames cost.
//
//   build/bench/panel_traffic [STATE [SECONDS]]     (every state, 20 s)
//
// Prints, per state, what the panel did per second of his life: frames,
// drawings painted, rectangles sent and their pixels.

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/bench_hold.h"
#include "bench_world.h"
#include "drawing/panel_painters.h"
#include "drawing/register_painters.h"
#include "platform/linux/x11_panels.h"

namespace {

using namespace mossbit;

void run(const char* name, BenchHold hold, double seconds) {
  bench::BenchWorld w(5);
  w.addDeskWindows();
  native::X11Panels panels(nullptr, nullptr, nullptr);
  w.desk.facilities().panels = &panels;
  w.desk.defaults->set("env_wind", 0.0);
  w.desk.defaults->set("reactToCPU", false);
  w.startPet(0);
  const auto frames = [&](int n) {
    for (int f = 0; f < n; ++f) {
      if (f % 15 == 0) nudgeForBenchmark(*w.pet, hold);
      w.desk.clock.advance(1.0 / 60);
      w.pet->tick();
    }
  };
  frames(5 * 60);  // settled in the state
  const native::X11Panels::Counts before = panels.counts();
  const int n = static_cast<int>(seconds * 60);
  frames(n);
  const native::X11Panels::Counts& after = panels.counts();
  const double s = n / 60.0;
  std::printf("%-6s %8.1f %8.1f %8.1f %10.0f\n", name, (after.displays - before.displays) / s,
              (after.paints - before.paints) / s, (after.sends - before.sends) / s,
              (after.sentPixels - before.sentPixels) / s);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  registerPainters(&registerPanelPainter);
  const std::string only = argc > 1 ? argv[1] : "";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 20;
  std::printf("%-6s %8s %8s %8s %10s   (per second)\n", "state", "displays", "paints", "sends", "pixels");
  for (const char* name : {"walk", "stand", "sit", "nap"}) {
    if (!only.empty() && only != name) continue;
    run(name, *benchHoldFromName(name), seconds);
  }
  return 0;
}
