// Painting one frame of him into an image the size of his panel, at each of
// the three sizes: a plain standing frame, and a busy one (walking, turned,
// a bubble, steam and sweat, a worried face).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "counting_new.h"
#include "drawing/creature_painter.h"
#include "drawing/look/pet_view.h"
#include "drawing/register_painters.h"
#include "platform/linux/x11_panels.h"

using namespace mossbit;

namespace {

struct BodySize {
  double width, height, pad, viewHeight;
};
constexpr BodySize kSizes[] = {
    {28.8, 32, 18.4, 105.6},
    {39.6, 44, 23.8, 142.2},
    {57.6, 64, 32.8, 203.2},
};

void paintFrame(benchmark::State& state, bool busy) {
  const BodySize& s = kSizes[state.range(0)];
  PetView v;
  v.bodyWidth = s.width;
  v.bodyHeight = s.height;
  v.pad = s.pad;
  if (busy) {
    v.look.walking = true;
    v.look.yaw = 0.4;
    v.look.bubble = "Time for a break!";
    v.look.steam = 0.8;
    v.look.sweat = 1;
    v.look.mood = PetView::Mood::worried;
    v.look.eyeOffset = {0.5, 0.2};
    v.holes = {Rect(150, 20, 200, 300)};
  }
  const QSizeF size(240, s.viewHeight);
  QImage img(240, static_cast<int>(std::ceil(s.viewHeight)), QImage::Format_ARGB32_Premultiplied);
  double phase = 0;
  long allocations = 0;
  for (auto _ : state) {
    phase += 1.0 / 60;
    v.look.walkPhase = phase * 9;
    v.look.heatPhase = phase;
    img.fill(Qt::transparent);
    // The painter on the panel's image is the window's to make, not the
    // frame's: only what paintPetView allocates is counted.
    QPainter p(&img);
    const long before = benchAllocations.load(std::memory_order_relaxed);
    paintPetView(p, v, size);
    allocations += benchAllocations.load(std::memory_order_relaxed) - before;
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_PaintStanding(benchmark::State& state) { paintFrame(state, false); }
void BM_PaintBusy(benchmark::State& state) { paintFrame(state, true); }

// 0 small, 1 medium, 2 large
BENCHMARK(BM_PaintStanding)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintBusy)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Whether a frame's look is a new drawing, asked by his panel every frame:
// 0 standing still (the same values again), 1 walking (a new walk phase
// every frame), 2 standing while an eased value creeps below a pixel.
void BM_DrawingChanged(benchmark::State& state) {
  PetView v;
  v.bodyWidth = 39.6;
  v.bodyHeight = 44;
  v.pad = 23.8;
  v.look.bubble = "Time for a break!";
  v.look.walking = state.range(0) == 1;
  double phase = 0;
  long changes = 0;
  for (auto _ : state) {
    phase += 1.0 / 60;
    if (state.range(0) == 1) v.look.walkPhase = phase * 9;
    if (state.range(0) == 2) v.look.yaw += (0.3 - v.look.yaw) * 1e-9;
    changes += v.drawingChanged();
  }
  state.counters["changed"] = benchmark::Counter(static_cast<double>(changes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawingChanged)->DenseRange(0, 2);

// One frame of his panel as the program runs it, away from X: the look
// compared, his drawing painted into the spare image (or put together from
// drawings it kept), the pixels that changed and the drawn ones found, the
// changed rectangle copied out. 0 walking (a new drawing every frame), 1
// standing still (nothing to do), 2 a glance easing to its end, 3 sitting
// (legs swinging), 4 napping (breath and sleep marks). Medium size, the
// panel's own 240 x 142.2 points.
void BM_PanelDisplay(benchmark::State& state) {
  static const bool registered = [] {
    registerPainters(&registerPanelPainter);
    return true;
  }();
  (void)registered;
  native::X11Panels panels(nullptr, nullptr, nullptr);
  auto view = std::make_shared<PetView>();
  view->bodyWidth = 39.6;
  view->bodyHeight = 44;
  view->pad = 23.8;
  view->look.walking = state.range(0) == 0;
  view->look.sitting = state.range(0) == 3;
  view->look.napping = state.range(0) == 4;
  std::unique_ptr<Panel> panel = panels.create(view, Rect(600, 300, 240, 142.2));
  panel->orderFront();
  panel->display();
  double phase = 0;
  for (auto _ : state) {
    phase += 1.0 / 60;
    if (state.range(0) == 0) view->look.walkPhase = phase * 9;
    if (state.range(0) == 2) {
      view->look.eyeOffset.x += (0.6 - view->look.eyeOffset.x) * 0.15;
      if (view->look.eyeOffset.x > 0.599) view->look.eyeOffset.x = -0.6;
    }
    if (state.range(0) == 3) view->look.legSwing = phase * 2.2;
    if (state.range(0) == 4) view->look.napPhase = 2 + phase;
    panel->display();
  }
  const auto& n = panels.counts();
  state.counters["paints/frame"] =
      benchmark::Counter(static_cast<double>(n.paints), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PanelDisplay)->DenseRange(0, 4);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
