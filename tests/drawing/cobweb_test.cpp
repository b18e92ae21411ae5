// A cobweb's drawing: the same web for the same seed, thread by thread as it
// grows, the spider only once it is grown, wearing out and fading, spreading
// away from its corner, and hidden by a window in front; and its panel.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "drawing/cobweb_painter.h"
#include "drawing/look/cobweb_view.h"
#include "drawing/look/pet_view.h"
#include "gui_app.h"
#include "platform/sim/sim_desktop.h"

using namespace mossbit;

namespace {

class CobwebPaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApp(); }
  static CobwebLook look(double grow = 1, double decay = 0, double side = -1, std::uint64_t seed = 42) {
    CobwebLook l;
    l.size = 83.6;
    l.side = side;
    l.grow = grow;
    l.decay = decay;
    l.seed = seed;
    l.spider = false;
    return l;
  }
  // The web hung at its corner in a panel framed as the window frames it.
  static QImage paint(const CobwebLook& l, std::vector<Rect> holes = {}) {
    const Rect frame = CobwebWindow::frameFor(l, {0, 0});
    CobwebView v;
    v.web = l;
    v.anchor = Point{0, 0} - frame.origin;
    v.holes = std::move(holes);
    QImage img(static_cast<int>(frame.width()), static_cast<int>(frame.height()), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintCobweb(p, v, QSizeF(frame.width(), frame.height()));
    return img;
  }
  static int painted(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qAlpha(img.pixel(x, y)) > 0) ++n;
    return n;
  }
  static int maxAlpha(const QImage& img) {
    int a = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) a = std::max(a, qAlpha(img.pixel(x, y)));
    return a;
  }
  // Mean x of the painted pixels.
  static double meanX(const QImage& img) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qAlpha(img.pixel(x, y)) > 0) sum += x, ++n;
    return n ? sum / n : 0;
  }
};

TEST_F(CobwebPaint, TheSameSeedDrawsTheSameWebAndAnotherSeedAnotherWeb) {
  EXPECT_EQ(paint(look()), paint(look()));
  EXPECT_NE(paint(look()), paint(look(1, 0, -1, 43)));
  const CobwebLayout a = CobwebLayout::of(look()), b = CobwebLayout::of(look(1, 0, -1, 43));
  EXPECT_NE(a.length[2], b.length[2]);
  EXPECT_EQ(a.length[0], 83.6) << "the spokes along the edges are full length";
  EXPECT_EQ(a.length[5], 83.6);
  for (int k = 0; k < CobwebLayout::kSpokes; ++k) EXPECT_GE(a.spokeBreak[k], 0.55);
}

TEST_F(CobwebPaint, ItGrowsThreadByThreadAndTheSpiderShowsOnlyOnceGrown) {
  const int atZero = painted(paint(look(0))), spokes = painted(paint(look(0.45))),
            firstRing = painted(paint(look(0.58))), allRings = painted(paint(look(0.97)));
  EXPECT_LT(atZero, 60) << "only the zero-length spokes' round caps";
  EXPECT_LT(atZero, spokes);
  EXPECT_LT(spokes, firstRing);
  EXPECT_LT(firstRing, allRings);
  EXPECT_EQ(paint(look(0.97)), paint(look(0.99))) << "all rings are complete at 0.97";
  CobwebLook withSpider = look(0.99);
  withSpider.spider = true;
  EXPECT_EQ(paint(withSpider), paint(look(0.99))) << "no spider before it is grown";
  withSpider.grow = 1;
  EXPECT_GT(painted(paint(withSpider)), painted(paint(look(1))));
}

// Each ring's last segment comes in exactly where its growth ends (0.58 for
// the first), however the decimal growth rounds in binary, and nothing more
// is drawn until the next ring's first segment.
TEST_F(CobwebPaint, EachRingIsClosedWhereItsGrowthEnds) {
  for (const double end : {0.58, 0.71, 0.84, 0.97}) {
    SCOPED_TRACE(end);
    EXPECT_NE(paint(look(end - 0.001)), paint(look(end))) << "the ring's last segment comes in at its end";
    EXPECT_EQ(paint(look(end)), paint(look(end + 0.02))) << "the ring is already closed at its end";
  }
}

TEST_F(CobwebPaint, ItWearsOutBreakingThreadsAndFadesAway) {
  EXPECT_NE(paint(look(1, 0.5)), paint(look(1, 0))) << "ring threads below 0.5 dangle";
  EXPECT_EQ(maxAlpha(paint(look(1, 0.85))), maxAlpha(paint(look(1, 0))));
  // Half the context's alpha at 0.925 (threads laid over one another add up).
  const int half = maxAlpha(paint(look(1, 0.925)));
  EXPECT_GT(half, 0);
  EXPECT_LT(half, maxAlpha(paint(look(1, 0.85))));
  EXPECT_EQ(painted(paint(look(1, 1))), 0);
  CobwebLook faint = look();
  faint.alpha = 0.01;
  EXPECT_EQ(painted(paint(faint)), 0);
  // With wear of 0.4 or more the spider has climbed to its thread's top.
  CobwebLook s = look(1, 0.4);
  s.spider = true;
  s.spiderPhase = 3;
  EXPECT_EQ(CobwebLayout::spiderDrop(s), 0);
}

