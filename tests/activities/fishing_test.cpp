// Fishing off the open end of a window's top: where he may fish from, a whole
// outing from the walk to the seat to "done fishing" with a catch, the
// catch thrown away, an outing cut short, and the scene's panel above his.

#include <gtest/gtest.h>

#include <cmath>

#include "activities/activity_table.h"
#include "creature/ground_world.h"
#include "drawing/look/fishing_view.h"
#include "platform/sim/sim_panels.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
constexpr double kU = 44;  // medium

struct FishingWorld : GroundWorld {
  std::uint32_t id = 0;
  explicit FishingWorld(Rect window = Rect(300, 300, 400, 200), std::uint64_t seed = 7) : GroundWorld(seed) {
    desk.defaults->set("trait_fishing", 1.0);
    id = ws().addWindow(window);
    begin();
    census();
  }
  geo::Platform top() { return *visible(Kind::window, id); }
  // Runs frames until `done` holds or `seconds` have passed; true when it held.
  template <class F>
  bool until(F done, double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  sim::SimPanel* scenePanel() {
    if (!pet->fishing.fishingWindow) return nullptr;
    return dynamic_cast<sim::SimPanel*>(&pet->fishing.fishingWindow->panel());
  }
};

TEST(FishingSpot, AnOpenEndWithADropBelowAndRoomForTheScene) {
  {
    FishingWorld w;
    const auto top = w.top();
    for (int i = 0; i < 40; ++i) {
      const auto spot = w.p().fishingSpot(top);
      ASSERT_TRUE(spot);
      // He sits 0.75 unit in from the end and the bobber lands 30 to 70 out.
      const double endX = spot->dir < 0 ? 300 : 700;
      EXPECT_NEAR(spot->x, endX - spot->dir * 0.75 * kU, 1e-9);
      const double out = (spot->bobber.x - endX) * spot->dir;
      EXPECT_GE(out, 30);
      EXPECT_LE(out, 70);
      EXPECT_GE(500 - spot->bobber.y, 110);
      EXPECT_LE(500 - spot->bobber.y, 220);
    }
  }
  struct Case {
    const char* what;
    Rect window;
    bool spot;
  };
  const Case cases[] = {
      {"exactly 2.4 units wide", Rect(600, 300, 2.4 * kU, 200), false},
      {"a little wider", Rect(600, 300, 2.4 * kU + 1, 200), true},
      // The water must stay 30 above the floor and 60 below the top.
      {"the floor only 89 below the top", Rect(600, 0, 300, 89), false},
      {"the floor 91 below the top", Rect(600, 0, 300, 91), true},
      // A bobber within 12 points of the screens' outer edge is not used.
      {"both ends against the screen's sides", Rect(-50, 300, 1540, 200), false},
  };
  for (const Case& c : cases) {
    FishingWorld w(c.window);
    EXPECT_EQ(static_cast<bool>(w.p().fishingSpot(w.top())), c.spot) << c.what;
  }
}

TEST(FishingSpot, AWindowInFrontOrAKeptOffWindowAcrossTheSceneRulesAnEndOut) {
  FishingWorld w;
  // In front, across the drop off the left end.
  w.ws().addWindow(Rect(150, 250, 120, 300));
  w.census();
  for (int i = 0; i < 20; ++i) {
    const auto spot = w.p().fishingSpot(w.top());
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->dir, 1) << "only the right end is clear";
  }
  // Behind his window but kept off, across the right end's drop.
  const auto kept = w.ws().addWindowBehind(Rect(710, 150, 150, 300));
  w.census();
  w.p().keepOff.keepOffIDs.insert(kept);
  EXPECT_FALSE(w.p().fishingSpot(w.top()));
  // A window top is the only place: not the ground.
  EXPECT_FALSE(w.p().fishingSpot(*w.visible(Kind::ground)));
}

