// The web line: which corners he can sling to, the shot and its miss, the
// swing and its let-go, losing the line when its window goes or is kept off,
// and what the strand's panel shows of it.

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/look/web_strand_view.h"
#include "flight_world.h"
#include "platform/sim/sim_panels.h"

namespace mossbit {
namespace {

using testing::GroundWorld;
using Kind = geo::Platform::Kind;

// A window top he stands on (x 200...600 at y 400) and a window up and to
// the right whose top-left corner is the anchor (800, 600).
struct SwingWorld : GroundWorld {
  std::uint32_t floorWindow = 0, anchorWindow = 0;
  explicit SwingWorld(std::uint64_t seed = 7) : GroundWorld(seed) {
    floorWindow = ws().addWindow(Rect(200, 0, 400, 400));
    anchorWindow = ws().addWindow(Rect(800, 300, 400, 300));
    begin();
    frames(1);
    standOn(*visible(Kind::window, floorWindow), 560);
  }
  WebAnchor anchor() const { return WebAnchor{anchorWindow, Point{0, 300}, Point{800, 600}}; }
  sim::SimPanel* strandPanel() {
    return pet->web.strandWindow ? &dynamic_cast<sim::SimPanel&>(pet->web.strandWindow->panel()) : nullptr;
  }
};

TEST(WebAnchors, ReachAndHeightLimitsFromTheGroundAndInMidAir) {
  struct Case {
    double ahead, above;
    bool midAir;
    bool found;
  };
  // He slings from (300, 700): the top of the screen is too close for a
  // menu-bar anchor, so only the window's left corner can answer.
  const Case cases[] = {
      {90, 110, false, true},  {89, 110, false, false}, {90, 109, false, false},
      {40, 134.2, true, true}, {40, 133, true, false},   {39, 140, true, false},
  };
  for (const Case& c : cases) {
    GroundWorld w;
    // Wide enough that its right corner lies beyond the reach.
    const auto id = w.ws().addWindow(Rect(300 + c.ahead, 500, 730, 200 + c.above));
    w.begin();
    w.frames(1);
    const auto found = w.p().webAnchors(c.midAir, 300, 700, 1);
    ASSERT_EQ(found.has_value(), c.found) << c.ahead << " ahead, " << c.above << " above";
    if (found) {
      EXPECT_EQ(found->first.windowID, id);
      EXPECT_NEAR(found->first.point.x, 300 + c.ahead, 1e-9);
      EXPECT_NEAR(found->second, std::hypot(c.ahead, c.above), 1e-9);
    }
  }
}

TEST(WebAnchors, TheFloorMustStayClearUnderTheArcAndTheWindowHeStandsOnIsNoAnchor) {
  SwingWorld w;
  auto found = w.p().webAnchors(false, 560, 400, 1);
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->first.windowID == w.anchorWindow || found->first.windowID == 0);
  // Slung leftward, only his own window's corner or the menu bar lie that way.
  for (int i = 0; i < 20; ++i) {
    found = w.p().webAnchors(false, 560, 400, -1);
    if (found) {
      EXPECT_NE(found->first.windowID, w.floorWindow);
    }
  }
  // From low down, the arc to a low corner would scrape the floor.
  GroundWorld low;
  low.ws().addWindow(Rect(500, 0, 300, 200));
  low.begin();
  low.frames(1);
  low.desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 400), Rect(0, 0, 1440, 375), "S", 1}});
  low.frames(1);
  EXPECT_FALSE(low.p().webAnchors(false, 300, 40, 1)) << "rope reaches below the floor clearance";
}

