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
#include "drawing/pixel_compare.h"

using namespace mossbit;

namespace {

using mossbit::testing::difference;
using mossbit::testing::paintView;
using mossbit::testing::withinAStep;

PetView medium() { return mossbit::testing::mediumView(); }

PetView::Shown shownOf(const PetView& v, double pixelsPerPoint = 1) {
  PetView::Shown s;
  PetView::shownLook(v.look, v.bodyWidth, v.bodyHeight, pixelsPerPoint, s);
  return s;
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
      {"turned and rolled", [](PetView::Look& l) { l.yaw = 0.45; l.roll = 0.3; l.eyeOffset = {0.6, -0.3}; }},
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

class DrawingChanged : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureGuiApp(); }
};

// A value left out while it shows would freeze it on screen: left out, it
// must not change a single pixel. The clocks are left out while their pose
// does not show (standing and turned hide them all), the eyes behind closed
// lids, and a blink while he sleeps.
TEST_F(DrawingChanged, ValuesLeftOutChangeNoPixel) {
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
    PetView clocks = a;
    runClocks(clocks.look);
    if (shownOf(a) == shownOf(clocks)) {
      ++compared;
      EXPECT_EQ(difference(paintView(a), paintView(clocks)).sum, 0) << "a clock left out shows";
    }
  }
  EXPECT_GE(compared, 2) << "standing and turned, at least, hide every clock";

  const auto moveEyes = [](PetView::Look& l) {
    l.eyeOffset = {l.eyeOffset.x + 0.7, l.eyeOffset.y - 0.5};
    l.crossEyed += 0.4;
  };
  const std::vector<Pose> closedEyes = {
      {"asleep", [](PetView::Look& l) { l.napping = true; l.napPhase = 2.5; }},
      {"blinking", [](PetView::Look& l) { l.blink = true; }},
      {"squeezing", [](PetView::Look& l) { l.squeeze = true; }},
      {"holding his breath", [](PetView::Look& l) { l.holdingBreath = true; }},
      {"content", [](PetView::Look& l) { l.mood = PetView::Mood::content; }},
      {"in a mask, asleep", [](PetView::Look& l) { l.napping = true; l.costume.mask = true; }},
  };
  for (const Pose& pose : closedEyes) {
    SCOPED_TRACE(pose.name);
    PetView a = medium();
    pose.set(a.look);
    PetView b = a;
    moveEyes(b.look);
    if (b.look.napping) b.look.blink = !b.look.blink;
    EXPECT_TRUE(shownOf(a) == shownOf(b)) << "left out";
    EXPECT_EQ(difference(paintView(a), paintView(b)).sum, 0) << "and unseen";
  }
}

// The comparison is only sound if two looks it takes for the same drawing
// are drawn alike within a step. Each value that moves by itself is swept
// in steps far finer than a pixel where it moves fastest, in the pose that
// shows it: every look taken for the drawing of the first of its run lies
// within a step of it, and the sweep crosses more than one drawing.
TEST_F(DrawingChanged, LooksTakenForTheSameDrawingLieWithinAStep) {
  struct Sweep {
    const char* name;
    std::function<void(PetView::Look&, double)> set;
    double from, to;
  };
  const std::vector<Sweep> sweeps = {
      {"walk cycle", [](PetView::Look& l, double t) { l.walking = true; l.walkPhase = t; }, -0.05, 0.15},
      {"dance", [](PetView::Look& l, double t) { l.dancing = true; l.walkPhase = t; }, -0.05, 0.15},
      {"breath", [](PetView::Look& l, double t) { l.napping = true; l.napPhase = t; }, 1.93, 2.03},
      {"sleep marks", [](PetView::Look& l, double t) { l.napping = true; l.napPhase = t; }, 2.9, 2.96},
      {"a new sleep mark", [](PetView::Look& l, double t) { l.napping = true; l.napPhase = t; }, 0.93, 0.98},
      {"swinging legs", [](PetView::Look& l, double t) { l.sitting = true; l.legSwing = t; }, -0.1, 0.2},
      {"a glance", [](PetView::Look& l, double t) { l.eyeOffset = {t, -0.5 * t}; }, 0.2, 0.45},
      {"a head turn", [](PetView::Look& l, double t) { l.yaw = t; }, 0.3, 0.32},
      {"a roll", [](PetView::Look& l, double t) { l.roll = t; }, 0.1, 0.11},
      {"balancing arms", [](PetView::Look& l, double t) { l.surf = 1; l.flail = 0.5; l.armPhase = t; }, 1, 1.02},
      {"steam", [](PetView::Look& l, double t) { l.steam = 1; l.heatPhase = t; }, 0.4, 0.405},
  };
  constexpr int kSamples = 48;
  for (const Sweep& sweep : sweeps) {
    SCOPED_TRACE(sweep.name);
    PetView v = medium();
    QImage firstImage;
    PetView::Shown firstShown;
    int drawings = 0, alike = 0;
    for (int i = 0; i <= kSamples; ++i) {
      v.look = PetView::Look();
      sweep.set(v.look, sweep.from + (sweep.to - sweep.from) * i / kSamples);
      const PetView::Shown shown = shownOf(v);
      if (i > 0 && shown == firstShown) {
        ++alike;
        EXPECT_TRUE(withinAStep(paintView(v), firstImage, v)) << "sample " << i;
        continue;
      }
      ++drawings;
      firstShown = shown;
      firstImage = paintView(v);
    }
    EXPECT_GE(drawings, 2) << "the value counts";
    EXPECT_GE(alike, kSamples / 4) << "steps below what shows are left out";
  }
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
      {"an eye moved a pixel's worth", [](PetView& p) { p.look.eyeOffset.x += 0.5; }},
      {"a blink", [](PetView& p) { p.look.blink = true; }},
      {"the mood", [](PetView& p) { p.look.mood = PetView::Mood::sleepy; }},
      {"a bubble", [](PetView& p) { p.look.bubble = "Time for a break, a long one!"; }},
      {"his colour", [](PetView& p) { p.look.color.r = 0.2; }},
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