TEST_F(CobwebPaint, ALeftCornerSpreadsRightARightCornerLeftAndAWindowInFrontHidesIt) {
  const QImage left = paint(look(1, 0, -1)), right = paint(look(1, 0, 1));
  EXPECT_LT(meanX(left), left.width() / 2.0);
  EXPECT_GT(meanX(right), right.width() / 2.0);
  const Rect frame = CobwebWindow::frameFor(look(), {0, 0});
  EXPECT_EQ(painted(paint(look(), {Rect(-10, -10, frame.width() + 20, frame.height() + 20)})), 0);
}

TEST_F(CobwebPaint, LooksThatAreNotNumbersDrawNothing) {
  for (double bad : {double(NAN), double(INFINITY), -1.0, 1e9}) {
    CobwebLook l = look();
    l.size = bad;
    CobwebView v;
    v.web = l;
    QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintCobweb(p, v, QSizeF(100, 100));
    p.end();
    EXPECT_EQ(painted(img), 0) << bad;
  }
}

// A web's panel beside his, on the simulated desktop.
struct WebPanelWorld {
  sim::SimDesktop desk;
  std::unique_ptr<Panel> creature = desk.panels.create(std::make_shared<PetView>(), Rect(0, 0, 240, 142));
  CobwebWindow web{desk.panels};
  sim::SimPanel& panel = dynamic_cast<sim::SimPanel&>(web.panel());
  WebPanelWorld() { creature->orderFront(); }
};

TEST(CobwebWindowPanel, FramedAroundTheCornerBelowHimAndRepaintedOnlyWhenItsDrawingChanges) {
  WebPanelWorld w;
  auto& desk = w.desk;
  auto& creature = w.creature;
  auto& web = w.web;
  auto& panel = w.panel;
  EXPECT_TRUE(panel.ignoresMouse());
  CobwebLook l;
  l.size = 100;
  l.side = -1;
  web.show(l, {}, *creature, {500, 600});
  EXPECT_EQ(panel.frame(), Rect(500 - 30, 600 - 175, 160, 183)) << "corner 8 below the top, 0.3 size inside";
  EXPECT_EQ(web.view().anchor, (Point{30, 175}));
  EXPECT_EQ(desk.panels.stack()[0], &panel) << "just below his panel";
  const int shown = panel.displayCount;
  web.show(l, {}, *creature, {540, 580});
  EXPECT_EQ(panel.displayCount, shown) << "moved, not repainted";
  l.side = 1;
  web.show(l, {}, *creature, {540, 580});
  EXPECT_EQ(panel.frame().origin, (Point{540 - 30 - 100, 580 - 175}));
  EXPECT_EQ(panel.displayCount, shown + 1);
  const std::vector<Rect> inFront{Rect(0, 0, 480, 500)};
  web.show(l, inFront, *creature, {540, 580});
  EXPECT_EQ(panel.displayCount, shown + 2) << "a window in front came over it";
  ASSERT_EQ(web.view().holes.size(), 1u);
  EXPECT_EQ(web.view().holes[0], Rect(0, 0, 480, 500).offsetBy(-410, -405));
  web.show(l, {}, *creature, {NAN, 580});
  EXPECT_FALSE(panel.isVisible());
}

// The spider's clock runs every frame; the web is drawn again only as far as
// a drawn spider moves, by a quarter point at least.
TEST(CobwebWindowPanel, TheSpidersClockRedrawsOnlyASpiderThatMovedAQuarterPoint) {
  WebPanelWorld w;
  auto& creature = w.creature;
  auto& web = w.web;
  auto& panel = w.panel;
  CobwebLook l;
  l.size = 100;
  l.spider = true;
  l.grow = 0.9;  // not grown yet: no spider drawn
  web.show(l, {}, *creature, {500, 600});
  const int shown = panel.displayCount;
  l.spiderPhase = 1;
  web.show(l, {}, *creature, {500, 600});
  EXPECT_EQ(panel.displayCount, shown) << "a spider not drawn does not bob";

  l.grow = 1;
  l.spiderPhase = 0;
  web.show(l, {}, *creature, {500, 600});
  EXPECT_EQ(panel.displayCount, shown + 1) << "the spider shows";
  l.spiderPhase = 1e-4;  // moves it by far less than a quarter point
  web.show(l, {}, *creature, {500, 600});
  EXPECT_EQ(panel.displayCount, shown + 1);
  EXPECT_EQ(web.view().web->spiderPhase, 1e-4) << "the view holds the latest clock all the same";
  l.spiderPhase = 0.5;
  web.show(l, {}, *creature, {500, 600});
  EXPECT_EQ(panel.displayCount, shown + 2) << "it bobbed";
}

}  // namespace
