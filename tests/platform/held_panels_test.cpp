// Panels held while nobody can see them: the window system hears of no move
// and no drawing until they are released, and then once.

#include <gtest/gtest.h>

#include "platform/held_panels.h"
#include "platform/sim/sim_panels.h"

using namespace mossbit;

namespace {

struct Plain : PanelContent {
  PanelKind kind() const override { return PanelKind::creature; }
};

struct HeldWorld {
  sim::SimPanels beneath;
  HeldPanels panels{beneath};
  std::unique_ptr<Panel> make(const Rect& frame) {
    auto p = panels.create(std::make_shared<Plain>(), frame);
    p->orderFront();
    return p;
  }
  static sim::SimPanel& inner(Panel& p) { return static_cast<sim::SimPanel&>(static_cast<HeldPanel&>(p).inner()); }
};

TEST(HeldPanels, HeldMovesAndDrawingsWaitAndGoOutOnceWhenReleased) {
  HeldWorld w;
  auto p = w.make(Rect(0, 0, 40, 50));
  sim::SimPanel& s = HeldWorld::inner(*p);
  p->display();
  const int sets = s.frameSets, displays = s.displayCount, marks = s.needsDisplayCount;

  w.panels.holdDrawing(true);
  for (int i = 1; i <= 30; ++i) {
    p->setFrame(Rect(10.0 * i, 5, 40, 50));
    p->setNeedsDisplay();
    p->display();
  }
  // The logic sees where it put the panel; the window system saw nothing.
  EXPECT_EQ(p->frame(), Rect(300, 5, 40, 50));
  EXPECT_EQ(p->drawnFrame(), Rect(300, 5, 40, 50));
  EXPECT_EQ(s.frame(), Rect(0, 0, 40, 50));
  EXPECT_EQ(s.frameSets, sets);
  EXPECT_EQ(s.displayCount, displays);
  EXPECT_EQ(s.needsDisplayCount, marks);

  w.panels.holdDrawing(false);
  EXPECT_EQ(s.frame(), Rect(300, 5, 40, 50));
  EXPECT_EQ(s.frameSets, sets + 1);
  EXPECT_EQ(s.needsDisplayCount, marks + 1);
  // Released, everything passes at once again.
  p->setFrame(Rect(1, 2, 40, 50));
  p->display();
  EXPECT_EQ(s.frame(), Rect(1, 2, 40, 50));
  EXPECT_EQ(s.displayCount, displays + 1);
}

TEST(HeldPanels, WhatIsRareOrNeededAtOncePassesWhileHeld) {
  HeldWorld w;
  auto back = w.make(Rect(0, 0, 10, 10));
  auto front = w.make(Rect(0, 0, 10, 10));
  w.panels.holdDrawing(true);
  // A new size is a new drawing: the panel beneath rounds and keeps it.
  front->setFrame(Rect(5, 5, 20, 30));
  EXPECT_EQ(HeldWorld::inner(*front).frame(), Rect(5, 5, 20, 30));
  // Order, visibility and alpha reach the panels beneath by their own.
  back->orderAbove(*front);
  ASSERT_EQ(w.beneath.stack().size(), 2u);
  EXPECT_EQ(w.beneath.stack().back(), &HeldWorld::inner(*back));
  back->orderOut();
  EXPECT_FALSE(HeldWorld::inner(*back).isVisible());
  front->setAlpha(0.5);
  EXPECT_DOUBLE_EQ(HeldWorld::inner(*front).alpha(), 0.5);

  // Nothing waiting: a release passes nothing on.
  const int marks = HeldWorld::inner(*front).needsDisplayCount, sets = HeldWorld::inner(*front).frameSets;
  w.panels.holdDrawing(false);
  EXPECT_EQ(HeldWorld::inner(*front).needsDisplayCount, marks);
  EXPECT_EQ(HeldWorld::inner(*front).frameSets, sets);
}

TEST(HeldPanels, APanelGoneWhileHeldIsForgotten) {
  HeldWorld w;
  auto kept = w.make(Rect(0, 0, 10, 10));
  auto gone = w.make(Rect(0, 0, 10, 10));
  w.panels.holdDrawing(true);
  gone->setFrame(Rect(50, 0, 10, 10));
  kept->setFrame(Rect(60, 0, 10, 10));
  gone.reset();
  w.panels.holdDrawing(false);
  EXPECT_EQ(HeldWorld::inner(*kept).frame(), Rect(60, 0, 10, 10));
  EXPECT_EQ(w.beneath.all().size(), 1u);
}

}  // namespace
