// The creature painter and his face, checked in the pixels that matter.

#include <gtest/gtest.h>

#include <numbers>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drawing/gui_app.h"
#include "drawing/creature_painter.h"
#include "drawing/look/pet_view.h"

using namespace mossbit;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class Painter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApp(); }
  // A big body, so single pixels are well inside the shapes: W 90, H 100,
  // soles 20 points above the bottom of a 300 x 300 view.
  static PetView bigView() {
    PetView v;
    v.bodyWidth = 90;
    v.bodyHeight = 100;
    v.pad = 20;
    return v;
  }
  static QImage paint(const PetView& v, QSizeF size = QSizeF(300, 300)) {
    QImage img(static_cast<int>(size.width()), static_cast<int>(size.height()),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintPetView(p, v, size);
    return img;
  }
  // The pixel at (x, y) of his frame: origin at the middle of his soles, y up.
  static QColor at(const QImage& img, double x, double y, double pad = 20) {
    const int px = static_cast<int>(std::floor(img.width() / 2.0 + x));
    const int py = static_cast<int>(std::floor(img.height() - pad - y));
    return QColor::fromRgba(img.pixel(px, py));
  }
  static int differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
  }
  static int painted(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qAlpha(img.pixel(x, y)) > 0) ++n;
    return n;
  }
  static void expectColor(const QColor& c, double r, double g, double b, const std::string& what) {
    EXPECT_EQ(c.alpha(), 255) << what;
    EXPECT_NEAR(c.redF(), r, 0.01) << what;
    EXPECT_NEAR(c.greenF(), g, 0.01) << what;
    EXPECT_NEAR(c.blueF(), b, 0.01) << what;
  }
};

TEST_F(Painter, HisColourFillsHisBodyWithDarkerFeetAndNothingBeside) {
  for (const PetColor& c : PetColor::presets()) {
    PetView v = bigView();
    v.look.color = c;
    const QImage img = paint(v);
    expectColor(at(img, -30, 30), c.r, c.g, c.b, "lower left of the body");
    expectColor(at(img, 35, 45), c.r, c.g, c.b, "right of the body");
    expectColor(at(img, -21.6, 6), 0.55 * c.r, 0.55 * c.g, 0.55 * c.b, "left foot");
    expectColor(at(img, 21.6, 6), 0.55 * c.r, 0.55 * c.g, 0.55 * c.b, "right foot");
    EXPECT_EQ(at(img, 60, 50).alpha(), 0) << "beside him";
    EXPECT_EQ(at(img, 0, 140).alpha(), 0) << "above him, no bubble";
  }
}

TEST_F(Painter, PlainSilhouetteHasItsFaceCutOut) {
  PetView v = bigView();
  v.look.plain = true;
  const QImage classic = paint(v);
  expectColor(at(classic, -30, 30), 0, 0, 0, "body is black");
  // Eye at (-19.8, 64), radius 10.5: the white is erased, the pupil shows.
  EXPECT_EQ(at(classic, -19.8 + 7.9, 64).alpha(), 0) << "eye white is a hole";
  expectColor(at(classic, -19.8, 64), 0, 0, 0, "pupil stays black");
  // The smile's lowest point: centre 42, radius 18.
  EXPECT_LT(at(classic, 0, 24).alpha(), 64) << "mouth is a hole";

  v.look.faceStyle = PetView::FaceStyle::shiny;
  const QImage shiny = paint(v);
  EXPECT_EQ(at(shiny, 19.8, 57).alpha(), 0) << "a dark eye is all hole";
}

TEST_F(Painter, EveryMoodShowsItsOwnFaceInEveryStyle) {
  for (auto style : PetView::allFaceStyles()) {
    std::vector<QImage> faces;
    for (auto mood : PetView::allMoods()) {
      PetView v = bigView();
      v.look.faceStyle = style;
      v.look.mood = mood;
      faces.push_back(paint(v));
    }
    for (std::size_t i = 0; i < faces.size(); ++i)
      for (std::size_t j = i + 1; j < faces.size(); ++j)
        EXPECT_GT(differing(faces[i], faces[j]), 20)
            << PetView::rawValue(style) << ": " << PetView::moodName(PetView::allMoods()[i])
            << " and " << PetView::moodName(PetView::allMoods()[j]);
  }
}

