// One frame of his life on the simulated desktop: a few overlapping windows,
// a Dock, him walking about. The figure is the cost of tick() alone.

#include <memory>

#include <benchmark/benchmark.h>

#include "bench_world.h"


namespace {

using namespace mossbit;

struct World : bench::BenchWorld {
  World() {
    addDeskWindows();
    startPet(2.0);  // let him settle and start doing things
  }
};

void BM_Frame(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
}
BENCHMARK(BM_Frame);

// A frame with three cobwebs hanging (one with its spider bobbing) and a web
// strand up: the October desk. Side by side with BM_Frame.
void BM_FrameWithWebs(benchmark::State& state) {
  World w;
  w.desk.clock.setLocalDate(2026, 10, 15);
  const struct {
    const char* owner;
    double side;
    bool spider;
  } webs[] = {{"Editor", -1, true}, {"Terminal", 1, false}, {"Browser", -1, false}};
  for (const auto& web : webs) {
    for (const TrackedWindow& tw : w.pet->tracker->windows) {
      if (tw.owner != web.owner) continue;
      Cobweb c;
      c.windowID = tw.id;
      c.owner = tw.owner;
      c.look.size = w.pet->units(1.9);
      c.look.side = web.side;
      c.look.spider = web.spider;
      c.look.seed = 1234567 + tw.id;
      c.corner = {web.side < 0 ? tw.frame.minX() : tw.frame.maxX(), tw.frame.maxY()};
      c.lifetime = 1e9;
      c.age = 2;
      c.window = std::make_unique<CobwebWindow>(*w.desk.facilities().panels);
      w.pet->cobweb.cobwebs.push_back(std::move(c));
    }
  }
  WebState& strand = w.pet->web;
  for (auto _ : state) {
    // The remnant of a let-go line, kept from fading out.
    if (strand.strandFade < 0.2) {
      strand.strandFade = 1;
      strand.strandAnchor = Point{w.pet->x + 200, w.pet->y + 400};
      strand.strandTail = Point{w.pet->x, w.pet->y + 50};
      strand.strandTailV = {30, 40};
    }
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
  state.counters["cobwebs"] = static_cast<double>(w.pet->cobweb.cobwebs.size());
}
BENCHMARK(BM_FrameWithWebs);

// A frame while his menu is open: the look and the placing only.
void BM_FrozenFrame(benchmark::State& state) {
  World w;
  w.pet->menuOpened();
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
}
BENCHMARK(BM_FrozenFrame);

}  // namespace

BENCHMARK_MAIN();