TEST(Fishing, AWholeOutingWithACatch) {
  FishingWorld w;
  const auto top = w.top();
  w.standOn(top, 500);
  const auto weights = w.p().activityWeights(top);
  const auto fish = std::find_if(weights.begin(), weights.end(), [](const auto& e) { return e.first == Activity::fish; });
  ASSERT_NE(fish, weights.end());
  EXPECT_GT(fish->second, 0) << "fishing is drawn where a spot exists";

  ASSERT_TRUE(w.p().startActivity(Activity::fish, top));
  ASSERT_TRUE(w.p().fishing.fishingPlan);
  const FishingPlan plan = *w.p().fishing.fishingPlan;
  EXPECT_TRUE(w.desk.log.contains(plan.dir > 0 ? "going fishing off the right end" : "going fishing off the left end"));

  // He walks to the seat, sits, casts.
  ASSERT_TRUE(w.until([&] { return w.p().fishing.fishing.has_value(); }, 10));
  EXPECT_EQ(w.p().state, State::sitting);
  EXPECT_NEAR(w.p().x, plan.x, 2);
  EXPECT_EQ(w.p().facing, plan.dir);
  EXPECT_FALSE(w.p().fishing.fishingPlan);
  EXPECT_TRUE(w.desk.log.contains("fishing: 1 cast") || w.desk.log.contains("fishing: 2 casts"));
  w.p().fishing.fishing->castsLeft = 1;  // one cast is all this test waits for

  // The scene's panel stands just above his.
  w.frames(1);
  sim::SimPanel* scene = w.scenePanel();
  ASSERT_NE(scene, nullptr);
  ASSERT_TRUE(scene->isVisible());
  const auto& stack = w.desk.panels.stack();
  const auto mine = std::find(stack.begin(), stack.end(), static_cast<sim::SimPanel*>(w.p().panel.get()));
  const auto its = std::find(stack.begin(), stack.end(), scene);
  ASSERT_NE(mine, stack.end());
  EXPECT_EQ(its, mine + 1);

  // The line flies out and settles on the bobber.
  ASSERT_TRUE(w.until([&] { return w.p().fishing.fishing->phase == FishPhase::waiting; }, 2));
  const Point bobber = w.p().fishing.fishing->bobber;
  EXPECT_NEAR(w.p().fishing.fishing->lineEnd.x, bobber.x, 1e-6);
  EXPECT_NEAR(w.p().fishing.fishing->lineEnd.y, bobber.y, 1.5 + 1e-6);
  const auto& view = w.p().fishing.fishingWindow->view();
  ASSERT_TRUE(view.scene);
  EXPECT_TRUE(view.scene->floats);
  EXPECT_TRUE(view.scene->ripples);
  EXPECT_EQ(view.scene->slack, 0.35);

  // Nibbles, then a bite, and a strike that hooks a fish.
  ASSERT_TRUE(w.until([&] { return w.p().fishing.fishing->phase == FishPhase::bite; }, 30));
  EXPECT_TRUE(w.desk.log.contains("a bite"));
  w.p().fishing.fishing->reactIn = 0;
  w.desk.random.script({0.1, 0.1});  // hooked (< 0.7), and a fish (< 0.72)
  w.frames(1);
  ASSERT_EQ(w.p().fishing.fishing->phase, FishPhase::reeling);
  EXPECT_EQ(w.p().fishing.fishing->catchKind, FishCatch::fish);

  ASSERT_TRUE(w.until([&] { return w.p().fishing.fishing->phase == FishPhase::showing; }, 2));
  EXPECT_TRUE(w.desk.log.contains("caught: fish"));
  EXPECT_EQ(w.p().look.bubbleText, "!");
  w.frames(1);
  ASSERT_TRUE(view.scene);
  EXPECT_FALSE(view.scene->floats);
  EXPECT_EQ(view.scene->hooked, FishCatch::fish);

  // Shown off, thrown away: the fish flops forward and falls, fading.
  ASSERT_TRUE(w.until([&] { return w.p().fishing.fishing->phase == FishPhase::packing; }, 3));
  ASSERT_TRUE(w.p().fishing.fishing->dropped);
  EXPECT_EQ(w.p().fishing.fishing->dropped->vx, plan.dir * 20);
  const Point thrown = w.p().fishing.fishing->dropped->point;
  w.frames(30);
  ASSERT_TRUE(w.p().fishing.fishing);
  ASSERT_TRUE(view.scene->dropped);
  EXPECT_LT(view.scene->dropped->alpha, 1);
  EXPECT_LT(view.scene->dropped->point.y, thrown.y - 100) << "it falls";
  EXPECT_NEAR((view.scene->dropped->point.x - thrown.x) * plan.dir, 10, 1) << "flopping forward at 20";

  // Packed up: done, the panel goes, and he sits on a little.
  ASSERT_TRUE(w.until([&] { return !w.p().fishing.fishing; }, 2));
  EXPECT_TRUE(w.desk.log.contains("done fishing"));
  EXPECT_EQ(w.p().state, State::sitting);
  EXPECT_GE(w.p().ground.sitTimeLeft, 2 - 1.0 / 60);
  EXPECT_LE(w.p().ground.sitTimeLeft, 6);
  w.frames(1);
  EXPECT_FALSE(scene->isVisible());
  ASSERT_TRUE(w.until([&] { return w.p().state != State::sitting; }, 7));
  EXPECT_TRUE(w.desk.log.contains("stand up"));
}

