#include <QPainter>

#include <gtest/gtest.h>

#include "app/about_dialog.h"
#include "app/app_delegate.h"
#include "app_fixture.h"
#include "drawing/icon_painter.h"

namespace mossbit {
namespace {

struct IconTest : ::testing::Test {
  void SetUp() override { testing::ensureApplication(); }
  static QColor at(const QImage& image, double xPoints, double yPoints) {
    const double r = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(xPoints * r), static_cast<int>(yPoints * r));
  }
  // The most opaque pixel's alpha.
  static int maxAlpha(const QImage& image) {
    int best = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) best = std::max(best, qAlpha(image.pixel(x, y)));
    return best;
  }
  const PetColor teal{0.2, 0.7, 0.6};
};

TEST_F(IconTest, PlainIconIsSixteenPointsAndATemplateColouredOneEighteen) {
  const MenuBarImage plain = menuBarImage(false, true, teal);
  EXPECT_EQ(plain.image.deviceIndependentSize(), QSizeF(16, 16));
  EXPECT_TRUE(plain.isTemplate);
  EXPECT_EQ(plain.description, "Mossbit");
  const MenuBarImage coloured = menuBarImage(false, false, teal);
  EXPECT_EQ(coloured.image.deviceIndependentSize(), QSizeF(18, 18));
  EXPECT_FALSE(coloured.isTemplate);
}

TEST_F(IconTest, DrawsHimInHisColourAndFadesHimAsAWhole) {
  const QImage normal = menuBarImage(false, false, teal).image;
  const QColor body = at(normal, 9, 12);  // low in the body, below the face
  EXPECT_EQ(body.alpha(), 255);
  EXPECT_NEAR(body.redF(), teal.r, 0.12);
  EXPECT_NEAR(body.greenF(), teal.g, 0.12);
  EXPECT_NEAR(body.blueF(), teal.b, 0.12);

  const QImage dimmed = menuBarImage(true, false, teal).image;
  // 40 % everywhere, also where outline and body overlap.
  EXPECT_NEAR(maxAlpha(dimmed), 0.4 * 255, 2);
  EXPECT_NEAR(at(dimmed, 9, 12).alpha(), 0.4 * 255, 2);
}

TEST_F(IconTest, PlainIconIsOneFlatColour) {
  const QImage plain = menuBarImage(false, true, teal).image;
  const QColor body = at(plain, 2, 12);  // below and beside the face
  EXPECT_EQ(body.alpha(), 255);
  EXPECT_LT(body.valueF(), 0.1);
}

TEST_F(IconTest, NoPainterDrawsNothing) {
  EXPECT_FALSE(drawIcon(nullptr, false, false, QRectF(0, 0, 18, 18), teal, 1, 18));
  QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
  QPainter idle;  // not begun
  EXPECT_FALSE(drawIcon(&idle, false, false, QRectF(0, 0, 18, 18), teal, 1, 18));
}

TEST_F(IconTest, IconLooksAreFixedWhateverHeIsDoing) {
  const PetView::Look tray = iconLook(teal, 1, 18, true, true);
  EXPECT_DOUBLE_EQ(*tray.cornerRadius, 0.24 * 18 - 0.5);
  EXPECT_DOUBLE_EQ(*tray.outline, 1);
  EXPECT_DOUBLE_EQ(tray.eyeBoost, 1.3);
  EXPECT_TRUE(tray.plain);
  EXPECT_FALSE(tray.feet);
  EXPECT_EQ(tray.mood, PetView::Mood::happy);
  EXPECT_DOUBLE_EQ(tray.facing, 1);
  EXPECT_FALSE(tray.bubble.has_value());
  const PetView::Look about = iconLook(teal, 3.2, 128, true, false);
  EXPECT_NEAR(*about.cornerRadius, 29.12, 1e-9);
  EXPECT_DOUBLE_EQ(about.eyeBoost, 1);
  EXPECT_FALSE(about.plain);
}

TEST_F(IconTest, UpdateDotIsRedWithAClearRing) {
  const QImage base = menuBarImage(false, false, teal).image;
  const QImage dot = AppDelegate::badged(base);
  EXPECT_EQ(dot.deviceIndependentSize(), base.deviceIndependentSize());
  const QColor centre = at(dot, 15, 3);
  EXPECT_EQ(centre.alpha(), 255);
  EXPECT_GT(centre.red(), 200);
  EXPECT_LT(centre.green(), 100);
  // Between the dot's edge and 1.5 points beyond it nothing is left.
  EXPECT_EQ(at(dot, 15 - 3.8, 3).alpha(), 0);
  // Far from the dot the picture is unchanged.
  EXPECT_EQ(at(dot, 9, 12), at(base, 9, 12));
}

TEST_F(IconTest, AboutIconShowsTheColourItIsGiven) {
  const QImage red = aboutIcon(PetColor{0.9, 0.1, 0.1});
  EXPECT_EQ(red.deviceIndependentSize(), QSizeF(128, 128));
  const QColor a = at(red, 20, 64);  // beside the face
  EXPECT_GT(a.red(), 180);
  EXPECT_LT(a.green(), 80);
  const QColor b = at(aboutIcon(PetColor{0.1, 0.2, 0.9}), 20, 64);
  EXPECT_GT(b.blue(), 180);
  EXPECT_LT(b.red(), 80);
}

}  // namespace
}  // namespace mossbit
