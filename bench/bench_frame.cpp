// One frame of his life on the simulated desktop: a few overlapping windows,
// a Dock, him walking about. The figure is the cost of tick() alone.

#include <memory>
#include <optional>
#include <string>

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

// Three cobwebs hanging on the desk's windows, one with its spider bobbing.
void hangCobwebs(World& w) {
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
}

// The remnant of a let-go line, kept from fading out.
void keepStrandUp(World& w) {
  WebState& strand = w.pet->web;
  if (strand.strandFade < 0.2) {
    strand.strandFade = 1;
    strand.strandAnchor = Point{w.pet->x + 200, w.pet->y + 400};
    strand.strandTail = Point{w.pet->x, w.pet->y + 50};
    strand.strandTailV = {30, 40};
  }
}

// Sits him fishing off a window's top, past the cast and waiting on a bite
// that never comes, with the bobber bobbing and the ripples spreading: the
// scene's panel is placed and painted every frame, its most costly state.
// Empty when it could not be set up.
std::optional<std::string> startFishing(World& w) {
  PetController& pet = *w.pet;
  std::optional<geo::Platform> top;
  std::optional<FishingPlan> spot;
  for (const auto& p : pet.census.visiblePlatforms) {
    if (p.kind != geo::Platform::Kind::window) continue;
    for (int i = 0; i < 10 && !spot; ++i) spot = pet.fishingSpot(p);
    if (spot) {
      top = p;
      break;
    }
  }
  if (!spot) return "no fishing spot";
  pet.ground.standing = *top;
  pet.goals.goal.reset();
  pet.x = spot->x;
  pet.y = top->y;
  pet.state = State::sitting;
  pet.cast(spot->dir, spot->bobber);
  pet.fishing.fishing->waitLeft = 1e9;
  for (int i = 0; i < 120; ++i) {  // past the cast, into the wait
    w.desk.clock.advance(1.0 / 60);
    pet.tick();
  }
  if (!pet.fishing.fishing || pet.fishing.fishing->phase != FishPhase::waiting) return "not fishing";
  return std::nullopt;
}

// A frame with three cobwebs hanging and a web strand up: the October desk.
// Side by side with BM_Frame.
void BM_FrameWithWebs(benchmark::State& state) {
  World w;
  hangCobwebs(w);
  for (auto _ : state) {
    keepStrandUp(w);
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
  state.counters["cobwebs"] = static_cast<double>(w.pet->cobweb.cobwebs.size());
}
BENCHMARK(BM_FrameWithWebs);

// Frames while he fishes off a window's top, with three cobwebs and a web
// strand up as well when `webs`.
void fishingFrames(benchmark::State& state, bool webs) {
  World w;
  if (const auto error = startFishing(w)) {
    state.SkipWithError(error->c_str());
    return;
  }
  if (webs) hangCobwebs(w);
  for (auto _ : state) {
    if (webs) keepStrandUp(w);
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
  if (!w.pet->fishing.fishing) state.SkipWithError("the bout ended");
  if (webs) state.counters["cobwebs"] = static_cast<double>(w.pet->cobweb.cobwebs.size());
}

// A frame while he fishes.
void BM_FrameFishing(benchmark::State& state) { fishingFrames(state, false); }
BENCHMARK(BM_FrameFishing);

// Everything of his pastimes up at once: three cobwebs, a web strand and the
// fishing scene. Side by side with BM_Frame.
void BM_FrameWebsAndFishing(benchmark::State& state) { fishingFrames(state, true); }
BENCHMARK(BM_FrameWebsAndFishing);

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

// A frame on Halloween: in the devil's costume with his props and the pail,
// while candy drops, lies about on the windows and flies into his pail.
void BM_HalloweenFrame(benchmark::State& state) {
  bench::BenchWorld w;
  w.desk.clock.setLocalDate(2025, 10, 31, 12);
  w.settings.setHolidayProps(true);
  w.addDeskWindows();
  w.startPet(1.0);
  w.pet->wardrobe.outfit = Outfit::devil(Outfit::Horns::curved);
  w.desk.runLoop.runFor(60);  // candies drop and land
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    w.pet->tick();
    benchmark::DoNotOptimize(w.pet->x);
  }
  state.counters["candies"] = static_cast<double>(w.pet->candy.candies.size());
}
BENCHMARK(BM_HalloweenFrame);

// A frame on the shopping day while he pushes the cart with its pile, three
// presents lie about and the receipt is up: the props' own steps and the
// placing of their five panels on top of a plain frame.
void BM_ShoppingFrame(benchmark::State& state) {
  bench::BenchWorld w;
  w.desk.clock.setLocalDate(2025, 11, 28, 12);
  w.addDeskWindows();
  w.startPet(1.0);
  PetController& p = *w.pet;
  p.shop.nextDoorbusterAt = 1e12;
  w.desk.runLoop.runFor(0.1);
  p.state = State::idle;
  const geo::Platform ground = *p.floorBelow(p.y + 1);
  p.ground.standing = ground;
  p.y = ground.y;
  if (!p.startShopping(ground)) state.SkipWithError("no room for a cart");
  p.shop.shopping->length = 1e9;
  p.startReceipt(*p.shop.cart, ground);
  for (int i = 0; i < 3; ++i) {
    p.launchGift(Gift::random(w.desk.random, 0, 0), Point{ground.minX + 40 + 30 * i, ground.y}, Point{0, 0});
    LooseGift& g = p.shop.looseGifts.back();
    g.resting = true;
    g.givenUp = true;   // left be: no leg plans round them
    g.lyingFor = -1e9;  // and they never fade
  }
  w.desk.runLoop.runFor(2.0);
  for (auto _ : state) {
    w.desk.clock.advance(1.0 / 60);
    p.tick();
    benchmark::DoNotOptimize(p.x);
  }
  state.counters["shopping"] = p.shop.shopping ? 1 : 0;
  state.counters["presents"] = static_cast<double>(p.shop.looseGifts.size());
  state.counters["receipt"] = p.shop.receipt ? 1 : 0;
}
BENCHMARK(BM_ShoppingFrame);

}  // namespace

BENCHMARK_MAIN();
