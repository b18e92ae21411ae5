// The tray icon is asked to redraw after every change of any setting (a
// slider in the Settings window writes many times a second). Measured: the
// request when nothing it shows changed (building and comparing its key),
// and a real redraw (his portrait drawn anew, as after a colour change).

#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/app_delegate.h"
#include "drawing/icon_painter.h"
#include "platform/sim/sim_desktop.h"

using namespace mossbit;

namespace {

void BM_IconRequestUnchanged(benchmark::State& state) {
  sim::SimDesktop desk;
  AppDelegate shell(desk.facilities());
  shell.refreshIcon();
  const qint64 drawn = shell.iconImage.cacheKey();
  for (auto _ : state) {
    shell.refreshIcon();
    benchmark::DoNotOptimize(shell.iconKey.data());
  }
  if (shell.iconImage.cacheKey() != drawn) state.SkipWithError("the icon was redrawn");
}

void BM_IconRedraw(benchmark::State& state) {
  const bool plain = state.range(0) != 0;
  const bool dimmed = state.range(1) != 0;
  double r = 0.5;
  for (auto _ : state) {
    r = r > 0.9 ? 0.1 : r + 0.01;
    MenuBarImage image = menuBarImage(dimmed, plain, PetColor{r, 0.45, 0.4});
    benchmark::DoNotOptimize(image.image.constBits());
  }
}

BENCHMARK(BM_IconRequestUnchanged)->Unit(benchmark::kMicrosecond);
// {plain, dimmed}
BENCHMARK(BM_IconRedraw)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