TEST(Fishing, TheBoutStepByStep) {
  FishingWorld w;
  w.standOn(w.top(), 650);
  PetController& p = w.p();
  p.state = State::sitting;
  const double dt = 1.0 / 60;
  struct Case {
    const char* what;
    double strike, kind;  // the two draws at the strike
    FishCatch caught;
    const char* line;
  };
  const Case cases[] = {
      {"a missed strike reels in an empty line", 0.9, 0.0, FishCatch::nothing, "caught: nothing"},
      {"a boot", 0.1, 0.9, FishCatch::boot, "caught: boot"},
  };
  for (const Case& c : cases) {
    w.desk.log.clear();
    w.desk.random.script({0.9, 0.5, 0.0});  // one cast; wait; no nibbles
    p.cast(1, Point{760, 340});
    Fishing& f = *p.fishing.fishing;
    EXPECT_EQ(f.castsLeft, 1);
    EXPECT_EQ(f.nibbles, 0);
    f.waitLeft = 0.01;
    for (int i = 0; i < 200 && f.phase != FishPhase::bite; ++i) p.updateFishing(dt);
    ASSERT_EQ(f.phase, FishPhase::bite) << c.what << ": with nibbles 0 the first wait ends in a bite";
    f.reactIn = 0;
    w.desk.random.script({c.strike, c.kind});
    p.updateFishing(dt);
    ASSERT_EQ(f.catchKind, c.caught) << c.what;
    for (int i = 0; i < 200 && f.phase != FishPhase::showing; ++i) p.updateFishing(dt);
    EXPECT_TRUE(w.desk.log.contains(c.line)) << c.what;
    f.castsLeft = 2;  // a second cast follows, so the bout outlives the throw
    for (int i = 0; i < 200 && f.phase == FishPhase::showing; ++i) p.updateFishing(dt);
    EXPECT_EQ(f.phase, FishPhase::casting);
    if (c.caught == FishCatch::boot) {
      EXPECT_EQ(p.look.bubbleText, "Hmph.");
      ASSERT_TRUE(f.dropped);
      EXPECT_EQ(f.dropped->vx, 170);
      const Fishing::Dropped from = *f.dropped;
      p.updateFishing(0.1);
      EXPECT_NEAR(f.dropped->spin - from.spin, 0.3, 1e-9) << "spinning at 3 a second";
      EXPECT_NEAR(f.dropped->point.x - from.point.x, 17, 1e-9);
      EXPECT_GT(f.dropped->point.y, from.point.y) << "thrown upward first";
      double age = f.dropped->age;
      while (p.fishing.fishing && f.dropped && age < 2) {
        p.updateFishing(dt);
        age += dt;
      }
      ASSERT_TRUE(p.fishing.fishing);
      EXPECT_FALSE(f.dropped);
      EXPECT_NEAR(age, 1.3, dt + 1e-9) << "gone after 1.3 s";
    } else {
      EXPECT_FALSE(f.dropped) << "nothing to throw";
    }
    p.stopFishing(true);
  }
}

