// The fishing scene's drawing: the line and its sag, the rod's bow, the
// bobber, the ripples, what hangs on the hook and a catch thrown away.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "drawing/fishing_painter.h"
#include "drawing/gui_app.h"
#include "drawing/look/fishing_view.h"

using namespace mossbit;

namespace {

class FishingPaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApp(); }
  // A 200 x 200 view at the screen's origin: view points are scene points.
  static FishingScene scene() {
    FishingScene s;
    s.rodBase = {40, 150};
    s.rodTip = {90, 170};
    s.lineEnd = {150, 80};
    s.floats = true;
    return s;
  }
  static QImage paint(const FishingScene& s, std::vector<Rect> holes = {}) {
    FishingView v;
    v.scene = s;
    v.holes = std::move(holes);
    return paint(v);
  }
  static QImage paint(const FishingView& v) {
    QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintFishingView(p, v, QSizeF(200, 200));
    return img;
  }
  // The pixel at a view point (y up).
  static QColor at(const QImage& img, Point p) { return img.pixelColor(int(p.x), 199 - int(p.y)); }
  static int painted(const QImage& img, Point c, int r) {
    int n = 0;
    for (int y = 199 - int(c.y) - r; y <= 199 - int(c.y) + r; ++y)
      for (int x = int(c.x) - r; x <= int(c.x) + r; ++x)
        if (img.rect().contains(x, y) && qAlpha(img.pixel(x, y)) > 0) ++n;
    return n;
  }
  static int maxAlpha(const QImage& img, Point c) {
    int m = 0;
    for (int y = 199 - int(c.y) - 1; y <= 199 - int(c.y) + 1; ++y)
      for (int x = int(c.x) - 1; x <= int(c.x) + 1; ++x) m = std::max(m, qAlpha(img.pixel(x, y)));
    return m;
  }
  static int total(const QImage& img) { return painted(img, {100, 100}, 100); }
  static bool reddish(QColor c) { return c.alpha() > 200 && c.red() > 180 && c.green() < 90; }
  static bool orange(QColor c) { return c.alpha() > 200 && c.red() > 200 && c.green() > 110 && c.green() < 190 && c.blue() < 90; }
};

}  // namespace

TEST_F(FishingPaint, NothingWithoutASceneOrBehindAWholeWindow) {
  FishingView v;
  EXPECT_EQ(total(paint(v)), 0);
  EXPECT_EQ(total(paint(scene(), {Rect(-5, -5, 300, 300)})), 0);
  // A hole over the bobber cuts it out and leaves the rod.
  const QImage cut = paint(scene(), {Rect(130, 60, 40, 40)});
  EXPECT_EQ(painted(cut, {150, 80}, 4), 0);
  EXPECT_GT(painted(cut, {65, 160}, 2), 0);
}

TEST_F(FishingPaint, TheBobberRedAboveWhiteBelowAndItsStem) {
  const QImage img = paint(scene());
  EXPECT_TRUE(reddish(at(img, {150, 82.5})));
  const QColor below = at(img, {150, 77.5});
  EXPECT_GT(below.red(), 220);
  EXPECT_GT(below.green(), 220);
  EXPECT_GT(painted(img, {150, 87}, 0), 0) << "the stem";
  // With the bobber up, a hooked catch is not drawn.
  FishingScene s = scene();
  s.hooked = FishCatch::fish;
  EXPECT_EQ(paint(s), img);
}

TEST_F(FishingPaint, TheLineSagsWithItsSlackAndTheRodBowsWithItsBend) {
  FishingScene s = scene();
  s.rodTip = {60, 150};
  s.lineEnd = {160, 150};
  s.floats = false;
  const QImage straight = paint(s);
  EXPECT_GT(painted(straight, {110, 150}, 1), 0) << "slack 0: a straight line";
  s.slack = 1;  // the middle drops 0.25 x 100 / 2
  const QImage sag = paint(s);
  EXPECT_EQ(painted(sag, {110, 150}, 1), 0);
  EXPECT_GT(painted(sag, {110, 137.5}, 2), 0);

  // Bend 0: the rod is straight from base to tip.
  FishingScene r = scene();
  r.rodBase = {20, 100};
  r.rodTip = {120, 100};
  r.lineEnd = {120, 20};
  r.floats = false;
  EXPECT_GT(painted(paint(r), {70, 100}, 0), 0);
  r.bend = 1;  // the drawn tip moves 0.15 of the way down to the line's end
  const QImage bowed = paint(r);
  EXPECT_GT(painted(bowed, {120, 88}, 2), 0);
  EXPECT_EQ(painted(bowed, {120, 101}, 1), 0);
}

TEST_F(FishingPaint, RipplesRingsAgeAndFade) {
  FishingScene s = scene();
  s.floats = false;
  s.lineEnd = {100, 100};
  s.rodBase = s.rodTip = {100, 190};
  s.ripples = 0;  // rings of age 0 (width 8, alpha 0.75) and 0.5 (width 21, alpha 0.375)
  const QImage img = paint(s);
  // The rings' left ends: 4 and 10.5 points left of the middle, 3 below.
  const int inner = maxAlpha(img, {96, 97}), outer = maxAlpha(img, {89.5, 97});
  EXPECT_GT(inner, 120);
  EXPECT_GT(outer, 40);
  EXPECT_LT(outer, inner - 30);
  EXPECT_EQ(painted(img, {100, 87}, 2), 0) << "nothing well below the rings";
}

TEST_F(FishingPaint, TheCatchOnTheHookAndThrownAway) {
  FishingScene s = scene();
  s.floats = false;
  s.hooked = FishCatch::fish;
  const QImage fish = paint(s);
  EXPECT_TRUE(orange(at(fish, {150, 68}))) << "the fish hangs head up under the hook";
  s.hooked = FishCatch::boot;
  const QImage boot = paint(s);
  const QColor leather = at(boot, {150, 70});
  EXPECT_NEAR(leather.red(), 107, 12);
  EXPECT_NEAR(leather.green(), 71, 12);
  s.hooked = FishCatch::nothing;
  const QImage hook = paint(s);
  EXPECT_GT(painted(hook, {150, 76}, 1), 0) << "the bare hook";
  EXPECT_EQ(painted(hook, {150, 62}, 3), 0) << "nothing hangs from it";
  s.hooked.reset();
  EXPECT_EQ(painted(paint(s), {150, 76}, 1), 0) << "no catch: the line ends bare";

  s.dropped = FishingScene::Dropped{{60, 60}, FishCatch::fish, 0, 1};
  EXPECT_TRUE(orange(at(paint(s), {60, 48})));
  s.dropped->alpha = 0;
  EXPECT_EQ(painted(paint(s), {60, 48}, 6), 0) << "fully faded";
}

TEST_F(FishingPaint, PointsThatAreNotNumbersDrawNothing) {
  FishingScene s = scene();
  s.lineEnd.y = NAN;
  EXPECT_EQ(total(paint(s)), 0);
  s = scene();
  s.dropped = FishingScene::Dropped{{INFINITY, 0}, FishCatch::boot, NAN, NAN};
  s.bend = NAN;
  s.slack = INFINITY;
  EXPECT_GT(total(paint(s)), 0);
}
