// The web strand's panel: its frame around the line, the view's values
// relative to it, its order just below his panel, and going away.

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/look/pet_view.h"
#include "drawing/look/web_strand_view.h"
#include "platform/sim/sim_desktop.h"

namespace mossbit {
namespace {

// Checks the web strand's window against a simulated desktop. Each test builds a fresh world whose
// creature panel is already ordered in, shows the strand relative to that panel, then reads the
// resulting frame, view values and counters back through the simulated panel.
struct StrandWorld {
  // Declared first so that it is destroyed last: the creature's panel and the strand are both made
  // from its panels.
  sim::SimDesktop desk;
  std::unique_ptr<Panel> creature = desk.panels.create(std::make_shared<PetView>(), Rect(0, 0, 240, 142));
  WebStrandWindow strand{desk.panels};
  sim::SimPanel& panel() { return dynamic_cast<sim::SimPanel&>(strand.panel()); }
  StrandWorld() { creature->orderFront(); }
};

TEST(StrandWindow, FrameIsTheLinesBoxGrownByTheMarginAndTheDroopBelow) {
  StrandWorld w;
  EXPECT_TRUE(w.panel().ignoresMouse()) << "clicks pass through the strand";
  w.strand.show({300, 500}, {200, 400}, 20, 0.8, 1, PetColor{}, WebStrandView::Kind::strand, *w.creature);
  EXPECT_EQ(w.panel().frame(), Rect(200 - 28, 400 - 28 - 20, 100 + 56, 100 + 56 + 20));
  // View values are screen points less the frame's origin (172, 352): 300 - 172 = 128 and 500 -
  // 352 = 148.
  EXPECT_EQ(w.strand.view().anchor, (Point{128, 148}));
  EXPECT_EQ(w.strand.view().end, (Point{28, 48}));
  EXPECT_EQ(w.strand.view().alpha, 0.8);
  ASSERT_TRUE(w.panel().isVisible());
  ASSERT_EQ(w.desk.panels.stack().size(), 2u);
  EXPECT_EQ(w.desk.panels.stack()[0], &w.panel()) << "just below his panel";
  EXPECT_EQ(w.panel().displayCount, 1) << "drawn at once";

  // The same line again: no new frame.
  const int sets = w.panel().frameSets;
  w.strand.show({300, 500}, {200, 400}, 20, 0.8, 1, PetColor{}, WebStrandView::Kind::strand, *w.creature);
  EXPECT_EQ(w.panel().frameSets, sets);

  w.strand.hide();
  EXPECT_FALSE(w.panel().isVisible());
}

TEST(StrandWindow, ALineThatIsNotANumberIsNotShownAndANegativeDroopCountsZero) {
  StrandWorld w;
  w.strand.show({NAN, 500}, {200, 400}, 0, 1, 1, PetColor{}, WebStrandView::Kind::wad, *w.creature);
  EXPECT_FALSE(w.panel().isVisible());
  // The box of 10 by 10 grows by 28 on each side to 66; a droop of -40 taken as it is would shrink
  // the height to 26.
  w.strand.show({0, 0}, {10, 10}, -40, 1, 1, PetColor{}, WebStrandView::Kind::wad, *w.creature);
  EXPECT_EQ(w.panel().frame(), Rect(-28, -28, 66, 66));
  // An infinite droop must leave the frame finite, the same as the call before left it.
  w.strand.show({0, 0}, {10, 10}, INFINITY, 1, 1, PetColor{}, WebStrandView::Kind::wad, *w.creature);
  EXPECT_EQ(w.panel().frame(), Rect(-28, -28, 66, 66));
}

}  // namespace
}  // namespace mossbit
