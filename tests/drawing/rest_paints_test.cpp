// His panel at rest on the simulated desktop, shown through the real panels
// away from X: asleep he is painted far less often than his frames run,
// and what his panel shows never lies further from a painting of every
// frame than the comparison allows.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "activities/activity_book.h"
#include "creature/ground_world.h"
#include "drawing/creature_painter.h"
#include "drawing/gui_app.h"
#include "drawing/panel_painters.h"
#include "drawing/pixel_compare.h"
#include "drawing/register_painters.h"
#include "platform/linux/changed_pixels.h"
#include "platform/linux/x11_panels.h"

namespace mossbit {
namespace {

// His drawing painted afresh from the view's true look, as his panel would
// paint it (its size and pixel ratio), `shift` pixels down and right.
QImage paintedNow(const native::X11Panel& panel, const PetView& view, double shift = 0) {
  const QImage& shown = panel.drawing();
  QImage img(shown.size(), shown.format());
  img.setDevicePixelRatio(shown.devicePixelRatio());
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(shift / shown.devicePixelRatio(), shift / shown.devicePixelRatio());
  paintPetView(p, view, QSizeF(panel.frame().width(), panel.frame().height()));
  return img;
}

class RestPaints : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ensureGuiApp();
    registerPainters(&registerPanelPainter);
  }
  testing::GroundWorld w;
  native::X11Panels panels{nullptr, nullptr, nullptr};
  RestPaints() { w.desk.facilities().panels = &panels; }
};

// A 10-second nap, compared frame by frame with a painting of that frame:
// his breath and the climbing sleep marks move at every frame, yet each
// picture is painted once (the marks apart from the rest of him) and shown
// again whenever it comes round.
TEST_F(RestPaints, ANapIsPaintedFarLessOftenThanItsFramesRunAndShowsWithinAStep) {
  PetController& p = w.begin();
  ASSERT_TRUE(p.ground.standing);
  ASSERT_TRUE(p.startActivity(Activity::nap, *p.ground.standing));
  p.look.lookAroundIn = 1000;
  w.frames(150);  // asleep once his nap has begun
  ASSERT_EQ(p.state, State::napping);
  ASSERT_TRUE(p.petView->look.napping);
  const auto& panel = static_cast<const native::X11Panel&>(*p.panel);

  constexpr int kFrames = 600;
  const auto before = panels.counts();
  int checked = 0;
  for (int f = 0; f < kFrames; ++f) {
    w.frames(1);
    ASSERT_EQ(p.state, State::napping) << "frame " << f;
    // Every fifth frame is compared, and every frame of the first second.
    if (f >= 60 && f % 5 != 0) continue;
    const QImage truth = paintedNow(panel, *p.petView);
    ASSERT_TRUE(testing::withinAStep(truth, panel.drawing(), paintedNow(panel, *p.petView, PetView::visibleStep)))
        << "frame " << f;
    ++checked;
  }
  const auto& after = panels.counts();
  EXPECT_EQ(after.displays - before.displays, static_cast<std::uint64_t>(kFrames));
  EXPECT_LT(after.paints - before.paints, static_cast<std::uint64_t>(kFrames / 4))
      << "painted " << after.paints - before.paints << " times";
  EXPECT_GT(after.reused - before.reused, static_cast<std::uint64_t>(kFrames / 2)) << "shown from kept drawings";
  EXPECT_GT(checked, 150);
}

// Asleep he is painted in two parts, the sleep marks and the rest of him.
// Wherever they draw no pixel in common, put side by side they are the
// whole drawing to the last bit; and they rarely share one.
TEST(SleepParts, PartsThatShareNoPixelAreTheWholeDrawing) {
  ensureGuiApp();
  PetView v = testing::mediumView();
  v.look.napping = true;
  v.look.mood = PetView::Mood::sleepy;
  int apart = 0, rounds = 0;
  for (double phase = 2; phase < 6; phase += 0.1, ++rounds) {
    SCOPED_TRACE(phase);
    v.look.napPhase = phase;
    v.drawingChanged();
    ASSERT_EQ(v.drawingParts(), 2);
    const QImage whole = testing::paintView(v);
    v.paintPart(0);
    const QImage rest = testing::paintView(v);
    v.paintPart(1);
    const QImage marks = testing::paintView(v);
    v.paintPart(-1);
    ASSERT_FALSE(native::drawnPixels(marks).isEmpty());
    if (native::drawnPixels(rest).intersects(native::drawnPixels(marks))) continue;
    ++apart;
    QImage together = rest;
    for (int y = 0; y < marks.height(); ++y)
      for (int x = 0; x < marks.width(); ++x)
        if (marks.pixel(x, y) != 0) together.setPixel(x, y, marks.pixel(x, y));
    ASSERT_EQ(together, whole);
  }
  EXPECT_GT(apart, rounds * 3 / 4);
}

}  // namespace
}  // namespace mossbit
