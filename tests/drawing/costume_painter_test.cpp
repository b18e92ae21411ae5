// The costumes and held things on his body, the candy and the changing
// screen, checked in the pixels that tell each piece apart.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>
#include <string>

#include "drawing/candy_painter.h"
#include "drawing/changing_screen_painter.h"
#include "drawing/creature_painter.h"
#include "drawing/gui_app.h"
#include "drawing/look/candy_view.h"
#include "drawing/look/changing_screen_view.h"
#include "drawing/look/pet_view.h"

using namespace mossbit;

namespace {

using Horns = PetView::Costume::Horns;

// Channels run from 0 to 1, to match what QColor's redF, greenF and blueF give.
struct Rgb {
  double r, g, b;
};
constexpr Rgb kDevilRed{0.86, 0.10, 0.12};
constexpr Rgb kTurkeyOrange{0.98, 0.58, 0.10};
// This differs from kTurkeyOrange by just 0.03 in green and 0.02 in blue, so at the default
// tolerance one pixel can match both. Keep the pail and the turkey out of the same picture when
// counting either.
constexpr Rgb kPail{0.98, 0.55, 0.12};
constexpr Rgb kHat{0.13, 0.12, 0.13};

// The fixture dresses a fixed-size creature, paints him on a transparent image and probes pixels
// in his own coordinates. The candy and screen tests use it too, for its application set-up and
// colour matching. Inside it the plain name Costume means this class, which is why the creature's
// own type is written PetView::Costume.
class Costume : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApp(); }
  // W 90, H 100, soles 20 points above the bottom of a 300 x 300 view.
  static PetView bigView(const std::function<void(PetView::Look&)>& dress) {
    PetView v;
    v.bodyWidth = 90;
    v.bodyHeight = 100;
    v.pad = 20;
    dress(v.look);
    return v;
  }
  static QImage paint(const PetView& v) {
    QImage img(300, 300, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared first; the alpha checks depend on
    // that.
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintPetView(p, v, QSizeF(300, 300));
    return img;
  }
  // The pixel at (x, y) of his frame: origin at the middle of his soles, y up.
  static QColor at(const QImage& img, double x, double y) {
    return QColor::fromRgba(img.pixel(static_cast<int>(std::floor(150 + x)), static_cast<int>(std::floor(280 - y))));
  }
  // Full opacity is required, so a half-covered edge pixel against the transparent background does
  // not match, whatever its colour. The tolerance applies to each channel separately, and a
  // difference equal to it is already too much.
  static bool near(const QColor& c, Rgb want, double tolerance = 0.03) {
    return c.alpha() == 255 && std::abs(c.redF() - want.r) < tolerance && std::abs(c.greenF() - want.g) < tolerance &&
           std::abs(c.blueF() - want.b) < tolerance;
  }
  // Pixels of a colour inside a box of his frame.
  static int count(const QImage& img, Rgb want, double x0, double y0, double x1, double y1) {
    int n = 0;
    for (double y = y0; y < y1; y += 1)
      for (double x = x0; x < x1; x += 1)
        if (near(at(img, x, y), want)) ++n;
    return n;
  }
};

TEST_F(Costume, HornsByKindAboveHisHead) {
  struct Case {
    Horns horns;
    bool band;
    int atLeast;  // red pixels above his head
  };
  for (const Case c : {Case{Horns::curved, false, 100}, Case{Horns::nubs, false, 30}, Case{Horns::headband, true, 30},
                       Case{Horns::none, false, 0}}) {
    const QImage img = paint(bigView([&](PetView::Look& l) { l.costume.horns = c.horns; }));
    // The box starts at y = 100, the top of his body, so red lower down cannot count as a horn.
    const int red = count(img, kDevilRed, -60, 100, 60, 140);
    // Zero means exactly none; as a lower limit it would let any amount of red through.
    if (c.atLeast == 0)
      EXPECT_EQ(red, 0);
    else
      EXPECT_GE(red, c.atLeast) << static_cast<int>(c.horns);
    // The headband runs over the top of his head, just outside the outline.
    const bool band = near(at(img, 0, 101.5), {0.1, 0.08, 0.1}, 0.05);
    EXPECT_EQ(band, c.band) << static_cast<int>(c.horns);
  }
}