// Limbs and props show where their pose puts them, and only in that pose.
TEST_F(Painter, PosesAddTheirLimbsAndProps) {
  using L = PetView::Look;
  struct Case {
    const char* name;
    void (*pose)(L&);
    double x, y;  // a point inside the limb or prop, in his frame
  } cases[] = {
      {"sitting legs hang below the floor", [](L& l) { l.sitting = true; }, 18, -14},
      {"swinging legs too", [](L& l) { l.swinging = true; }, 17, -15},
      {"a board under his feet", [](L& l) { l.board = 1; }, 55, -4},
      {"a balloon's knot below him", [](L& l) { l.inflate = 1; }, 0, -4},
      {"an arm up to the web line", [](L& l) { l.swing = 1; }, 44, 105},
      {"a hand fanning his face", [](L& l) { l.fan = 1; }, 50, 70},
  };
  const QImage plain = paint(bigView());
  for (const Case& c : cases) {
    PetView v = bigView();
    c.pose(v.look);
    EXPECT_EQ(at(plain, c.x, c.y).alpha(), 0) << c.name << ": not without the pose";
    EXPECT_EQ(at(paint(v), c.x, c.y).alpha(), 255) << c.name;
  }
}

TEST_F(Painter, YawBeyondOneIsCappedAndParachuteHasAThreshold) {
  PetView a = bigView(), b = bigView();
  a.look.yaw = 1;
  b.look.yaw = 2;
  EXPECT_EQ(differing(paint(a), paint(b)), 0);

  // Canopy base at 2 H above the floor when not inflated; probe just above.
  PetView shut = bigView(), open = bigView();
  shut.look.parachute = 0.005;
  open.look.parachute = 1;
  EXPECT_EQ(at(paint(shut), 0, 210).alpha(), 0);
  EXPECT_GT(at(paint(open), 0, 210).alpha(), 0);
  EXPECT_GT(at(paint(open), -80, 201).alpha(), 0) << "canopy is 1.9 W wide";
  EXPECT_EQ(at(paint(open), -90, 201).alpha(), 0);
}

TEST_F(Painter, ABubbleIsCappedFourPointsNarrowerThanTheViewAndItsTextOverhangsEvenly) {
  PetView v;  // 40 x 44, pad 4
  const QSizeF size(200, 150);
  // The middle of the box's height: bottom 1.3 H above the floor.
  const int row = static_cast<int>(150 - 4 - 1.3 * 44 - 12);
  // A long row of full stops leaves the middle of the box without ink: its
  // edge line is 1 point wide about x = 2 and x = 198.
  v.look.bubble = std::string(200, '.');
  const QImage dots = paint(v, size);
  EXPECT_EQ(qAlpha(dots.pixel(0, row)), 0);
  EXPECT_GT(qAlpha(dots.pixel(3, row)), 0);
  EXPECT_GT(qAlpha(dots.pixel(196, row)), 0);
  EXPECT_EQ(qAlpha(dots.pixel(199, row)), 0);

  // A wide text keeps its width and overhangs the box on both sides.
  v.look.bubble = std::string(60, 'W');
  const QImage img = paint(v, size);
  const auto inked = [&](int x) {
    for (int y = row - 8; y <= row + 8; ++y)
      if (qAlpha(img.pixel(x, y)) > 0 && qRed(img.pixel(x, y)) < 100) return true;
    return false;
  };
  EXPECT_TRUE(inked(1)) << "past the box's left edge";
  EXPECT_TRUE(inked(198)) << "past its right edge";

  v.look.bubble = "Hi";
  const QImage small = paint(v, size);
  EXPECT_EQ(qAlpha(small.pixel(10, row)), 0) << "a short text gets a small box";
  EXPECT_GT(qAlpha(small.pixel(100, row)), 0);

  v.look.bubble = "";
  EXPECT_EQ(differing(paint(v, size), paint(PetView(), size)), 0) << "an empty text draws no bubble";
}

