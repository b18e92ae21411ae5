// The X11 window list as the tracker reads it every frame, on a real X
// server with real windows. Starts nothing itself: bench/x11_window_list.sh
// starts Xvfb, a window manager and the windows, then runs this.
//
//   bench_x11_window_list --expect 50 [--list] [google-benchmark flags]
//
// --expect N waits (up to 20 s) until N windows of other programs are
// listed; --list prints the list once (id, frame in points, owner, layer).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/linux/qt_screens.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_desktops.h"
#include "platform/linux/x11_window_server.h"
#include "platform/linux/x11_workspace.h"
#include "platform/facilities.h"
#include "platform/sim/sim_core.h"
#include "sensing/display_desktops.h"
#include "sensing/window_tracker.h"

namespace {

using mossbit::native::X11WindowServer;

struct World {
  std::unique_ptr<mossbit::native::QtScreens> screens;
  std::unique_ptr<X11WindowServer> windows;
  std::unique_ptr<mossbit::native::X11Workspace> workspace;
  mossbit::sim::SimClock clock;
  mossbit::Facilities facilities;
  std::unique_ptr<mossbit::WindowTracker> tracker;
  std::unique_ptr<mossbit::native::X11Desktops> desktops;
};
World* world = nullptr;

void BM_X11WindowList(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(world->windows->windowList(mossbit::WindowListOption::onScreen));
  state.counters["windows"] = static_cast<double>(world->windows->windowList(mossbit::WindowListOption::onScreen)->size());
}
BENCHMARK(BM_X11WindowList);

// What a frame pays: the tracker's refresh over the X11 list.
void BM_X11TrackerRefresh(benchmark::State& state) {
  for (auto _ : state) {
    world->tracker->refresh();
    benchmark::DoNotOptimize(world->tracker->windows.data());
  }
  state.counters["kept"] = static_cast<double>(world->tracker->windows.size());
}
BENCHMARK(BM_X11TrackerRefresh);

// The once-a-second reads: the full list and the Dock.
void BM_X11AllWindowsAndDock(benchmark::State& state) {
  for (auto _ : state) {
    world->tracker->refreshAllWindowIDs();
    world->tracker->refreshDock();
  }
}
BENCHMARK(BM_X11AllWindowsAndDock);

// The requests sent to the X server since `since` (a no-op request's
// sequence number; the no-op sent here to learn the count is not counted).
unsigned requestsSince(unsigned since) {
  xcb_connection_t* c = mossbit::native::X11Connection::instance()->connection();
  return xcb_no_operation(c).sequence - since - 1;
}
unsigned requestMark() {
  return xcb_no_operation(mossbit::native::X11Connection::instance()->connection()).sequence;
}

// What a frame reads of the desktops: the once-a-second read of every
// display's desktops (current, count, names). Kept current from the root's
// PropertyNotify, it sends no request at all: the counter must stay 0.
void BM_X11DesktopsRead(benchmark::State& state) {
  std::vector<mossbit::DisplayDesktops> out;
  const unsigned mark = requestMark();
  for (auto _ : state) {
    mossbit::DisplayDesktops::readAll(*world->desktops, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["x_requests"] = static_cast<double>(requestsSince(mark));
  state.counters["desktops"] = out.empty() ? 0 : static_cast<double>(out.front().spaces.size());
}
BENCHMARK(BM_X11DesktopsRead);

}  // namespace

int main(int argc, char** argv) {
  int expect = 0;
  bool list = false;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--expect") == 0 && i + 1 < argc) {
      expect = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "no DISPLAY: run bench/x11_window_list.sh\n");
    return 0;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  auto* x11 = mossbit::native::X11Connection::instance();
  if (!x11) {
    std::fprintf(stderr, "not an X11 display\n");
    return 1;
  }
  World w;
  w.screens = std::make_unique<mossbit::native::QtScreens>();
  w.windows = std::make_unique<X11WindowServer>(x11, static_cast<std::int32_t>(::getpid()));
  w.workspace = std::make_unique<mossbit::native::X11Workspace>(w.windows.get());
  w.facilities.clock = &w.clock;
  w.facilities.screens = w.screens.get();
  w.facilities.windowServer = w.windows.get();
  w.facilities.workspace = w.workspace.get();
  w.facilities.ownPid = static_cast<int>(::getpid());
  w.tracker = std::make_unique<mossbit::WindowTracker>(w.facilities);
  w.desktops = std::make_unique<mossbit::native::X11Desktops>(x11, "bench");
  world = &w;

  QElapsedTimer waited;
  waited.start();
  while (static_cast<int>(w.windows->windowList(mossbit::WindowListOption::onScreen)->size()) < expect &&
         waited.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    usleep(20000);
  }
  // Settle: let every reply arrive.
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    w.windows->update(true);
  }
  const auto* entries = w.windows->windowList(mossbit::WindowListOption::onScreen);
  std::fprintf(stderr, "listed %zu windows (expected %d)\n", entries->size(), expect);
  if (list) {
    for (const auto& e : *entries) {
      const mossbit::Rect b = e.bounds.value_or(mossbit::Rect());
      std::printf("window %u layer %lld pid %d owner \"%s\" bounds %.0f,%.0f %.0fx%.0f\n", e.number.value_or(0),
                  static_cast<long long>(e.layer.value_or(-99)), e.ownerPid.value_or(0),
                  e.ownerName.value_or("").c_str(), b.x(), b.y(), b.width(), b.height());
    }
    w.tracker->refreshAll();
    std::printf("tracked %zu, dock %s (%s)\n", w.tracker->windows.size(),
                w.tracker->dock ? w.tracker->dock->source.c_str() : "none", w.tracker->dockDebug.c_str());
    std::fflush(stdout);
  }
  int benchArgc = static_cast<int>(rest.size());
  benchmark::Initialize(&benchArgc, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
