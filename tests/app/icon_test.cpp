#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include "app/about_dialog.h"
#include "app/app_delegate.h"
#include "app_fixture.h"
#include "drawing/icon_painter.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"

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

TEST_F(IconTest, ThemeDecidesThePlainColourWhenTheTrayNamesNone) {
  struct Case {
    QColor window, text, expected;
  };
  const Case cases[] = {
      {QColor(0x2b, 0x2b, 0x2b), QColor(0xde, 0xde, 0xde), QColor(0xde, 0xde, 0xde)},  // dark theme: its text
      {QColor(0xf0, 0xf0, 0xf0), QColor(0x20, 0x20, 0x20), QColor(0x20, 0x20, 0x20)},  // light theme: its text
      {QColor(0x10, 0x10, 0x10), QColor(0x30, 0x30, 0x30), QColor(Qt::white)},       // dark text on dark: white
      {QColor(0xff, 0xff, 0xff), QColor(0xe0, 0xe0, 0xe0), QColor(Qt::black)},       // light text on light: black
  };
  for (const Case& c : cases) {
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    EXPECT_EQ(themeIconColor(p), c.expected) << c.window.name().toStdString();
  }
}

std::string trayColorTextOf(TrayColor c) {
  return QColor::fromRgba64(c.r, c.g, c.b).name().toStdString();
}

// The plain icon as the tray shows it: in the tray's foreground, or by the
// theme; the cut-outs of the face stay clear, the coloured icon is untouched.
struct TrayTintTest : IconTest {
  void SetUp() override {
    IconTest::SetUp();
    saved = QApplication::palette();
    d = std::make_unique<AppDelegate>(desk.facilities());
    d->openUrl = nullptr;
    d->showSettingsPanel = nullptr;
    d->settings.setPlainMenuIcon(true);
    d->applicationDidFinishLaunching();
  }
  void TearDown() override {
    d.reset();
    QApplication::setPalette(saved);
  }
  static void usePalette(QColor window, QColor text) {
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    QApplication::setPalette(p);
  }
  QColor figure() const { return at(d->iconImage, 2, 12); }  // below and beside the face

  sim::SimTrayColors& tray() { return desk.extras->trayColors; }

  sim::SimDesktop desk;
  std::unique_ptr<AppDelegate> d;
  QPalette saved;
};

TEST_F(TrayTintTest, TrayWithALightForegroundGetsALightFigure) {
  tray().setForeground(TrayColor{0xeeee, 0xeeee, 0xecec});  // redraws: no call needed
  EXPECT_EQ(figure(), QColor(0xee, 0xee, 0xec));
  EXPECT_EQ(d->iconImage.deviceIndependentSize(), QSizeF(16, 16));
  EXPECT_EQ(at(d->iconImage, 0.2, 0.2).alpha(), 0);  // outside him: clear as before

  tray().setForeground(TrayColor{0x2020, 0x3030, 0x4040});
  EXPECT_EQ(figure(), QColor(0x20, 0x30, 0x40));

  // Faded while he is switched off, still in the tray's colour.
  d->settings.defaults().set("enabled", false);
  EXPECT_NEAR(figure().alpha(), 0.4 * 255, 2);
  EXPECT_NEAR(figure().red(), 0x20, 3);
  EXPECT_NEAR(figure().green(), 0x30, 3);
  EXPECT_NEAR(figure().blue(), 0x40, 3);
}

TEST_F(TrayTintTest, WithoutTrayColoursTheThemeDecidesAndAThemeChangeRedraws) {
  usePalette(QColor(0x30, 0x30, 0x30), QColor(0xf5, 0xf5, 0xf5));  // a dark theme
  // No call: the palette's change redraws the icon.
  EXPECT_EQ(figure(), QColor(0xf5, 0xf5, 0xf5));
  usePalette(QColor(0xee, 0xee, 0xee), QColor(0x11, 0x11, 0x11));
  EXPECT_EQ(figure(), QColor(0x11, 0x11, 0x11));
}

// A tray that names no colours, on a light theme (the palette every
// desktop without a platform theme has): the figure stands out from what
// the tray shows around it, and the tray's own foreground still comes first.
TEST_F(TrayTintTest, WithoutTrayColoursTheTraysOwnColourAroundTheIconDecides) {
  usePalette(QColor(0xef, 0xef, 0xef), QColor(Qt::black));
  EXPECT_EQ(figure(), QColor(Qt::black));
  struct Case {
    TrayColor behind;
    QColor expected;
  };
  const Case cases[] = {
      {{0x2020, 0x2121, 0x2424}, QColor(Qt::white)},  // trayer's dark tint: 1.3 : 1 with black
      {{0x6060, 0x6060, 0x6060}, QColor(Qt::white)},  // mid-dark grey
      {{0xd6d6, 0xd6d6, 0xd6d6}, QColor(Qt::black)},  // a light panel
  };
  for (const Case& c : cases) {
    tray().setBackdrop(c.behind);  // redraws by itself
    EXPECT_EQ(figure(), c.expected) << trayColorTextOf(c.behind);
  }
  tray().setBackdrop(TrayColor{0x2020, 0x2121, 0x2424});
  tray().setForeground(TrayColor{0xffff, 0x3030, 0x3030});
  EXPECT_EQ(figure(), QColor(0xff, 0x30, 0x30));
  // Out of the tray: the theme again.
  tray().setForeground(std::nullopt);
  tray().setBackdrop(std::nullopt);
  EXPECT_EQ(figure(), QColor(Qt::black));
}

TEST_F(TrayTintTest, TheColouredIconIgnoresTheTray) {
  d->settings.setPlainMenuIcon(false);
  const qint64 shown = d->iconImage.cacheKey();
  tray().setForeground(TrayColor{0xffff, 0xffff, 0xffff});
  tray().setBackdrop(TrayColor{0, 0, 0});
  EXPECT_EQ(d->iconImage.cacheKey(), shown);
  EXPECT_EQ(d->iconImage.deviceIndependentSize(), QSizeF(18, 18));
}

}  // namespace
}  // namespace mossbit
