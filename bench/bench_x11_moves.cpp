// Whole frames of his life on a real X server while he rides a window that
// moves under him and while he climbs one, with the round trips each frame
// makes to the X server counted: every wait for a reply (each reply function
// waits through xcb_wait_for_reply) and every checked request. Starts
// nothing itself: bench/x11_moves.sh starts Xvfb, openbox and one terminal,
// then runs this.
//
//   bench_x11_moves [google-benchmark flags]
//
// Each move runs twice: with his real panel, which Qt paints each frame, and
// with a simulated panel, so that the frame's logic on the real window list,
// pointer and desktops shows apart from the painting. Counters: "round
// trips/frame" (0 is the aim), "rode" and "climbed" (the share of frames in
// which he went with the window or up its side).

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "activities/activity_book.h"
#include "creature/pet_controller.h"
#include "drawing/register_painters.h"
#include "platform/defaults.h"
#include "platform/run_loop.h"
#include "platform/linux/linux_platform.h"
#include "drawing/panel_painters.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_window_server.h"
#include "platform/sim/sim_panels.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"
#include "timers/timer_store.h"

namespace {

bool counting = false;
long roundTrips = 0;

}  // namespace

// The program's own definitions come before libxcb's: every wait for a reply
// passes here, also those libxcb's reply functions make.
extern "C" {
void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e) {
  using Fn = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
  static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "xcb_wait_for_reply"));
  if (counting) ++roundTrips;
  return real(c, request, e);
}
void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e) {
  using Fn = void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
  static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "xcb_wait_for_reply64"));
  if (counting) ++roundTrips;
  return real(c, request, e);
}
xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  using Fn = xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t);
  static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "xcb_request_check"));
  if (counting) ++roundTrips;
  return real(c, cookie);
}
}

namespace {

using namespace mossbit;

struct World {
  std::unique_ptr<native::LinuxPlatform> platform;
  std::unique_ptr<Settings> settings;
  std::unique_ptr<TimerStore> timers;
  std::unique_ptr<PetController> painted;  // on his real panel
  sim::SimPanels simPanels;
  Facilities logicOnly;                     // the real desktop, simulated panels
  std::unique_ptr<PetController> unpainted;
  xcb_connection_t* c = nullptr;
  std::uint32_t term = 0;  // the terminal's client window
  int clientX = 0, clientY = 0;
};
World* world = nullptr;

// Lets X events in until `done` or half a second has passed.
template <typename F>
bool pump(F done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 500) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    world->platform->windowServer->update(false);
  }
  return done();
}

// The terminal's frame as the window server lists it now.
std::optional<Rect> listedFrame() {
  for (const WindowInfo& w : *world->platform->windowServer->windowList(WindowListOption::onScreen))
    if (w.number == world->term) return w.bounds;
  return std::nullopt;
}

