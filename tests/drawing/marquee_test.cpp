// His name in lights: the sign's measures, its bulbs, the name fitted to a
// screen, and what the painter shows as the sign pops in, lights up and fades.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>

#include "drawing/look/marquee_view.h"
#include "drawing/marquee_painter.h"
#include "gui_app.h"

using namespace mossbit;

namespace {

constexpr double kF = 24.2;

struct Marquee : ::testing::Test {
  static void SetUpTestSuite() {
    ensureGuiApp();
    MarqueeView::setNameMeasure(&marqueeNameWidth);
  }
  static void TearDownTestSuite() { MarqueeView::setNameMeasure(nullptr); }

  // The view at time t, painted into an image of its panel's size.
  static QImage paint(const std::string& name, double t, double opacity = 1) {
    MarqueeView v;
    v.name = name;
    v.fontSize = kF;
    v.time = t;
    v.opacity = opacity;
    const Size s = MarqueeView::panelSize(MarqueeView::size(name, kF), kF);
    QImage img(static_cast<int>(s.width), static_cast<int>(s.height), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paintMarquee(p, v, s.width, s.height);
    return img;
  }
  static int painted(const QImage& img, QRect r = {}, int minAlpha = 1) {
    if (r.isNull()) r = img.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (qAlpha(img.pixel(x, y)) >= minAlpha) ++n;
    return n;
  }
  static int maxAlpha(const QImage& img) {
    int a = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) a = std::max(a, qAlpha(img.pixel(x, y)));
    return a;
  }
  // The sign's own rectangle in image pixels (y down).
  static QRect signRect(const std::string& name) {
    const Size sign = MarqueeView::size(name, kF);
    const Size panel = MarqueeView::panelSize(sign, kF);
    const double base = MarqueeView::signBase(sign, kF);
    return QRect(static_cast<int>((panel.width - sign.width) / 2), static_cast<int>(panel.height - base - sign.height),
                 static_cast<int>(sign.width), static_cast<int>(sign.height));
  }
  // Pixels of the lettering's warm white in the middle third of the sign.
  static int lettering(const QImage& img, const std::string& name) {
    const QRect s = signRect(name);
    const QRect middle(s.left() + s.width() / 3, s.top() + s.height() / 3, s.width() / 3, s.height() / 3);
    int n = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
      for (int x = middle.left(); x <= middle.right(); ++x) {
        const QColor c = QColor::fromRgba(img.pixel(x, y));
        if (c.red() > 200 && c.green() > 180 && c.blue() > 150) ++n;
      }
    return n;
  }
};

TEST_F(Marquee, SignSizeAndBulbRing) {
  EXPECT_EQ(MarqueeView::size("", 20), (Size{36, 42}));
  const auto bulbs = MarqueeView::bulbPositions(Rect(0, 0, 100, 40), 20);
  ASSERT_EQ(bulbs.size(), 14u);
  EXPECT_EQ(bulbs[0], (Point{0, 40})) << "from the top-left corner";
  EXPECT_EQ(bulbs[5], (Point{100, 40})) << "the sixth at the top-right corner";
  EXPECT_EQ(bulbs[7], (Point{100, 0}));
  EXPECT_EQ(bulbs[12], (Point{0, 0}));
  // Narrower and lower than one spacing: two along the top and bottom, one at each side.
  const auto few = MarqueeView::bulbPositions(Rect(0, 0, 10, 5), 20);
  ASSERT_EQ(few.size(), 6u);
  EXPECT_EQ(few[0], (Point{0, 5}));
  EXPECT_EQ(few[1], (Point{5, 5}));
  EXPECT_TRUE(MarqueeView::bulbPositions(Rect(0, 0, 10, 5), 0).empty());
}

TEST_F(Marquee, TheNameIsFittedToTheScreen) {
  const std::string sixty(60, 'M');
  struct Case {
    std::string name;
    double room;
    bool whole;
  };
  const Case cases[] = {
      {"Pip", 1440, true},
      {sixty, 1e6, true},
      {sixty, 1024, false},
      {sixty, 300, false},
      {sixty, 10, false},  // not even one letter: the ellipsis alone
      {std::string(500, 'i'), 1e6, false},  // no sign shows that many
  };
  for (const Case& c : cases) {
    const std::string shown = MarqueeView::fitName(c.name, kF, c.room);
    EXPECT_EQ(shown == c.name, c.whole) << c.name.size() << " in " << c.room;
    if (c.whole) continue;
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
    const double width = MarqueeView::panelSize(MarqueeView::size(shown, kF), kF).width;
    if (shown != "\u2026") {
      EXPECT_LE(width, c.room) << c.room;
      // One more letter would not have fitted.
      const std::string longer = c.name.substr(0, shown.size() - 3 + 1) + "\u2026";
      if (longer.size() - 3 <= MarqueeView::kMaxCharacters) {
        EXPECT_GT(MarqueeView::panelSize(MarqueeView::size(longer, kF), kF).width, c.room) << c.room;
      }
    }
  }
  EXPECT_EQ(MarqueeView::fitName("Pip\nSqueak\t!", kF, 1e6), "Pip Squeak !") << "one line, no control characters";
  // Cut between characters, never inside one.
  const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  const std::string cut = MarqueeView::fitName(accents, kF, 150);
  ASSERT_NE(cut, accents);
  EXPECT_EQ(QString::fromStdString(cut).toStdString(), cut);
  EXPECT_EQ(cut.size() % 2, 1u) << "whole two-byte letters, then the three-byte ellipsis";
}

TEST_F(Marquee, PopsInLightsUpAndFades) {
  const std::string name = "Pip";
  EXPECT_LT(painted(paint(name, 0), {}, 8), 10) << "at 0 s it is a speck";
  // Early in the pop-in the sign overshoots its settled size.
  const QImage popping = paint(name, 0.32), settled = paint(name, 2);
  EXPECT_GT(painted(popping, {}, 128), painted(settled, {}, 128));
  // The bulbs chase before the name lights: none of it at 0.2 s, a dim
  // flicker at 0.42 s, full from 0.7 s.
  EXPECT_GT(painted(paint(name, 0.2)), 0);
  EXPECT_EQ(lettering(paint(name, 0.2), name), 0);
  EXPECT_EQ(lettering(paint(name, 0.42), name), 0) << "brightness 0.1";
  EXPECT_GT(lettering(paint(name, 1), name), 10);
  // Fading: 0.01 draws nothing, 0.02 everything, faintly and as one.
  EXPECT_EQ(painted(paint(name, 2, 0.01)), 0);
  const QImage faint = paint(name, 2, 0.02);
  EXPECT_GT(painted(faint), painted(settled) / 2);
  EXPECT_LE(maxAlpha(faint), 6);
}

TEST_F(Marquee, NothingIsCutByThePanelsEdges) {
  // Over two seconds every star comes and goes at its largest: the panel's
  // outermost pixels stay clear, for a short name and a long one.
  for (const std::string& name : {std::string("Pip"), std::string("Bartholomew Fluffington")}) {
    for (double t = 0.3; t < 2.3; t += 0.1) {
      const QImage img = paint(name, t);
      const QRect edges[] = {{0, 0, img.width(), 1},
                             {0, img.height() - 1, img.width(), 1},
                             {0, 0, 1, img.height()},
                             {img.width() - 1, 0, 1, img.height()}};
      for (const QRect& e : edges) ASSERT_EQ(painted(img, e, 16), 0) << name << " at " << t;
    }
  }
}

}  // namespace