TEST(WebSwing, AimThwipSwingAndLetGoOnTheFarSideThenLandWithTheRemnantFading) {
  SwingWorld w;
  w.desk.random.script({0.5, 0.5});  // the shot holds; release at 0.675 of the widest angle
  w.p().shootWeb(w.anchor(), false);
  EXPECT_TRUE(w.desk.log.contains("taking aim at window " + std::to_string(w.anchorWindow) + " (800, 600), rope "));
  EXPECT_FALSE(w.desk.log.contains("going to miss"));
  EXPECT_EQ(w.p().state, State::swinging);
  EXPECT_EQ(w.p().facing, 1);

  bool sawTaut = false, sawStrand = false;
  int frames = 0;
  while (w.p().state == State::swinging && frames++ < 600) {
    w.frames(1);
    if (w.p().web.swingPhase == SwingPhase::swinging && w.p().web.webAnchor) {
      const Point hand{w.p().x, w.p().y + 0.55 * testing::flight::kU};
      EXPECT_LE((hand - w.p().web.webAnchor->point).length(), w.p().web.ropeLength + 1e-6) << "the rope holds him";
      sawTaut = true;
    }
    if (w.strandPanel() && w.strandPanel()->isVisible()) sawStrand = true;
  }
  EXPECT_TRUE(w.desk.log.contains("thwip"));
  EXPECT_TRUE(sawTaut);
  EXPECT_TRUE(sawStrand) << "the line is shown while he swings";
  ASSERT_EQ(w.p().state, State::airborne);
  EXPECT_TRUE(w.desk.log.contains("let go vx="));
  EXPECT_TRUE(w.desk.log.contains("(swing 1)"));
  EXPECT_GT(w.p().x, 800) << "let go on the far side of the anchor";
  EXPECT_TRUE(w.p().web.swung);
  EXPECT_EQ(w.p().flight.fallCause, FallCause::planned);
  EXPECT_GT(w.p().web.strandFade, 0) << "the remnant hangs from the old anchor";
  EXPECT_EQ(*w.p().web.strandAnchor, (Point{800, 600}));

  for (int i = 0; i < 600 && w.p().state == State::airborne; ++i) w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("down off the web after 1 swing"));
  EXPECT_FALSE(w.desk.log.contains("1 swings"));
  EXPECT_FALSE(w.p().web.swung);
  EXPECT_EQ(w.p().web.strandFade, 0) << "faded within 0.8 s";
  EXPECT_FALSE(w.strandPanel()->isVisible());
}

TEST(WebSwing, AMissedShotFallsShortReelsBackAndLeavesHimIdleOnHisWindow) {
  SwingWorld w;
  w.desk.random.script({0.05, 0.5, 0.5});  // below 0.12: it misses
  w.p().shootWeb(w.anchor(), false);
  EXPECT_TRUE(w.desk.log.contains(", this one's going to miss"));
  const double y0 = w.p().y;
  w.frames(36);  // 0.6 s: aimed (0.4) and shot (0.14)
  EXPECT_TRUE(w.desk.log.contains("the web fell short"));
  EXPECT_EQ(w.p().web.swingPhase, SwingPhase::missed);
  // The short line reaches 82% of the way and sags by a quarter of its length.
  ASSERT_TRUE(w.strandPanel());
  const WebStrandView& v = w.p().web.strandWindow->view();
  const Point hand = w.p().webHandPoint();
  const double full = (w.anchor().point - hand).length();
  EXPECT_NEAR((v.anchor - v.end).length(), 0.82 * full, 1.0);
  EXPECT_NEAR(v.droop, 0.25 * 0.82 * full, 1.0);
  w.frames(72);
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_FALSE(w.p().web.webAnchor);
  EXPECT_EQ(w.p().y, y0) << "never left his window";
  EXPECT_EQ(w.p().look.moodOverride, PetView::Mood::worried);
  w.frames(1);
  EXPECT_FALSE(w.strandPanel()->isVisible());
}

TEST(WebSwing, LosingTheLineWhenItsWindowClosesOrIsKeptOff) {
  for (const bool close : {true, false}) {
    SwingWorld w;
    w.desk.random.script({0.5, 0.5});
    w.p().shootWeb(w.anchor(), false);
    for (int i = 0; i < 60 && w.p().web.swingPhase != SwingPhase::swinging; ++i) w.frames(1);
    ASSERT_EQ(w.p().web.swingPhase, SwingPhase::swinging);
    ASSERT_EQ(w.p().state, State::swinging);
    if (close) {
      w.ws().removeWindow(w.anchorWindow);
    } else {
      w.p().keepOff.keepOffOnce.insert(w.anchorWindow);
      w.p().keepOff.keepOffIDs.insert(w.anchorWindow);
    }
    w.frames(1);
    EXPECT_EQ(w.p().state, State::airborne);
    EXPECT_TRUE(w.desk.log.contains(close ? "the web's window closed" : "the web's window is kept off: let go"));
    EXPECT_TRUE(w.desk.log.contains("web gone vx="));
    EXPECT_EQ(w.p().ground.grudge, close) << "a grudge against the window that went";
    EXPECT_EQ(w.p().flight.fallCause, FallCause::lost);
    EXPECT_TRUE(w.p().flight.chuteAllowed);
  }
}