TEST(Fishing, ArrivingAwayFromTheSeatOrBeingPickedUpEndsIt) {
  FishingWorld w;
  PetController& p = w.p();
  w.standOn(w.top(), 650);
  // A new decision forgets a plan of an earlier one.
  p.fishing.fishingPlan = FishingPlan{12345, 1, Point{760, 340}};
  p.decideNextActivity(w.top());
  EXPECT_FALSE(p.fishing.fishingPlan && p.fishing.fishingPlan->x == 12345);
  w.standOn(w.top(), 650);
  p.fishing.fishingPlan = FishingPlan{600, 1, Point{760, 340}};
  p.sitDown();
  EXPECT_EQ(p.state, State::sitting);
  EXPECT_FALSE(p.fishing.fishing) << "50 points off the seat he only sits";
  EXPECT_FALSE(p.fishing.fishingPlan);

  p.fishing.fishingPlan = FishingPlan{651.5, 1, Point{760, 340}};
  p.sitDown();
  ASSERT_TRUE(p.fishing.fishing);
  w.frames(5);
  ASSERT_TRUE(w.scenePanel() && w.scenePanel()->isVisible());
  p.state = State::dragged;
  w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("fishing interrupted"));
  EXPECT_FALSE(p.fishing.fishing);
  EXPECT_FALSE(w.scenePanel()->isVisible());
}

TEST(Fishing, HisRodGoesWhenHisPanelDoes) {
  FishingWorld w;
  PetController& p = w.p();
  w.standOn(w.top(), 650);
  p.state = State::sitting;
  p.cast(1, Point{760, 340});
  w.frames(2);
  ASSERT_TRUE(w.scenePanel() && w.scenePanel()->isVisible());
  w.desk.defaults->set("enabled", false);
  p.applySettings();
  EXPECT_FALSE(p.panel->isVisible());
  EXPECT_FALSE(w.scenePanel()->isVisible()) << "switched off, no rod hangs in the air";
}

TEST(FishingScenePanel, RepaintedOnlyWhenTheDrawingChanges) {
  sim::SimDesktop desk;
  std::unique_ptr<Panel> creature = desk.panels.create(std::make_shared<PetView>(), Rect(0, 0, 240, 142));
  creature->orderFront();
  FishingWindow window(desk.panels);
  auto& panel = dynamic_cast<sim::SimPanel&>(window.panel());
  EXPECT_TRUE(panel.ignoresMouse());
  FishingScene s;
  s.rodBase = {100, 100};
  s.rodTip = {140, 130};
  s.lineEnd = {170, 40};
  s.floats = true;
  // A window meeting the frame becomes a hole in view coordinates; one
  // that does not is dropped.
  window.show(s, {Rect(60, 0, 50, 50), Rect(900, 900, 10, 10)}, *creature);
  EXPECT_EQ(panel.frame(), Rect(100 - 34, 40 - 54, 70 + 68, 90 + 88));
  EXPECT_EQ(window.view().origin, (Point{66, -14}));
  ASSERT_EQ(window.view().holes.size(), 1u);
  EXPECT_EQ(window.view().holes[0], Rect(-6, 14, 50, 50));
  ASSERT_TRUE(panel.isVisible());
  EXPECT_EQ(desk.panels.stack().back(), &panel) << "just above his panel";
  const int painted = panel.displayCount, sets = panel.frameSets;
  EXPECT_EQ(painted, 1);

  window.show(s, {Rect(60, 0, 50, 50)}, *creature);
  EXPECT_EQ(panel.displayCount, painted) << "the same drawing is not painted again";
  EXPECT_EQ(panel.frameSets, sets);
  s.ripples = 0.5;
  window.show(s, {Rect(60, 0, 50, 50)}, *creature);
  EXPECT_EQ(panel.displayCount, painted + 1);

  // A scene whose points coincide still gets 68 x 88 points; a dropped
  // catch's point stretches the frame like the others.
  s.rodBase = s.rodTip = s.lineEnd = {10.5, 10.5};
  EXPECT_EQ(FishingWindow::frameFor(s), Rect(-24, -44, 68, 88));
  s.dropped = FishingScene::Dropped{{110.5, 10.5}, FishCatch::boot, 0, 0};
  EXPECT_EQ(FishingWindow::frameFor(s).width(), 168);
  s.lineEnd.x = NAN;
  window.show(s, {}, *creature);
  EXPECT_FALSE(panel.isVisible()) << "a scene that is not a number is not shown";
}

}  // namespace
}  // namespace mossbit::testing