// Moves the terminal's client to (x, y) through the window manager and waits
// until the window list has it there.
void moveTerminal(int x, int y) {
  const auto before = listedFrame();
  const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
  xcb_configure_window(world->c, world->term, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
  xcb_flush(world->c);
  pump([&] { return listedFrame() != before; });
  world->clientX = x;
  world->clientY = y;
}

std::optional<geo::Platform> topOfTerminal(PetController& pet) {
  for (const auto& p : pet.census.visiblePlatforms)
    if (p.kind == geo::Platform::Kind::window && p.windowID == world->term) return p;
  return std::nullopt;
}

// Stands him on the terminal's top, at rest for good.
bool standOnTerminal(PetController& pet) {
  pet.tracker->refreshAll();
  pet.takeCensus();
  const auto top = topOfTerminal(pet);
  if (!top) return false;
  pet.ground.standing = *top;
  pet.x = (top->minX + top->maxX) / 2;
  pet.y = top->y;
  pet.state = State::idle;
  pet.ground.nextDecisionIn = 1e9;
  pet.ride.standingWindowFrame.reset();
  return true;
}

// Puts him on the terminal's left side, on his way up.
bool startClimb(PetController& pet) {
  pet.tracker->refreshAll();
  pet.takeCensus();
  for (const Ladder& l : pet.census.ladders) {
    if (l.windowID != world->term || l.side != Ladder::Side::left) continue;
    pet.x = l.x - 20;
    pet.y = l.minY;
    pet.climbUp(l);
    return true;
  }
  return false;
}

PetController& petOf(const benchmark::State& state) {
  return state.range(0) ? *world->painted : *world->unpainted;
}

void BM_X11RideFrame(benchmark::State& state) {
  PetController& pet = petOf(state);
  if (!standOnTerminal(pet)) {
    state.SkipWithError("no top of the terminal to stand on");
    return;
  }
  pet.tick();
  roundTrips = 0;
  long rode = 0, frames = 0;
  int step = 2;
  for (auto _ : state) {
    state.PauseTiming();
    // Two pixels a frame to and fro: a ride, too slow for surfing.
    if (world->clientX > 700 || world->clientX < 300) step = -step;
    moveTerminal(world->clientX + step, world->clientY);
    const double before = pet.x;
    state.ResumeTiming();
    counting = true;
    pet.tick();
    counting = false;
    state.PauseTiming();
    ++frames;
    if (pet.x != before) ++rode;
    if (!isGroundState(pet.state) || !pet.ground.standing) standOnTerminal(pet);
    state.ResumeTiming();
  }
  state.counters["round trips/frame"] = static_cast<double>(roundTrips) / static_cast<double>(frames);
  state.counters["rode"] = static_cast<double>(rode) / static_cast<double>(frames);
}
BENCHMARK(BM_X11RideFrame)->ArgName("painted")->Arg(1)->Arg(0)->Iterations(600);

void BM_X11ClimbFrame(benchmark::State& state) {
  PetController& pet = petOf(state);
  if (!startClimb(pet)) {
    state.SkipWithError("no side of the terminal to climb");
    return;
  }
  roundTrips = 0;
  long climbed = 0, frames = 0;
  for (auto _ : state) {
    counting = true;
    pet.tick();
    counting = false;
    ++frames;
    if (pet.state == State::climbing) ++climbed;
    if (pet.state != State::climbing) {
      state.PauseTiming();
      startClimb(pet);
      state.ResumeTiming();
    }
    // A frame's time at 60 frames a second, so that he climbs at his pace.
    state.PauseTiming();
    usleep(16000);
    state.ResumeTiming();
  }
  state.counters["round trips/frame"] = static_cast<double>(roundTrips) / static_cast<double>(frames);
  state.counters["climbed"] = static_cast<double>(climbed) / static_cast<double>(frames);
}
BENCHMARK(BM_X11ClimbFrame)->ArgName("painted")->Arg(1)->Arg(0)->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "no DISPLAY: run bench/x11_moves.sh\n");
    return 0;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  auto* x11 = native::X11Connection::instance();
  if (!x11) {
    std::fprintf(stderr, "not an X11 display\n");
    return 1;
  }
  // A settings file of its own: a climber who neither jumps nor floats.
  const std::string dir = std::filesystem::temp_directory_path() / ("bench_x11_moves-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);

  World w;
  world = &w;
  native::LinuxPlatformOptions options;
  options.seed = 1;
  options.defaultsPath = dir + "/defaults.json";
  w.platform = std::make_unique<native::LinuxPlatform>(options);
  registerPainters(&registerPanelPainter);
  Facilities& sys = w.platform->facilities();
  for (const char* t : {"trait_jumpiness", "trait_balloon", "trait_webs", "trait_curiosity", "trait_shyness"})
    sys.defaults->set(t, 0.0);
  sys.defaults->set("trait_climbing", 1.0);
  sys.defaults->set("surfWindows", false);  // a ride, not a surf, at any speed
  sys.defaults->set("enabled", true);
  w.settings = std::make_unique<Settings>(*sys.defaults, *sys.clock);
  w.timers = std::make_unique<TimerStore>(*sys.defaults, *sys.clock, nullptr);
  w.painted = std::make_unique<PetController>(sys, *w.settings, *w.timers, nullptr, activityBook());
  w.logicOnly = sys;
  w.logicOnly.panels = &w.simPanels;
  w.unpainted = std::make_unique<PetController>(w.logicOnly, *w.settings, *w.timers, nullptr, activityBook());
  w.c = x11->connection();

  // The one terminal, standing on the floor of the 1280 x 800 screen.
  bool listed = false;
  for (int tries = 0; tries < 40 && !listed; ++tries) {  // up to 20 s on a busy machine
    listed = pump([&] {
      for (const WindowInfo& i : *w.platform->windowServer->windowList(WindowListOption::onScreen))
        if (i.layer == 0 && i.number && i.bounds) w.term = *i.number;
      return w.term != 0;
    });
  }
  if (!listed) {
    std::fprintf(stderr, "no terminal listed\n");
    return 1;
  }
  moveTerminal(500, 400);
  const auto frame = listedFrame();
  if (!frame) return 1;
  moveTerminal(500, 400 + static_cast<int>(800 - frame->maxY()) + 1);
  // Frames come only from the benchmarks, one at a time.
  for (PetController* pet : {w.painted.get(), w.unpainted.get()}) {
    pet->start();
    sys.runLoop->cancel(pet->timerId());
  }

  int benchArgc = argc;
  benchmark::Initialize(&benchArgc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  w.painted.reset();
  w.unpainted.reset();
  std::filesystem::remove_all(dir);
  return 0;
}