TEST(WebSwing, TheLineFollowsAWindowThatMovesWhileHeSwings) {
  SwingWorld w;
  w.desk.random.script({0.5, 0.5});  // the shot holds; release at 0.675 of the widest angle
  w.p().shootWeb(w.anchor(), false);
  w.frames(40);  // aimed, shot, and a few frames on the rope, still short of the anchor
  ASSERT_EQ(w.p().state, State::swinging);
  ASSERT_EQ(w.p().web.swingPhase, SwingPhase::swinging);
  ASSERT_LT(w.p().x, 800);
  w.ws().moveWindow(w.anchorWindow, Rect(830, 310, 400, 300));
  w.frames(1);
  ASSERT_TRUE(w.p().web.webAnchor) << "still on the line";
  EXPECT_EQ(w.p().web.webAnchor->point, (Point{830, 610}));
  const Point hand{w.p().x, w.p().y + 0.55 * testing::flight::kU};
  EXPECT_LE((hand - w.p().web.webAnchor->point).length(), w.p().web.ropeLength + 1e-6) << "the rope holds him there";
}

// He flies up past a window whose left corner is the only anchor ahead of
// him in reach (its right corner lies at the screen's edge, and the top of
// the screen is too close for a menu-bar anchor).
struct ChainWorld : GroundWorld {
  std::uint32_t ahead = 0;
  ChainWorld() {
    desk.defaults->set("trait_webs", 0.3);  // two lines an outing at most
    ahead = ws().addWindow(Rect(700, 500, 730, 300));
    begin();
    frames(1);
    pet->ground.standing.reset();
    pet->x = 600;
    pet->y = 660;
    pet->vx = 200;
    pet->vy = 50;
    pet->facing = 1;
    pet->state = State::airborne;
    pet->flight.airTime = 0.3;
    pet->web.swung = true;  // off a first line
    pet->web.swingsThisOuting = 1;
  }
};

TEST(WebSwing, InMidAirHeSlingsASecondLineAndLandsWithADance) {
  ChainWorld w;
  w.desk.random.script({0.0, 0.5});  // the chance of a second line; the pick
  w.p().updateAirborne(1.0 / 60);
  EXPECT_TRUE(w.desk.log.contains("thwip, mid-air: window " + std::to_string(w.ahead) + " at (700, 800), rope "));
  EXPECT_FALSE(w.desk.log.contains("taking aim"));
  EXPECT_EQ(w.p().state, State::swinging);
  EXPECT_EQ(w.p().web.swingPhase, SwingPhase::swinging) << "no aiming in mid-air";
  EXPECT_EQ(w.p().web.strandProgress, 1);
  EXPECT_FALSE(w.p().web.swingMissed);
  EXPECT_EQ(w.p().depth.kind, Depth::Kind::front);
  EXPECT_GT(w.p().vx, 150) << "he keeps his flight's speed";

  for (int i = 0; i < 600 && w.p().state == State::swinging; ++i) w.frames(1);
  ASSERT_EQ(w.p().state, State::airborne);
  EXPECT_TRUE(w.desk.log.contains("(swing 2)"));
  for (int i = 0; i < 600 && w.p().state == State::airborne; ++i) w.frames(1);
  EXPECT_EQ(w.desk.log.count("thwip, mid-air"), 1u) << "no third line at webs 0.3";
  EXPECT_TRUE(w.desk.log.contains("down off the web after 2 swings"));
  EXPECT_TRUE(w.desk.log.contains("dance bounce for 1.2s"));
  EXPECT_EQ(w.p().look.moodOverride, PetView::Mood::excited);
  EXPECT_EQ(w.p().web.swingsThisOuting, 0);
  EXPECT_FALSE(w.p().web.swung);
}

