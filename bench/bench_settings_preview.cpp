// The Settings window's live picture of him. It ticks at most 30 times a
// second, and only while the window shows it; each tick repaints it. The
// figures are one such repaint (offscreen, the picture at the Appearance
// pane's size) without a name and with his name sign above him.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "drawing/look/marquee_view.h"
#include "drawing/marquee_painter.h"
#include "settings_window/pet_preview.h"

namespace {

using namespace mossbit;

void BM_PreviewTick(benchmark::State& state) {
  static int argc = 1;
  static char arg0[] = "bench_settings_preview";
  static char* argv[] = {arg0, nullptr};
  static QApplication app(argc, argv);
  MarqueeView::setNameMeasure(&marqueeNameWidth);
  double now = 1.8e9;
  PetPreview preview([&now] { return now; });
  preview.set(PetColor::presets()[0], PetSize::medium, state.range(0) ? "Pip" : "");
  preview.resize(460, preview.previewHeight());
  QImage target(preview.QWidget::size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    now += 1.0 / 30;
    target.fill(Qt::transparent);
    preview.render(&target);
    benchmark::DoNotOptimize(target.bits());
  }
}
BENCHMARK(BM_PreviewTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
