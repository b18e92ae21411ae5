// Cutting the windows in front of him out of his drawing: the subtraction,
// the clip, and the creature painter drawing nothing inside a hole.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "drawing/clip.h"
#include "drawing/creature_painter.h"
#include "drawing/look/clip.h"
#include "drawing/look/pet_view.h"

using namespace mossbit;

namespace {

double area(const std::vector<Rect>& rs) {
  double a = 0;
  for (const Rect& r : rs) a += r.width() * r.height();
  return a;
}

bool overlapFree(const std::vector<Rect>& rs) {
  for (std::size_t i = 0; i < rs.size(); ++i)
    for (std::size_t j = i + 1; j < rs.size(); ++j)
      if (rs[i].intersects(rs[j])) return false;
  return true;
}

struct RectsCase {
  const char* name;
  std::vector<Rect> holes;
  std::vector<Rect> expected;
};

}  // namespace

TEST(VisibleRects, Cases) {
  const Rect b(0, 0, 100, 50);
  const std::vector<RectsCase> cases = {
      {"no holes", {}, {b}},
      {"hole covers all", {Rect(-10, -10, 200, 200)}, {}},
      {"touches the right edge only", {Rect(100, 0, 20, 50)}, {b}},
      {"touches the top edge only", {Rect(0, 50, 100, 10)}, {b}},
      {"disjoint", {Rect(300, 300, 5, 5)}, {b}},
      {"right half", {Rect(50, -5, 80, 70)}, {Rect(0, 0, 50, 50)}},
      {"middle",
       {Rect(40, 20, 20, 10)},
       {Rect(0, 0, 40, 50), Rect(60, 0, 40, 50), Rect(40, 0, 20, 20), Rect(40, 30, 20, 20)}},
      {"listed twice",
       {Rect(40, 20, 20, 10), Rect(40, 20, 20, 10)},
       {Rect(0, 0, 40, 50), Rect(60, 0, 40, 50), Rect(40, 0, 20, 20), Rect(40, 30, 20, 20)}},
      {"two halves cover all", {Rect(0, 0, 50, 50), Rect(50, 0, 50, 50)}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(visibleRects(c.holes, b), c.expected) << c.name;
  }
}

TEST(VisibleRects, PiecesNeverOverlapAndCoverTheRest) {
  const Rect b(0, 0, 240, 142);
  const std::vector<Rect> holes = {Rect(30, 20, 50, 200), Rect(60, 60, 100, 20), Rect(-10, 100, 300, 10),
                                   Rect(200, -5, 60, 30)};
  const auto pieces = visibleRects(holes, b);
  EXPECT_TRUE(overlapFree(pieces));
  for (const Rect& p : pieces) {
    EXPECT_TRUE(b.contains(p));
    for (const Rect& h : holes) EXPECT_FALSE(p.intersects(h));
  }
  // Area covered: bounds minus the union of the holes inside it, counted on a grid.
  double uncovered = 0;
  for (int i = 0; i < 240; ++i)
    for (int j = 0; j < 142; ++j) {
      const Point c{i + 0.5, j + 0.5};
      if (std::none_of(holes.begin(), holes.end(), [&](const Rect& h) { return h.contains(c); })) uncovered += 1;
    }
  EXPECT_DOUBLE_EQ(area(pieces), uncovered);
}

class ClipPaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    if (!QGuiApplication::instance()) app_ = new QGuiApplication(argc, argv);
  }
  static QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
  }
  static int paintedIn(const QImage& img, QRect r) {
    int n = 0;
    for (int yy = r.top(); yy <= r.bottom(); ++yy)
      for (int xx = r.left(); xx <= r.right(); ++xx)
        if (qAlpha(img.pixel(xx, yy)) > 0) ++n;
    return n;
  }
  static inline QGuiApplication* app_ = nullptr;
};

TEST_F(ClipPaint, NothingIsFilledInsideAHole) {
  QImage img = blank(100, 50);
  {
    QPainter p(&img);
    ASSERT_TRUE(clipToVisible(p, {Rect(40, 10, 20, 30)}, Rect(0, 0, 100, 50)));
    p.fillRect(QRectF(0, 0, 100, 50), Qt::red);
  }
  EXPECT_EQ(paintedIn(img, QRect(40, 10, 20, 30)), 0);
  EXPECT_EQ(paintedIn(img, QRect(0, 0, 40, 50)), 40 * 50);
}

TEST_F(ClipPaint, NoHolesLeavesThePainterUnclippedAndAFullCoverDrawsNothing) {
  QImage img = blank(10, 10);
  QPainter p(&img);
  EXPECT_TRUE(clipToVisible(p, {}, Rect(0, 0, 10, 10)));
  EXPECT_FALSE(p.hasClipping());
  EXPECT_FALSE(clipToVisible(p, {Rect(-1, -1, 12, 12)}, Rect(0, 0, 10, 10)));
}

TEST_F(ClipPaint, HolesOffTheBoundsClipNothingAndNaNHolesAreLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Rect bounds(0, 0, 100, 50);
  struct Case {
    const char* what;
    std::vector<Rect> holes;
    bool clipped;
  } cases[] = {
      {"beyond the right edge", {Rect(150, 0, 20, 20)}, false},
      {"touching the top edge", {Rect(0, 50, 100, 10)}, false},
      {"only NaN edges", {Rect(nan, 0, 10, 10), Rect(0, 0, 10, nan)}, false},
      {"a NaN hole beside a real one", {Rect(nan, 0, 10, 10), Rect(40, 10, 20, 30)}, true},
  };
  // Run twice: the kept buffers must not carry one call's pieces into the next.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      QImage img = blank(100, 50);
      QPainter p(&img);
      ASSERT_TRUE(clipToVisible(p, c.holes, bounds));
      EXPECT_EQ(p.hasClipping(), c.clipped);
      p.fillRect(QRectF(0, 0, 100, 50), Qt::red);
      p.end();
      EXPECT_EQ(paintedIn(img, QRect(40, 10, 20, 30)), c.clipped ? 0 : 20 * 30);
      EXPECT_EQ(paintedIn(img, QRect(0, 0, 40, 50)), 40 * 50);
    }
  }
}

// His drawing with a window over his right half: his colour shows on the
// left, and not one pixel of him is drawn inside the hole.
TEST_F(ClipPaint, CreatureIsNotDrawnInsideAHole) {
  PetView view;
  view.bodyWidth = 39.6;
  view.bodyHeight = 44;
  view.pad = 23.8;
  const QSizeF size(240, 142.2);
  QImage whole = blank(240, 143);
  {
    QPainter p(&whole);
    paintPetView(p, view, size);
  }
  const QRect body(100, 60, 40, 50);  // around his body, in image rows (y down)
  ASSERT_GT(paintedIn(whole, body), 200) << "he is drawn at all";

  // The hole in view coordinates (y up): everything right of x = 120.
  view.holes = {Rect(120, -10, 200, 200)};
  QImage cut = blank(240, 143);
  {
    QPainter p(&cut);
    paintPetView(p, view, size);
  }
  EXPECT_EQ(paintedIn(cut, QRect(120, 0, 120, 143)), 0);
  EXPECT_GT(paintedIn(cut, QRect(100, 60, 20, 50)), 100);

  // A hole over the whole view: nothing at all, not even his bubble.
  view.look.bubble = "hello";
  view.holes = {Rect(-5, -5, 300, 300)};
  QImage none = blank(240, 143);
  {
    QPainter p(&none);
    paintPetView(p, view, size);
  }
  EXPECT_EQ(paintedIn(none, none.rect()), 0);
}
