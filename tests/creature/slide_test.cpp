// The desktop-slide watch, on a simulated window system that draws his
// panel away from where it is placed (X11 never does).

#include <gtest/gtest.h>

#include "desktop_world.h"

namespace mossbit::testing {
namespace {

using Mood = PetView::Mood;

struct SlideWorld : DesktopWorld {
  SlideWorld() {
    desk.defaults->set("trait_loyalty", 0.0);  // he waits rather than follows
    begin();
    standOn(*visible(geo::Platform::Kind::ground), 700);
    frames(5);  // his recent panel places are known
  }
  // One frame with his panel drawn `shift` points off; whether it ended early.
  bool frameDrawnOff(double shift) {
    panel().drawnShiftX = shift;
    frames(1);
    return p().slide.sliding || p().slide.slideHeld > 0;
  }
};

TEST(Slide, DrawnWhereRecentlyPlacedIsNoOffset) {
  SlideWorld w;
  // Drawn at a place his panel had a few samples ago (he runs fast, say).
  const double placed = w.panel().frame().minX();
  w.p().slide.recentPanelX = {placed - 60, placed - 40, placed - 20, placed};
  w.p().slide.recentCount = 4;
  w.panel().drawnShiftX = -40.5;
  EXPECT_DOUBLE_EQ(w.p().samplePanelSlide(), 0);
  w.panel().describable = false;
  EXPECT_DOUBLE_EQ(w.p().samplePanelSlide(), 0) << "a window system that cannot tell";
  w.panel().describable = true;
  w.panel().setOnAllDesktops(true);
  w.panel().drawnShiftX = 300;
  EXPECT_DOUBLE_EQ(w.p().samplePanelSlide(), 0) << "on every desktop nothing slides";
}

TEST(Slide, AtHomeASlideHoldsHimAndHisDesktopComingBackIsAPhew) {
  SlideWorld w;
  const double x = w.p().x;
  // A single frame far off: held, in case it is a slide, but no slide yet.
  EXPECT_TRUE(w.frameDrawnOff(-60));
  EXPECT_FALSE(w.p().slide.sliding);
  EXPECT_EQ(w.p().slide.slideHeld, 1);
  // The second: a slide, and he looks the way the desktops come from.
  w.frameDrawnOff(-120);
  ASSERT_TRUE(w.p().slide.sliding);
  EXPECT_TRUE(w.logged("his desktop's sliding away, left"));
  EXPECT_DOUBLE_EQ(w.p().facing, 1);
  w.frameDrawnOff(-300);
  EXPECT_DOUBLE_EQ(w.p().slide.slideShift, -300);
  EXPECT_GT(w.p().slide.slideSpeed, 0);
  EXPECT_DOUBLE_EQ(w.p().x, x) << "he does not move while his desktop slides";
  EXPECT_EQ(w.p().petView->look.mood, Mood::worried) << "more than a fifth of the screen away";

  EXPECT_FALSE(w.frameDrawnOff(0));
  EXPECT_TRUE(w.logged("slide stopped, got 300 pt across"));
  ASSERT_TRUE(w.waitFor("phew, it came back", 0.7));
  EXPECT_EQ(w.p().look.moodOverride, Mood::content);
  EXPECT_NEAR(w.p().look.moodOverrideLeft, 1.4, 0.02);
}

TEST(Slide, AwayHeSeesHisDesktopSlideIntoViewAndTheUserGoAgain) {
  SlideWorld w;
  w.switchTo(2);
  ASSERT_TRUE(w.p().spaces.awaySince);
  w.frameDrawnOff(200);
  w.frameDrawnOff(150);
  EXPECT_TRUE(w.logged("his desktop's sliding into view"));
  EXPECT_DOUBLE_EQ(w.p().facing, -1);
  EXPECT_EQ(w.p().petView->look.mood, Mood::excited);
  EXPECT_GT(w.p().petView->look.flail, 0.3) << "carried along, he flails";
  w.frameDrawnOff(0);
  ASSERT_TRUE(w.waitFor("you had a peek and went again", 0.7));
  EXPECT_EQ(w.p().look.moodOverride, Mood::worried);
  EXPECT_NEAR(w.p().look.moodOverrideLeft, 3, 0.02);
}

TEST(Slide, ASmallOffsetHoldsHimThirtyFramesThenIsNoSlide) {
  SlideWorld w;
  int held = 0;
  for (int i = 0; i < 40; ++i) held += w.frameDrawnOff(10) && w.p().slide.slideHeld <= 30;
  EXPECT_EQ(held, 30);
  EXPECT_EQ(w.desk.log.count("drawn 10 pt off, not a slide"), 1u);
  EXPECT_FALSE(w.p().slide.sliding);
  // Back where he is placed, the count starts again.
  w.frameDrawnOff(0);
  EXPECT_EQ(w.p().slide.slideHeld, 0);
}

}  // namespace
}  // namespace mossbit::testing
