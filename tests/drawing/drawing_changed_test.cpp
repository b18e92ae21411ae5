// Whether a view's drawing changed since a panel last painted it: the values
// it compares, and that the values it leaves out never show in the pixels.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "drawing/creature_painter.h"
#include "drawing/gui_app.h"
#include "drawing/look/pet_view.h"
#include "drawing/look/web_strand_view.h"

using namespace mossbit;

namespace {

PetView medium() {
  PetView v;
  v.bodyWidth = 39.6;
  v.bodyHeight = 44;
  v.pad = 23.8;
  return v;
}

// `shift` moves the whole drawing right, in pixels.
QImage paint(const PetView& v, double shift = 0) {
  QImage img(240, 143, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(shift, 0);
  paintPetView(p, v, QSizeF(240, 142.2));
  return img;
}

// The sum of the channel differences of two drawings.
long difference(const QImage& a, const QImage& b) {
  long sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
             std::abs(qAlpha(p) - qAlpha(q));
    }
  return sum;
}

// Poses that show each clock the comparison may leave out, and some that do not.
struct Pose {
  const char* name;
  std::function<void(PetView::Look&)> set;
};
const std::vector<Pose>& poses() {
  static const std::vector<Pose> list = {
      {"standing", [](PetView::Look&) {}},
      {"walking", [](PetView::Look& l) { l.walking = true; }},
      {"climbing", [](PetView::Look& l) { l.climbing = true; }},
      {"dancing", [](PetView::Look& l) { l.dancing = true; }},
      {"napping", [](PetView::Look& l) { l.napping = true; }},
      {"sitting", [](PetView::Look& l) { l.sitting = true; }},
      {"swinging", [](PetView::Look& l) { l.swinging = true; l.swing = 1; }},
      {"surfing", [](PetView::Look& l) { l.surf = 1; l.flail = 0.5; }},
      {"steaming", [](PetView::Look& l) { l.steam = 1; }},
      {"fanning", [](PetView::Look& l) { l.fan = 1; }},
      {"sweating", [](PetView::Look& l) { l.sweat = 1; }},
      // Eased values on the comparison's grid, so that the nudge stays within a step.
      {"turned and rolled",
       [](PetView::Look& l) {
         l.yaw = 1843.0 / 4096;
         l.roll = 1229.0 / 4096;
         l.eyeOffset = {77.0 / 128, -38.0 / 128};  // the eyes' coarser grid
       }},
  };
  return list;
}

// Moves every clock far: what the comparison leaves out while its pose does
// not show.
void runClocks(PetView::Look& l) {
  l.walkPhase += 2.1;
  l.napPhase += 1.3;
  l.armPhase += 0.9;
  l.heatPhase += 0.7;
  l.legSwing += 1.1;
}

// Moves every eased value by less than the comparison's grid (the eyes',
// which end a glance in many small steps, is coarser).
void easeWithinTheGrid(PetView::Look& l) {
  const double tiny = 0.4 / 4096;
  for (double* v : {&l.yaw, &l.roll, &l.squash, &l.crossEyed, &l.surf, &l.swing, &l.fan, &l.steam, &l.wiggle})
    *v += tiny;
  l.eyeOffset.x += 0.4 / 128;
  l.eyeOffset.y -= 0.4 / 128;
}

class DrawingChanged : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApp(); }
};

// The comparison is only sound if two looks it takes for the same drawing
// are drawn alike. A clock left out while its pose shows would freeze that
// pose on screen: left out, it must not change a single pixel. Eased values
// within a step of the grid may move the rasterizer's edges a little, never
// as much as moving the whole drawing by a tenth of a pixel would.
TEST_F(DrawingChanged, LooksTakenForTheSameDrawingAreDrawnAlike) {
  int compared = 0;
  for (const Pose& pose : poses()) {
    SCOPED_TRACE(pose.name);
    PetView a = medium();
    pose.set(a.look);
    a.look.walkPhase = 0.7;
    a.look.napPhase = 2.5;
    a.look.armPhase = 1.2;
    a.look.heatPhase = 0.4;
    a.look.legSwing = 0.5;
    const QImage ia = paint(a);
    PetView::Look sa, sb;
    PetView::shownLook(a.look, sa);

    PetView clocks = a;
    runClocks(clocks.look);
    PetView::shownLook(clocks.look, sb);
    if (sa == sb) {
      ++compared;
      EXPECT_EQ(difference(ia, paint(clocks)), 0) << "a clock left out shows";
    }

    PetView eased = a;
    easeWithinTheGrid(eased.look);
    PetView::shownLook(eased.look, sb);
    EXPECT_TRUE(sa == sb) << "within the grid";
    EXPECT_LT(difference(ia, paint(eased)), difference(ia, paint(a, 0.1)));
  }
  EXPECT_GE(compared, 2) << "standing and turned, at least, hide every clock";
}