TEST_F(Costume, TheDevilsTailOnTheSideAwayFromHisTurnAndTheForkInHisHand) {
  const QImage img = paint(bigView([](PetView::Look& l) {
    l.costume.tail = true;
    l.costume.fork = 1;
    l.costume.forkSide = 1;
  }));
  EXPECT_GT(count(img, kDevilRed, -110, 20, -45, 80), 20) << "the tail, left of him while he faces right";
  EXPECT_TRUE(near(at(img, 51.3, 60), kDevilRed, 0.05)) << "the fork's shaft beside his right hand";
  // The box takes in the whole height of the shaft, so a stub of a fork would be noticed as well.
  const QImage noFork = paint(bigView([](PetView::Look& l) { l.costume.fork = 0.01; }));
  EXPECT_EQ(count(noFork, kDevilRed, 40, 0, 70, 150), 0) << "no fork at 0.01";
}

TEST_F(Costume, AMarshmallowToastsFromWhiteToBrown) {
  for (const auto& [toast, want] : {std::pair{0.0, Rgb{1, 0.98, 0.94}}, std::pair{1.0, Rgb{0.82, 0.62, 0.32}}}) {
    const QImage img = paint(bigView([toast](PetView::Look& l) {
      // The fork's side is left at its default, and the sample below lies on his right, so this
      // test also relies on that default.
      l.costume.fork = 1;
      l.costume.marshmallow = toast;
    }));
    EXPECT_TRUE(near(at(img, 51.3 + 6, 145.4), want, 0.04)) << toast;
  }
}

TEST_F(Costume, TheTurkeyFanWingsAndOrangeFeet) {
  const QImage img = paint(bigView([](PetView::Look& l) { l.costume.turkey = true; }));
  EXPECT_TRUE(near(at(img, 0, 135), {0.78, 0.2, 0.16}, 0.05)) << "the tall red middle feather above his head";
  EXPECT_GT(count(img, kTurkeyOrange, -35, 0, -10, 13), 10) << "an orange foot";
  EXPECT_GT(count(img, {0.56, 0.32, 0.16}, 35, 20, 70, 70), 20) << "a wing in front, right";
  EXPECT_GT(count(img, {0.56, 0.32, 0.16}, -70, 20, -35, 70), 20) << "and left";
  // With the pilgrim hat the middle feather is no taller than the others,
  // and the hat sits on his head.
  const QImage hat = paint(bigView([](PetView::Look& l) {
    l.costume.turkey = true;
    l.costume.pilgrimHat = true;
  }));
  // Five points lower than the sample for the red feather, the middle column now shows the hat's
  // near-black.
  EXPECT_TRUE(near(at(hat, 0, 130), kHat, 0.05));
  // Folded (fan 0), the fan hides behind his body.
  const QImage folded = paint(bigView([](PetView::Look& l) {
    l.costume.turkey = true;
    l.costume.fan = 0;
  }));
  // The two pictures are compared with each other, since some of the fan may still show past his
  // body when folded.
  EXPECT_LT(count(folded, {0.98, 0.74, 0.2}, -90, 0, 90, 200), count(img, {0.98, 0.74, 0.2}, -90, 0, 90, 200));
}

TEST_F(Costume, TheMaskShowsEyeHolesUntilItIsLifted) {
  const Rgb hole{0.06, 0.05, 0.06};
  const QImage open = paint(bigView([](PetView::Look& l) {
    l.costume.mask = true;
    l.costume.coveralls = true;
  }));
  EXPECT_TRUE(near(at(open, -18, 63), hole, 0.05)) << "an eye hole";
  EXPECT_TRUE(near(at(open, 0, 50), {0.88, 0.86, 0.81}, 0.05)) << "the mask's face";
  EXPECT_TRUE(near(at(open, -25, 24), {0.17, 0.22, 0.33}, 0.04)) << "coveralls below the collar";
  const QImage lifted = paint(bigView([](PetView::Look& l) {
    l.costume.mask = true;
    l.costume.maskLift = 1;
  }));
  // This only says that the hole's dark colour has left that spot, not where the lifted mask ends
  // up.
  EXPECT_FALSE(near(at(lifted, -18, 63), hole, 0.05)) << "lifted, the mask is off his face";
}

