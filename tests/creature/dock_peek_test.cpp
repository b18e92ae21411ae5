// Peeking over the Dock from behind it: the phases and their timing, the
// shifty eyes, ducking from the pointer, the end of the peek and an arrival
// it finishes; and the Dock hiding him on his panel.

#include <gtest/gtest.h>

#include "drawing/look/pet_view.h"
#include "flight_world.h"

namespace mossbit::testing {
namespace {

using flight::kU;

constexpr double kDockTop = 60;
// His feet at the top of a peek: the Dock's top plus 10, less the peek depth.
constexpr double kPeekTop = kDockTop + 10 - 0.53 * kU;

struct PeekWorld : DockWorld {
  PeekWorld() : DockWorld(true) {
    standOn(ground(), 700);
    desk.pointer.moveTo({100, 800});  // far away
    // A pointer put near his face at once would also be a jab at him.
    pet->hover.startleCooldown = 1e9;
  }
  // Starts a peek whose hold lasts `hold` seconds (a draw in [2.5, 5]).
  void peek(double hold) {
    desk.random.script({(hold - 2.5) / 2.5});
    pet->startDockPeek(Rect(400, 0, 640, kDockTop));
  }
  DockPeekPhase phase() const { return pet->dockPeek.dockPeekPhase; }
  // Frames while the phase stays; the seconds it lasted from now.
  double through(DockPeekPhase p) {
    int n = 0;
    while (phase() == p && pet->state == State::dockPeeking && n < 60 * 10) {
      frames(1);
      ++n;
    }
    return n / 60.0;
  }
};

TEST(DockPeek, HandsRiseHoldAndSinkThenHeWalksOnBehindTheDock) {
  PeekWorld w;
  w.peek(3);
  EXPECT_TRUE(w.desk.log.contains("peek over the Dock"));
  EXPECT_EQ(w.p().state, State::dockPeeking);
  EXPECT_FALSE(w.p().dockPeek.dockPeekX);

  EXPECT_NEAR(w.through(DockPeekPhase::hands), 0.6, 1.5 / 60);
  EXPECT_EQ(w.p().y, 0) << "hands come up while he stays down";
  EXPECT_EQ(w.p().dockPeek.dockHands, 1);
  EXPECT_NEAR(w.through(DockPeekPhase::rise), 1.4, 1.5 / 60);
  EXPECT_NEAR(w.p().y, kPeekTop, 1.1);
  EXPECT_NEAR(w.through(DockPeekPhase::hold), 3, 1.5 / 60);
  EXPECT_NEAR(w.through(DockPeekPhase::sink), 0.9, 1.5 / 60);

  EXPECT_EQ(w.p().state, State::walking);
  EXPECT_EQ(w.p().y, 0);
  EXPECT_EQ(w.p().dockPeek.dockHands, 0);
  EXPECT_NEAR(w.p().ground.walkTimeLeft, 5, 1.5 / 60);
  EXPECT_FALSE(w.desk.log.contains("caught peeking"));
}

TEST(DockPeek, HisEyesFlickLeftOnTheFirstHoldFrameAndThenBackAndForth) {
  PeekWorld w;
  w.peek(5);
  EXPECT_EQ(w.p().look.eyeTarget, (Point{1, 0.1}));
  w.through(DockPeekPhase::hands);
  w.through(DockPeekPhase::rise);
  w.desk.random.script({0.0, 0.5});  // the next flick in 0.3 s; the eyes' height
  w.frames(1);
  ASSERT_EQ(w.phase(), DockPeekPhase::hold);
  EXPECT_EQ(w.p().look.eyeTarget.x, -1);
  EXPECT_NEAR(w.p().look.eyeTarget.y, 0.1, 1e-9);
  w.frames(19);  // the next flick, 0.3 s on
  EXPECT_EQ(w.p().look.eyeTarget.x, 1);
}

TEST(DockPeek, OnlyAPointerNearHisFaceWhileHeHoldsMakesHimDuck) {
  struct Case {
    const char* what;
    Point pointer;       // relative to his feet at the top of the peek
    DockPeekPhase from;  // the phase from which the pointer rests there
    bool ducks;
  };
  const Case cases[] = {
      {"resting on his face as he holds", {0, 0.5 * kU}, DockPeekPhase::hold, true},
      {"just inside the catch distance", {2.5 * kU - 1, 0.5 * kU}, DockPeekPhase::hold, true},
      {"at the catch distance", {2.5 * kU + 1, 0.5 * kU}, DockPeekPhase::hold, false},
      {"near while his hands come up", {0, 0.5 * kU}, DockPeekPhase::hands, false},
      {"near while he rises", {0, 0.5 * kU}, DockPeekPhase::rise, false},
  };
  for (const Case& c : cases) {
    PeekWorld w;
    w.peek(2.5);
    w.desk.pointer.moveTo(Point{700, kPeekTop} + c.pointer);
    // Until the pointer moves away again: it leaves when his hold begins,
    // unless it is the hold it came for.
    for (int i = 0; i < 60 * 3 && w.phase() != DockPeekPhase::hold; ++i) w.frames(1);
    if (c.from != DockPeekPhase::hold) w.desk.pointer.moveTo({100, 800});
    w.frames(1);
    EXPECT_EQ(w.desk.log.contains("caught peeking, duck"), c.ducks) << c.what;
    if (!c.ducks) continue;
    EXPECT_EQ(w.phase(), DockPeekPhase::duck) << c.what;
    EXPECT_GT(w.p().look.startledLeft, 0.5) << c.what;
    w.frames(1);
    EXPECT_EQ(w.p().dockPeek.dockHands, 0) << c.what << ": his hands go at once";
    // Down in 0.22 s, hidden for 1 s, then he walks on.
    EXPECT_NEAR(1.0 / 60 + w.through(DockPeekPhase::duck) + w.through(DockPeekPhase::hidden), 1.22, 2.5 / 60)
        << c.what;
    EXPECT_EQ(w.p().state, State::walking) << c.what;
    EXPECT_EQ(w.p().y, 0) << c.what;
  }
}

TEST(DockPeek, AnArrivalFromBehindTheDockFinishesWithThePeekOnly) {
  PeekWorld w;
  w.p().travel.arrivalPending = true;
  w.peek(2.5);
  w.through(DockPeekPhase::hands);
  w.through(DockPeekPhase::rise);
  EXPECT_TRUE(w.p().travel.arrivalPending);
  w.through(DockPeekPhase::hold);
  w.through(DockPeekPhase::sink);
  EXPECT_FALSE(w.p().travel.arrivalPending);
}

TEST(DockPeek, AWalkerBehindTheDockStopsAtHisSpotAndPeeks) {
  PeekWorld w;
  w.standOn(w.ground(), 300);
  w.p().state = State::walking;
  w.p().facing = 1;
  w.p().pace = 1;
  w.p().ground.walkTimeLeft = 1000;
  w.p().look.lookAroundIn = w.p().look.blinkIn = 100;  // no draws of his face meanwhile
  w.desk.random.script({0.99, 0.0, 0.5, 0.0});  // no hop; peek; at 720; the shortest hold
  for (int i = 0; i < 60 * 10 && w.p().state != State::dockPeeking; ++i) w.frames(1);
  EXPECT_TRUE(w.desk.log.contains("sneak behind the Dock, peek at 720"));
  EXPECT_TRUE(w.desk.log.contains("peek over the Dock"));
  EXPECT_EQ(w.p().x, 720);
}

TEST(DockPeek, BehindTheDockItHidesHimOnHisPanelAndTakesTheClicksThere) {
  PeekWorld w;
  w.peek(3);
  w.frames(1);
  const Rect panel = w.p().panel->frame();
  ASSERT_TRUE(w.p().tracker->dock);
  const Rect dock = w.p().tracker->dock->frame.offsetBy(-panel.x(), -panel.y());
  const auto& holes = w.p().petView->holes;
  EXPECT_NE(std::find(holes.begin(), holes.end(), dock), holes.end());
  // Standing on the Dock he is in front of it: nothing is cut.
  w.standOn(*w.visible(geo::Platform::Kind::dock), 700);
  w.frames(1);
  EXPECT_TRUE(w.p().petView->holes.empty());
}

}  // namespace
}  // namespace mossbit::testing