TEST(WebSwing, WhenTheCornerIsGoneByTheTimeHeGetsThereHeLetsItBe) {
  // His window's top is too near the top of the screen for a menu-bar
  // anchor: the corner up to the right is the only one.
  GroundWorld w;
  w.desk.defaults->set("trait_webs", 1.0);
  const auto floor = w.ws().addWindow(Rect(200, 0, 400, 700));
  const auto corner = w.ws().addWindow(Rect(800, 700, 400, 130));
  w.begin();
  w.frames(1);
  w.standOn(*w.visible(Kind::window, floor), 300);
  w.p().ground.nextDecisionIn = 1e9;
  ASSERT_TRUE(w.p().startActivity(Activity::swing, *w.p().ground.standing));
  EXPECT_TRUE(w.desk.log.contains("off to the right end to sling a web"));
  w.ws().removeWindow(corner);
  for (int i = 0; i < 600 && !w.desk.log.contains("the corner's gone, never mind"); ++i) w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("the corner's gone, never mind"));
  EXPECT_FALSE(w.desk.log.contains("taking aim"));
  EXPECT_EQ(w.p().state, State::idle);
  EXPECT_NEAR(w.p().ground.nextDecisionIn, 1, 1e-9);
  EXPECT_FALSE(w.p().web.pendingSwing);
  EXPECT_NEAR(w.p().x, 600 - 0.495 * testing::flight::kU, 1e-9) << "at the end he walked to";
}

TEST(WebSwing, TheSwingActivityWalksToTheOpenEndAndSlings) {
  SwingWorld w;
  w.desk.defaults->set("trait_webs", 1.0);
  w.p().x = 300;
  ASSERT_TRUE(w.p().startActivity(Activity::swing, *w.p().ground.standing));
  EXPECT_TRUE(w.desk.log.contains("end to sling a web"));
  for (int i = 0; i < 600 && !w.desk.log.contains("taking aim at"); ++i) w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("taking aim at"));
  EXPECT_FALSE(w.p().web.swingEdgeX);
}

TEST(WebStrand, SlackFromTautToLooseAndARopeOfAPointOrLessHasNone) {
  struct Case {
    double ropeOverDistance;  // the rope's length against the hand's distance from the anchor
    double ropeLength;        // when set, the rope's length itself
    double slack;
  };
  const Case cases[] = {
      {1.0, -1, 0},
      {0.9, -1, 0},  // stretched: taut
      {1.1, -1, 6 * 0.1 / 1.1},
      {2.0, -1, 1},
      {0, 1, 0},
      {0, 0.5, 0},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    SwingWorld w;
    PetController& p = w.p();
    p.state = State::swinging;
    p.web.webAnchor = w.anchor();
    p.web.swingPhase = SwingPhase::swinging;
    p.web.strandProgress = 1;
    const Point hand = p.webHandPoint();
    const double distance = (w.anchor().point - hand).length();
    p.web.ropeLength = c.ropeLength >= 0 ? c.ropeLength : c.ropeOverDistance * distance;
    p.syncStrandWindow();
    ASSERT_TRUE(w.strandPanel());
    const WebStrandView& v = p.web.strandWindow->view();
    EXPECT_TRUE(std::isfinite(v.droop));
    EXPECT_NEAR(v.droop, c.slack * distance * 0.25, 1e-6) << "rope " << p.web.ropeLength;
    EXPECT_TRUE(isFinite(w.strandPanel()->frame()));
    EXPECT_EQ(w.strandPanel()->frame(), WebStrandWindow::frameFor(w.anchor().point, hand, v.droop));
  }
}

TEST(WebStrand, AStrandThatHoldsStillIsNotPaintedAgain) {
  SwingWorld w;
  PetController& p = w.p();
  p.state = State::swinging;
  p.web.webAnchor = w.anchor();
  p.web.swingPhase = SwingPhase::missed;
  p.web.strandProgress = 1;
  p.syncStrandWindow();
  const int painted = w.strandPanel()->displayCount;
  p.syncStrandWindow();
  EXPECT_EQ(w.strandPanel()->displayCount, painted);
  p.web.strandProgress = 0.5;
  p.syncStrandWindow();
  EXPECT_EQ(w.strandPanel()->displayCount, painted + 1);
}

}  // namespace
}  // namespace mossbit