TEST_F(Costume, AKnifeAtHalfLengthAndAPailFilledCandyByCandy) {
  // Rows are searched upwards from his soles, so the first match is the blade's lowest point. The
  // blade hangs down, so a longer one gives a smaller y.
  const auto lowest = [](const QImage& img) {
    for (double y = 0; y < 100; y += 1)
      for (double x = 45; x < 80; x += 1)
        if (near(at(img, x, y), {0.88, 0.9, 0.93}, 0.05)) return y;
    // Reached when no pixel in the strip has the blade's colour; a full knife that was not drawn
    // would then fail the comparison.
    return 1000.0;
  };
  const QImage full = paint(bigView([](PetView::Look& l) { l.costume.knife = 1; }));
  const QImage half = paint(bigView([](PetView::Look& l) { l.costume.knife = 0.5; }));
  EXPECT_LT(lowest(full) + 10, lowest(half)) << "half the blade's length";

  // The pail on his left fills candy by candy: two at 0.4, three just past it.
  const auto pail = [this](double fill) {
    return paint(bigView([fill](PetView::Look& l) { l.costume.pail = fill; }));
  };
  EXPECT_TRUE(near(at(pail(0.4), -50.4, 10), kPail)) << "the pail between its eyes";
  EXPECT_FALSE(near(at(pail(0.4), -39.2, 30), {0.3, 0.75, 0.4}, 0.05));
  // The same pixel is read on both sides of the step, so only the added candy can turn it green.
  EXPECT_TRUE(near(at(pail(0.41), -39.2, 30), {0.3, 0.75, 0.4}, 0.05)) << "the third candy";
}

TEST_F(Costume, ASnackWithNothingLeftIsAHandAlone) {
  const auto snack = [this](double left) {
    return paint(bigView([left](PetView::Look& l) {
      l.costume.snack = PetView::Costume::Snack{0, left, LookColor{0.3, 0.75, 0.4, 1}};
    }));
  };
  // Both calls differ only in how much is left, so the green counted here comes from the snack and
  // not from the hand.
  EXPECT_GT(count(snack(1), {0.3, 0.75, 0.4}, 40, 20, 80, 60), 10);
  EXPECT_EQ(count(snack(0), {0.3, 0.75, 0.4}, 40, 20, 80, 60), 0);
}

// ---- the candy panel

QImage paintCandyView(const CandyView& v) {
  QImage img(26, 26, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  paintCandy(p, v, QSizeF(26, 26));
  return img;
}

TEST_F(Costume, CandyInItsColoursAndAnEmptyWrapper) {
  CandyView v;
  // The sample is column 15, row 26 - 6 - 10 + 7 = 17, counted from the top.
  const auto centre = [](const QImage& img) { return QColor::fromRgba(img.pixel(15, 26 - 6 - 10 + 7)); };
  // Colour numbers beyond the palette must still give a colour: 5 comes out as the same red as 0,
  // and -1 gives yellow.
  for (const auto& [colour, want] : {std::pair{0, Rgb{0.92, 0.2, 0.3}}, std::pair{5, Rgb{0.92, 0.2, 0.3}},
                                     std::pair{7, Rgb{0.3, 0.75, 0.4}}, std::pair{-1, Rgb{0.98, 0.85, 0.2}}}) {
    // The third value is the opacity, set to 0.01 further down for the nearly transparent case,
    // and the fourth makes it an empty wrapper.
    v.candy = CandyLook{colour, 0, 1, false, 1};
    EXPECT_TRUE(near(centre(paintCandyView(v)), want, 0.04)) << colour;
  }
  // A wrapper's twisted ends take the light colour.
  v.candy = CandyLook{1, 0, 1, true, 1};
  const QImage wrapper = paintCandyView(v);
  const QColor end = QColor::fromRgba(wrapper.pixel(19, 15));
  EXPECT_GT(end.blueF(), 0.8) << "lavender, not the purple middle";
  // Nothing at all: no look, nearly transparent, or covered whole.
  for (const auto& set : std::vector<std::function<void(CandyView&)>>{
           [](CandyView& c) { c.candy.reset(); },
           [](CandyView& c) { c.candy = CandyLook{0, 0, 0.01, false, 1}; },
           [](CandyView& c) {
             // The candy itself is fully opaque here, so only the hole can leave the image empty.
             c.candy = CandyLook{0, 0, 1, false, 1};
             c.holes = {Rect(-5, -5, 40, 40)};
           }}) {
    // A fresh view for each case keeps one case's holes from hiding the next one's candy.
    CandyView none;
    set(none);
    const QImage img = paintCandyView(none);
    // Whole images are compared, so a single stray pixel fails the test.
    EXPECT_EQ(img, [] {
      QImage blank(26, 26, QImage::Format_ARGB32_Premultiplied);
      blank.fill(Qt::transparent);
      return blank;
    }());
  }
}

// ---- the changing screen

QImage paintScreen(const ChangingScreenLook& look) {
  ChangingScreenView v;
  v.look = look;
  // The foot stands 10 points above the bottom with y up, which is row 200 - 10 = 190 when the
  // pixels are read back.
  v.base = Point{150, 10};
  QImage img(300, 200, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  paintChangingScreen(p, v, QSizeF(300, 200));
  return img;
}

// The screen's pixel at (x, y) from its foot.
QColor screenAt(const QImage& img, double x, double y) {
  return QColor::fromRgba(img.pixel(static_cast<int>(150 + x), static_cast<int>(190 - y)));
}

TEST_F(Costume, TheScreenUnfoldsPanelByPanelWithItsBatAndMoons) {
  ChangingScreenLook look;
  look.width = 90;
  look.height = 60;
  // Three panels of 90 / 3 = 30 points span -45 to 45. Half open is 1.5 panels, so the drawing
  // ends at x = 0: -8 is painted and 8 is not.
  look.open = 0.5;  // panel 0 whole, panel 1 half
  const QImage half = paintScreen(look);
  const Rgb outer{0.98, 0.58, 0.16}, middle{0.9, 0.46, 0.1};
  EXPECT_TRUE(near(screenAt(half, -30, 20), outer)) << "panel 0";
  EXPECT_TRUE(near(screenAt(half, -8, 20), middle)) << "the first half of panel 1";
  EXPECT_EQ(screenAt(half, 8, 20).alpha(), 0) << "not its second half";
  look.open = 1;
  const QImage open = paintScreen(look);
  EXPECT_TRUE(near(screenAt(open, 30, 20), outer)) << "panel 2";
  EXPECT_TRUE(near(screenAt(open, 0, 0.62 * 52.8 + 6), {0.12, 0.1, 0.14}, 0.04)) << "the bat on the middle panel";
  look.open = 0;
  // The flying piece has its own position and does not depend on the panels, so it must show even
  // with the screen folded away.
  look.flying = ChangingScreenLook::Flying{ChangingPop::mask, Point{-60, 80}, 0, 1};
  const QImage closed = paintScreen(look);
  EXPECT_EQ(screenAt(closed, -30, 20).alpha(), 0) << "folded: no panel";
  EXPECT_TRUE(near(screenAt(closed, -60, 86), {0.95, 0.93, 0.88}, 0.04)) << "but the flying mask";
}

// The pair of horns that pops over the screen: the left horn is the right
// one's mirror image about the piece's foot, pixel for pixel.
TEST_F(Costume, TheLeftHornMirrorsTheRightOne) {
  QImage img(80, 60, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // With the axis on the edge between columns 39 and 40, column x mirrors to 79 - x. An axis in
    // the middle of a pixel would break that pairing.
    p.translate(40, 55);  // the foot, on a pixel edge in the middle
    p.scale(1, -1);
    drawChangingPiece(p, ChangingPop::horn, 2);
  }
  int right = 0, mismatched = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 40; x < img.width(); ++x) {
      const int a = qAlpha(img.pixel(x, y)), b = qAlpha(img.pixel(79 - x, y));
      right += a > 0;
      // A difference of up to 8 in 255 is let through, for rounding in the smoothed edges.
      mismatched += std::abs(a - b) > 8;
    }
  }
  // An empty image would mirror itself perfectly, so this makes sure that a horn was drawn.
  EXPECT_GT(right, 150) << "a horn of some 7 by 11 points at scale 2";
  EXPECT_EQ(mismatched, 0);
}

