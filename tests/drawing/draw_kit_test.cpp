// The drawing kit: the y-up frame, arc directions, the winding rule, butt
// caps, transparency layers and upright text behave as our painters assume.

#include "drawing/gui_app.h"
#include "drawing/draw_kit.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

using namespace mossbit;

namespace {

class Kit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApp(); }
  // Draws into a 100 x 100 transparent image through a y-up frame.
  // `dpr` device pixels per point, as on a high-density screen.
  template <typename F>
  static QImage draw(F&& f, int dpr = 1) {
    QImage img(100 * dpr, 100 * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    kit::enterYUp(p, 100);
    f(p);
    return img;
  }
  // Alpha at a point of the y-up frame.
  static int alphaAt(const QImage& img, int x, int y) {
    const int d = static_cast<int>(img.devicePixelRatio());
    return qAlpha(img.pixel(x * d, (99 - y) * d));
  }
};

TEST_F(Kit, ArcsRunCounterClockwiseFromTheRightInAYUpFrame) {
  constexpr double pi = std::numbers::pi;
  struct Case {
    double a0, a1;
    kit::Direction dir;
    bool above, below;
  } cases[] = {
      {0, pi, kit::Direction::counterClockwise, true, false},
      {0, pi, kit::Direction::clockwise, false, true},
      {1.2 * pi, 1.8 * pi, kit::Direction::counterClockwise, false, true},  // a U
      {0.2 * pi, 0.8 * pi, kit::Direction::counterClockwise, true, false},  // a bow
      {pi, 0, kit::Direction::counterClockwise, false, true},               // wraps round
  };
  for (const Case& c : cases) {
    const QImage img = draw([&](QPainter& p) {
      kit::Path arc;
      arc.arc(50, 50, 30, c.a0, c.a1, c.dir);
      kit::stroke(p, arc, Qt::black, 4);
    });
    EXPECT_EQ(alphaAt(img, 50, 80) > 0, c.above) << c.a0 << " to " << c.a1;
    EXPECT_EQ(alphaAt(img, 50, 20) > 0, c.below) << c.a0 << " to " << c.a1;
  }
}

TEST_F(Kit, RotationIsCounterClockwiseAndShapesAnchorAtTheirLowerLeft) {
  const QImage img = draw([](QPainter& p) {
    kit::translate(p, 50, 50);
    kit::rotate(p, std::numbers::pi / 2);
    kit::Path bar;
    bar.addRect(0, -2, 40, 4);  // along +x, turned a quarter to +y
    kit::fill(p, bar, Qt::black);
  });
  EXPECT_GT(alphaAt(img, 50, 80), 0);
  EXPECT_EQ(alphaAt(img, 80, 50), 0);
  EXPECT_EQ(alphaAt(img, 50, 20), 0);
}

TEST_F(Kit, OverlappingSubpathsFillByWinding) {
  // Two circles traced the same way: the even-odd rule would leave the inner
  // one empty.
  const QImage img = draw([](QPainter& p) {
    kit::Path rings;
    rings.addCircle(50, 50, 40).addCircle(50, 50, 20);
    kit::fill(p, rings, Qt::black);
  });
  EXPECT_EQ(alphaAt(img, 50, 50), 255);
}

TEST_F(Kit, LinesEndFlatUnlessRoundCapsAreAsked) {
  auto line = [&](kit::Cap cap) {
    return draw([&](QPainter& p) {
      kit::Path l;
      l.moveTo(20, 50).lineTo(80, 50);
      kit::stroke(p, l, Qt::black, 10, cap);
    });
  };
  EXPECT_EQ(alphaAt(line(kit::Cap::butt), 16, 50), 0);
  EXPECT_GT(alphaAt(line(kit::Cap::round), 16, 50), 0);
}

TEST_F(Kit, ALayerFadesItsContentAsAWhole) {
  for (int dpr : {1, 2}) {
    SCOPED_TRACE(dpr);
    const QImage img = draw(
        [](QPainter& p) {
          kit::drawInLayer(p, 0.4, [](QPainter& q) {
            kit::Path a, b;
            a.addRect(10, 10, 50, 50);
            b.addRect(40, 40, 50, 50);
            kit::fill(q, a, Qt::black);
            kit::fill(q, b, Qt::black);
          });
        },
        dpr);
    const int single = alphaAt(img, 20, 20), overlap = alphaAt(img, 50, 50);
    EXPECT_NEAR(single, 102, 2);
    EXPECT_EQ(overlap, single) << "the overlap is not darker";
    EXPECT_EQ(alphaAt(img, 5, 5), 0);
    EXPECT_EQ(alphaAt(img, 95, 95), 0);
  }
}

TEST_F(Kit, TranslucentFillsBlendByColourAlphaAndContextAlphaWithinTheClip) {
  for (int dpr : {1, 2}) {
    SCOPED_TRACE(dpr);
    const QImage img = draw(
        [](QPainter& p) {
          kit::Path clip;
          clip.addRect(0, 0, 100, 50);
          kit::clipTo(p, clip);
          kit::Path a, b;
          a.addCircle(30, 40, 25);
          b.addCircle(70, 40, 25);
          kit::fill(p, a, kit::grey(0, 0.5));
          kit::setAlpha(p, 0.5);
          kit::fill(p, b, kit::grey(0, 0.5));
        },
        dpr);
    EXPECT_NEAR(alphaAt(img, 30, 40), 128, 2);
    EXPECT_NEAR(alphaAt(img, 70, 40), 64, 2);
    EXPECT_EQ(alphaAt(img, 30, 60), 0) << "outside the clip";
    EXPECT_EQ(alphaAt(img, 30, 20), alphaAt(img, 30, 40)) << "no seam inside the shape";
    EXPECT_EQ(alphaAt(img, 30, 12), 0) << "below the shape";
    EXPECT_EQ(alphaAt(img, 99, 40), 0) << "right of the shape";
  }
}

