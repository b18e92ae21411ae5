// The web line's drawing: which parts show for each kind and value.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "drawing/look/web_strand_view.h"
#include "drawing/web_strand_painter.h"

using namespace mossbit;

namespace {

// Each test fills in a view, renders it on a transparent canvas and counts the pixels with nonzero
// alpha inside small boxes, so it checks where ink lies and not its colour. Views measure y upward
// while image rows run downward, so expected points pass through the flip in around() before
// counting. Boxes allow a few pixels for stroke width and smoothing.
class StrandPaint : public ::testing::Test {
 protected:
  // The application object keeps referring to argc and argv, so they are static to outlive this
  // call. Qt allows one application per process, hence the instance check.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  // Paints into a 100 x 100 image; answers the count of painted pixels in
  // `r` (image rows, y down).
  static QImage paint(const WebStrandView& v) {
    QImage img(100, 100, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are uninitialised; without this fill, leftover memory would count as
    // paint.
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintWebStrand(p, v, 100);
    return img;
  }
  static int painted(const QImage& img, QRect r) {
    int n = 0;
    // Clipping keeps pixel() within the image when a box overhangs an edge.
    r = r.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (qAlpha(img.pixel(x, y)) > 0) ++n;
    return n;
  }
  // A view point (y up) as an image pixel box around it.
  static QRect around(Point p, int r) { return QRect(int(p.x) - r, 100 - int(p.y) - r, 2 * r + 1, 2 * r + 1); }
};

}  // namespace

TEST_F(StrandPaint, StrandSagsByTheDroopAndCarriesAStar) {
  WebStrandView v;
  v.anchor = {20, 80};
  v.end = {80, 80};
  v.droop = 30;
  const QImage img = paint(v);
  // 80 - 30 / 2 = 65, which around() turns into image row 35, give or take 3.
  EXPECT_GT(painted(img, around({50, 65}, 3)), 0) << "the curve's middle is half the droop down";
  EXPECT_EQ(painted(img, around({50, 80}, 2)), 0) << "not along the straight line";
  EXPECT_GT(painted(img, around({20 + 8, 80 + 3}, 1)), 0) << "a ray of the star";
}

TEST_F(StrandPaint, StarThresholdAndCoincidentEnds) {
  WebStrandView v;
  v.anchor = v.end = {50, 50};
  v.droop = 0;
  v.splat = 1;
  const int withStar = painted(paint(v), QRect(0, 0, 100, 100));
  EXPECT_GT(withStar, 50) << "only the star at its anchor";
  EXPECT_EQ(painted(paint(v), around({50, 30}, 5)), 0);

  v.lineKind = WebStrandView::Kind::burst;
  v.splat = 0.01;
  EXPECT_EQ(painted(paint(v), QRect(0, 0, 100, 100)), 0) << "splat 0.01 draws no star";
}

TEST_F(StrandPaint, WadTrailOnlyWhenItsEndsAreApart) {
  WebStrandView v;
  v.lineKind = WebStrandView::Kind::wad;
  v.anchor = {70, 50};
  v.end = {20, 50};
  const QImage far = paint(v);
  EXPECT_GT(painted(far, around({60, 50}, 1)), 0) << "the trail behind the ball";
  EXPECT_GT(painted(far, around({70, 50}, 2)), 0) << "the ball";

  v.end = {66, 50};  // 4 points apart
  const QImage near = paint(v);
  EXPECT_GT(painted(near, around({70, 50}, 2)), 0);
  // Columns 0 to 61 end 8 short of the ball's centre at 70, leaving room for its own ink.
  EXPECT_EQ(painted(near, QRect(0, 0, 62, 100)), 0) << "no trail";
}

TEST_F(StrandPaint, AlphaZeroAndBadNumbersDrawNothing) {
  for (auto kind : {WebStrandView::Kind::strand, WebStrandView::Kind::wad, WebStrandView::Kind::burst}) {
    WebStrandView v;
    v.lineKind = kind;
    v.anchor = {30, 30};
    v.end = {70, 70};
    v.alpha = 0;
    EXPECT_EQ(painted(paint(v), QRect(0, 0, 100, 100)), 0);
    // Opaque again, so only the NaN anchor can account for the blank image.
    v.alpha = 1;
    v.anchor = {std::nan(""), 30};
    EXPECT_EQ(painted(paint(v), QRect(0, 0, 100, 100)), 0);
  }
}