TEST_F(Costume, APiecePopsOverTheTopOnlyOnceTheScreenIsOpen) {
  ChangingScreenLook look;
  look.width = 90;
  look.height = 60;
  look.pop = ChangingScreenLook::Pop{ChangingPop::hat, 1, 0.5};
  // Just short of open, the piece must be wholly absent, not partly risen.
  look.open = 0.99;
  EXPECT_EQ(screenAt(paintScreen(look), -4, 70).alpha(), 0);
  look.open = 1;
  EXPECT_TRUE(near(screenAt(paintScreen(look), -4, 70), kHat, 0.04)) << "the hat over the top";
  // The tail pokes out of the left side below 0.5, the right side from it.
  look.pop = ChangingScreenLook::Pop{ChangingPop::tail, 1, 0.3};
  const QImage left = paintScreen(look);
  // Exactly 0.5 is tried because it is the first value that belongs to the right side.
  look.pop->along = 0.5;
  const QImage right = paintScreen(look);
  // Any paint counts here, whatever its colour. The boxes begin at 47, two points outside the
  // panels' edge at 45, so that the screen itself is left out.
  const auto inked = [](const QImage& img, double x0, double x1) {
    int n = 0;
    for (double y = 5; y < 55; ++y)
      for (double x = x0; x < x1; ++x) n += screenAt(img, x, y).alpha() > 0;
    return n;
  };
  EXPECT_GT(inked(left, -90, -47), 20);
  EXPECT_EQ(inked(left, 47, 90), 0);
  EXPECT_EQ(inked(right, -90, -47), 0);
  EXPECT_GT(inked(right, 47, 90), 20);
}

}  // namespace