TEST_F(Kit, TranslucentFillsInsideALayerKeepWhatTheLayerDrewBeforeThem) {
  const QImage img = draw([](QPainter& p) {
    kit::drawInLayer(p, 0.5, [](QPainter& q) {
      kit::Path a, b;
      // `a` covers the image's top-left corner, `b` lies apart from it.
      a.addRect(0, 50, 50, 50);
      b.addCircle(75, 25, 15);
      kit::fill(q, a, Qt::black);
      kit::fill(q, b, kit::grey(0, 0.5));
    });
  });
  EXPECT_NEAR(alphaAt(img, 1, 98), 128, 2);
  EXPECT_NEAR(alphaAt(img, 25, 75), 128, 2);
  EXPECT_NEAR(alphaAt(img, 75, 25), 64, 2);
  EXPECT_EQ(alphaAt(img, 75, 75), 0);
  EXPECT_EQ(alphaAt(img, 25, 25), 0);
}

TEST_F(Kit, ATranslucentFillShowsNothingOfAnEarlierOne) {
  draw([](QPainter& p) {
    kit::Path big;
    big.addRect(0, 0, 100, 100);
    kit::fill(p, big, kit::grey(0, 0.5));
  });
  const QImage img = draw([](QPainter& p) {
    kit::Path dot;
    dot.addCircle(45, 45, 8);
    kit::fill(p, dot, kit::grey(0, 0.5));
  });
  int outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (std::hypot(x - 45, y - 45) > 9.5 && alphaAt(img, x, y) > 0) ++outside;
  EXPECT_EQ(outside, 0) << "not even in the corners of the dot's box";
  EXPECT_NEAR(alphaAt(img, 45, 45), 128, 2);
}

TEST_F(Kit, TextStandsUprightInItsBox) {
  const QImage img = draw([](QPainter& p) {
    const QFont font = kit::systemFont(p, 60, QFont::Bold);
    const QSizeF size = kit::measureText(p, font, "T");
    ASSERT_GT(size.width(), 10);
    ASSERT_GT(size.height(), 30);
    kit::drawText(p, font, Qt::black, "T", QPointF(20, 10), size);
  });
  // The T's bar is at its top: more ink in the upper rows of the glyph
  // than in the lower ones.
  int upper = 0, lower = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (alphaAt(img, x, y) > 128) (y >= 45 ? upper : lower) += 1;
  EXPECT_GT(upper, 0);
  EXPECT_GT(upper, lower * 1.3);
}

TEST_F(Kit, BadNumbersAddNothingToAPath) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  kit::Path p;
  p.moveTo(nan, 1)
      .lineTo(1, nan)
      .arc(0, 0, nan, 0, 1)
      .addEllipse(0, 0, nan, 3)
      .addRoundedRect(nan, 0, 1, 1, 1);
  EXPECT_TRUE(p.isEmpty());
  EXPECT_EQ(kit::clampTo(nan, 0, 1), 0);
  EXPECT_EQ(kit::clampTo(5, 1, 0), 1) << "inverted bounds are put right";
}

// Pens, brushes and path storage are kept and handed out again; whatever
// was drawn before, a step paints with exactly what it asks for.
TEST_F(Kit, KeptPensAndBrushesNeverHandOutAStaleOne) {
  // More combinations than are kept, twice round, so that kept ones are
  // both found again and replaced.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 20; ++i) {
      const QColor c = kit::rgb(i / 19.0, 0.5, 1 - i / 19.0);
      const double width = i % 2 == 0 ? 2 : 8;
      const auto cap = i % 3 == 0 ? kit::Cap::round : kit::Cap::butt;
      const QImage img = draw([&](QPainter& p) {
        kit::Path line;
        line.moveTo(20, 50).lineTo(80, 50);
        kit::stroke(p, line, c, width, cap);
        kit::Path box;
        box.addRect(40, 10, 20, 20);
        kit::fill(p, box, c);
      });
      const QColor line = img.pixelColor(50, 49), box = img.pixelColor(50, 79);
      EXPECT_EQ(line.rgb(), c.rgb()) << i;
      EXPECT_EQ(box.rgb(), c.rgb()) << i;
      EXPECT_EQ(alphaAt(img, 50, 53) > 0, width == 8) << i;
      if (width == 8) {
        EXPECT_EQ(alphaAt(img, 17, 50) > 0, cap == kit::Cap::round) << i;
      }
    }
  }
}

TEST_F(Kit, APathOnKeptStorageStartsAfreshAndLeavesEarlierHoldersAlone) {
  QPainterPath held;
  {
    kit::Path old;
    old.addRect(0, 0, 10, 10).moveTo(5, 5);
    held = old.qt();  // as a clip holds the path it was given
  }
  const QPainterPath heldBefore = held;
  kit::Path fresh;
  EXPECT_TRUE(fresh.isEmpty());
  fresh.lineTo(1, 2).lineTo(3, 4);
  QPainterPath expected;
  expected.setFillRule(Qt::WindingFill);
  expected.moveTo(1, 2);
  expected.lineTo(3, 4);
  EXPECT_EQ(fresh.qt(), expected) << "no current point or fill rule left over";
  EXPECT_EQ(held, heldBefore);
  EXPECT_EQ(held.elementCount(), 6);
}

}  // namespace