// And a pose that moves tells itself apart: each clock counts while its pose shows.
TEST_F(DrawingChanged, AClockCountsWhileItsPoseShows) {
  const std::vector<std::pair<const char*, std::function<void(PetView::Look&)>>> shown = {
      {"walk cycle", [](PetView::Look& l) { l.walking = true; l.walkPhase += 0.2; }},
      {"nap breath", [](PetView::Look& l) { l.napping = true; l.napPhase += 0.2; }},
      {"arm swing", [](PetView::Look& l) { l.surf = 1; l.armPhase += 0.2; }},
      {"steam", [](PetView::Look& l) { l.steam = 1; l.heatPhase += 0.2; }},
      {"legs", [](PetView::Look& l) { l.sitting = true; l.legSwing += 0.2; }},
  };
  for (const auto& [name, move] : shown) {
    SCOPED_TRACE(name);
    PetView v = medium();
    move(v.look);  // the pose, once
    EXPECT_TRUE(v.drawingChanged()) << "the first drawing";
    EXPECT_FALSE(v.drawingChanged()) << "nothing moved";
    move(v.look);  // the clock runs on
    EXPECT_TRUE(v.drawingChanged());
  }
}

TEST_F(DrawingChanged, HolesMeasuresAndVisibleValuesCountAndTheSameValuesDoNot) {
  PetView v = medium();
  const std::vector<std::pair<const char*, std::function<void(PetView&)>>> changes = {
      {"a hole", [](PetView& p) { p.holes.push_back(Rect(10, 10, 50, 50)); }},
      {"the hole moves", [](PetView& p) { p.holes[0] = Rect(11, 10, 50, 50); }},
      {"his size", [](PetView& p) { p.bodyHeight = 64; }},
      {"the pad", [](PetView& p) { p.pad = 32.8; }},
      {"a blink", [](PetView& p) { p.look.blink = true; }},
      {"the mood", [](PetView& p) { p.look.mood = PetView::Mood::sleepy; }},
      {"a bubble", [](PetView& p) { p.look.bubble = "Time for a break, a long one!"; }},
      {"his colour", [](PetView& p) { p.look.color.r = 0.2; }},
      {"an eye moved a pixel's worth", [](PetView& p) { p.look.eyeOffset.x += 0.05; }},
  };
  EXPECT_TRUE(v.drawingChanged());
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change(v);
    EXPECT_TRUE(v.drawingChanged());
    EXPECT_FALSE(v.drawingChanged());
    PetView::Look same = v.look;  // assigned again, every field the same
    v.look = same;
    EXPECT_FALSE(v.drawingChanged());
  }
  // A look that is not a number is never taken for the drawing before.
  v.look.yaw = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(v.drawingChanged());
  EXPECT_TRUE(v.drawingChanged());
}

TEST(StrandDrawingChanged, EveryValueCounts) {
  WebStrandView s;
  EXPECT_TRUE(s.drawingChanged());
  EXPECT_FALSE(s.drawingChanged());
  const std::vector<std::function<void(WebStrandView&)>> changes = {
      [](WebStrandView& v) { v.anchor.x += 1; }, [](WebStrandView& v) { v.end.y += 1; },
      [](WebStrandView& v) { v.droop = 3; },     [](WebStrandView& v) { v.alpha = 0.5; },
      [](WebStrandView& v) { v.splat = 0; },     [](WebStrandView& v) { v.color.g = 0.1; },
      [](WebStrandView& v) { v.lineKind = WebStrandView::Kind::wad; },
  };
  for (const auto& change : changes) {
    change(s);
    EXPECT_TRUE(s.drawingChanged());
    EXPECT_FALSE(s.drawingChanged());
  }
}

}  // namespace