// The bubble's text is measured once and kept; whatever it was last worked out
// for, a frame draws its own text at its own size.
TEST_F(Painter, ABubbleIsWorkedOutAnewWhenItsTextHisSizeTheViewOrTheDpiChanges) {
  struct Frame {
    const char* what;
    std::string text;
    double H, viewWidth, dpi;
  };
  auto paintFrame = [](const Frame& f) {
    PetView v;
    v.bodyHeight = f.H;
    v.bodyWidth = 0.9 * f.H;
    v.look.bubble = f.text;
    QImage img(static_cast<int>(f.viewWidth), 200, QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(static_cast<int>(std::lround(f.dpi / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::lround(f.dpi / 0.0254)));
    img.fill(Qt::transparent);
    QPainter p(&img);
    paintPetView(p, v, QSizeF(f.viewWidth, 200));
    return img;
  };
  // A frame painted right after one with another text: worked out afresh.
  auto fresh = [&](const Frame& f) {
    paintFrame({"", f.text + "!", f.H, f.viewWidth, f.dpi});
    return paintFrame(f);
  };
  const Frame first{"", std::string(30, 'W'), 44, 300, 96};
  const Frame others[] = {
      {"another text", "Hi", 44, 300, 96},
      {"a smaller body", first.text, 30, 300, 96},
      {"a narrower view", first.text, 44, 150, 96},
      {"a denser device", first.text, 44, 300, 192},
  };
  for (const Frame& other : others) {
    const QImage expected = fresh(other);
    fresh(first);
    EXPECT_EQ(differing(paintFrame(other), expected), 0) << other.what;
  }
}

// Looks no controller should build still paint something sensible, or
// nothing, and never crash.
TEST_F(Painter, BadLooksAndMeasuresNeverCrash) {
  using L = PetView::Look;
  std::vector<double L::*> numbers = {
      &L::facing,   &L::yaw,       &L::roll,     &L::dockHands, &L::board,     &L::boardTilt,
      &L::boardFlip, &L::lift,     &L::push,     &L::squash,    &L::stretch,   &L::walkPhase,
      &L::legSwing, &L::napPhase,  &L::wiggle,   &L::inflate,   &L::parachute, &L::surf,
      &L::flail,    &L::armPhase,  &L::cartArms, &L::crossEyed, &L::swing,     &L::swingSide,
      &L::flush,    &L::sweat,     &L::steam,    &L::heatPhase, &L::fan,       &L::fanSide,
      &L::coverEars, &L::chew,     &L::eyeBoost,
  };
  for (double bad : {kNaN, kInf, -kInf, 1e300, -1e300, -3.0}) {
    PetView v = bigView();
    for (auto field : numbers) v.look.*field = bad;
    v.look.eyeOffset = {bad, bad};
    v.look.color = {bad, bad, bad};
    v.look.cornerRadius = bad;
    v.look.outline = bad;
    v.look.walking = v.look.napping = v.look.sitting = v.look.tumbling = v.look.skating = true;
    v.look.bubble = "?";
    v.look.plain = bad < 0;
    paint(v);
  }
  {
    PetView v = bigView();
    v.look.yaw = kNaN;
    v.look.roll = kNaN;
    v.look.squash = kNaN;
    const QImage img = paint(v);
    expectColor(at(img, -30, 30), 0.98, 0.45, 0.40, "a NaN counts as the default");
  }
  {
    PetView v = bigView();
    v.look.mood = static_cast<PetView::Mood>(99);
    v.look.faceStyle = static_cast<PetView::FaceStyle>(42);
    PetView ok = bigView();
    EXPECT_EQ(differing(paint(v), paint(ok)), 0) << "unknown enumerators draw the defaults";
  }
  for (const std::string& text :
       {std::string(1 << 20, 'x'), std::string(5000, '\n'), std::string("\xff\xfe\xc3"),
        std::string(300, ' ') + "a", std::string("\0\t\r", 3), std::string(2000, '\xe2')}) {
    PetView v = bigView();
    v.look.bubble = text;
    EXPECT_GT(painted(paint(v)), 0);
  }
  struct Measures {
    double w, h, pad, vw, vh;
  } nothing[] = {
      {-40, 44, 4, 240, 140}, {40, -44, 4, 240, 140}, {0, 44, 4, 240, 140}, {kNaN, 44, 4, 240, 140},
      {40, kInf, 4, 240, 140}, {40, 44, 4, -1, 140}, {40, 44, 4, 240, kNaN}, {1e300, 44, 4, 240, 140},
  };
  for (const Measures& m : nothing) {
    PetView v;
    v.bodyWidth = m.w;
    v.bodyHeight = m.h;
    v.pad = m.pad;
    QImage img(240, 140, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
      QPainter p(&img);
      paintPetView(p, v, QSizeF(m.vw, m.vh));
    }
    EXPECT_EQ(painted(img), 0) << m.w << " " << m.h << " " << m.vw << " " << m.vh;
  }
  {
    PetView v = bigView();
    v.pad = kNaN;
    v.holes = {Rect(kNaN, 0, 10, 10), Rect(0, 0, kInf, 5)};
    paint(v);
  }
}

TEST(PetViewValues, FaceStyleRawValuesAreExact) {
  EXPECT_EQ(PetView::faceStyleFromRaw("bigEyes"), PetView::FaceStyle::bigEyes);
  EXPECT_EQ(PetView::faceStyleFromRaw("dots"), PetView::FaceStyle::dots);
  EXPECT_EQ(PetView::faceStyleFromRaw("BigEyes"), std::nullopt);
  EXPECT_EQ(PetView::faceStyleFromRaw(""), std::nullopt);
}

TEST(PetViewValues, PressesReachTheCallbacksOnlyWhenSetAndNotThroughAWindow) {
  PetView v;
  v.mouseDown({1, 2});  // no callback: nothing happens
  std::vector<Point> got;
  v.onMouseDown = [&](Point p) { got.push_back(p); };
  v.onMouseUp = [&](Point p) { got.push_back(p * -1); };
  v.mouseDown({3, 4});
  v.mouseDragged({5, 6});
  v.mouseUp({7, 8});
  EXPECT_EQ(got, (std::vector<Point>{{3, 4}, {-7, -8}}));

  v.holes = {Rect(10, 10, 20, 20)};
  EXPECT_TRUE(v.acceptsMouse({5, 5}, false));
  EXPECT_FALSE(v.acceptsMouse({15, 15}, false));
  EXPECT_TRUE(v.acceptsMouse({15, 15}, true)) << "Alt reaches him behind a window";

  struct Menu : ContextMenu {
    std::vector<Point> at;
    void popUp(Point p) override { at.push_back(p); }
  } menu;
  v.contextMenu({1, 1});
  v.menu = &menu;
  v.contextMenu({9, 9});
  EXPECT_EQ(menu.at, (std::vector<Point>{{9, 9}}));
}

}  // namespace

// The board through his tricks: lifted with him in the air, tipped up on
// its back wheels in a manual, its light underside showing half-way round a
// kickflip.
TEST_F(Painter, TheSkateboardThroughTheTricks) {
  PetView riding = bigView();
  riding.look.skating = true;
  riding.look.board = 1;
  const QImage flat = paint(riding);
  EXPECT_EQ(at(flat, 55, -4).alpha(), 255);
  EXPECT_LT(at(flat, 20, -4).red(), 130) << "the deck's dark top";

  PetView air = riding;
  air.look.lift = 30;
  const QImage up = paint(air);
  EXPECT_EQ(at(up, 55, -4).alpha(), 0);
  EXPECT_EQ(at(up, 55, 26).alpha(), 255) << "the board rises with him";

  PetView manual = riding;
  manual.look.boardTilt = 0.33;  // facing right: the front end up
  const QImage tipped = paint(manual);
  EXPECT_EQ(at(tipped, 55, -4).alpha(), 0);
  EXPECT_EQ(at(tipped, 55, 15).alpha(), 255);

  PetView flip = riding;
  flip.look.boardFlip = std::numbers::pi;
  EXPECT_GT(at(paint(flip), 20, -4).red(), 190) << "the light underside";
}
