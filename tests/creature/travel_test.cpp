// The journeys: peeking in (and ducking back once), running in and
// skidding, coming down a strand, settling, finishing the arrival and going
// to find the user.

#include <cmath>

#include <gtest/gtest.h>

#include "desktop_world.h"
#include "timers/timer_store.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
using Mood = PetView::Mood;

// A world with him begun and one frame run, for tests that start a journey by hand. The pointer is
// parked at (5000, 5000), far outside the 1440 by 900 screen, before the first frame, so nothing
// reacts to it until a test moves it.
struct TravelWorld : DesktopWorld {
  // The unit of the peek distances: 0.9 W past the edge is hidden, 0.1 W past it shows his face.
  static constexpr double W = 39.6;
  TravelWorld() {
    desk.pointer.moveTo({5000, 5000});
    begin();
    frames(1);
  }
  // A journey in from the left edge of the screen.
  void enter(TravelKind kind) {
    // Side, edge and mood go in before enterRunning, because that call places him at once: a peek
    // stands at -0.9 W before any frame has run.
    p().travel.travelFrom = -1;
    p().travel.travelEdge = 0;
    p().travel.arrivalMood = Mood::happy;
    p().enterRunning(kind, Rect(0, 0, 1440, 900));
  }
  TravelPhase phase() { return p().travel.travelPhase; }
};

TEST(Travel, APeekSlidesHisFaceIntoViewLooksAboutThenRunsIn) {
  TravelWorld w;
  w.enter(TravelKind::peek);
  EXPECT_EQ(w.phase(), TravelPhase::approach);
  EXPECT_NEAR(w.p().x, -0.9 * TravelWorld::W, 1e-9);  // -35.64
  w.frames(15);                                      // a quarter of a second: half way, smoothly
  // Midway between the hidden -35.64 and the showing -3.96 is -19.8; the roll is likewise half of
  // its full -0.35.
  EXPECT_NEAR(w.p().x, (-35.64 - 3.96) / 2, 1);
  EXPECT_NEAR(w.p().travel.travelRoll, -0.35 * 0.5, 0.02);
  ASSERT_TRUE(w.runUntil([&] { return w.phase() == TravelPhase::look; }, 0.6));
  EXPECT_NEAR(w.p().x, -0.1 * TravelWorld::W, 0.5);  // -3.96: his face shows
  // The hold varies within a range, so it is read as the look begins and bounds the wait that
  // follows.
  const double hold = w.p().travel.travelHold;
  EXPECT_GE(hold, 1);
  EXPECT_LE(hold, 2.2);
  ASSERT_TRUE(w.runUntil([&] { return w.phase() != TravelPhase::look; }, hold + 0.1));
  EXPECT_EQ(w.phase(), TravelPhase::run);
  const double speed = w.p().travel.travelSpeed;
  EXPECT_TRUE(speed == 300 || speed == 80) << speed;
}

TEST(Travel, SpottedRoundTheEdgeHeDucksBackOnceThenIgnoresThePointer) {
  TravelWorld w;
  w.enter(TravelKind::peek);
  ASSERT_TRUE(w.runUntil([&] { return w.phase() == TravelPhase::look; }, 0.6));
  // Moved once the look has begun, and left there to the end, so the final count of one shows that
  // a pointer still at his head does not send him back twice.
  w.desk.pointer.moveTo({0, 40});  // at his head
  w.frames(1);
  EXPECT_TRUE(w.logged("spotted round the edge, duck back"));
  EXPECT_EQ(w.phase(), TravelPhase::duck);
  // The tolerance covers one frame, about 0.017 s, already taken off the startle.
  EXPECT_NEAR(w.p().look.startledLeft, 0.5, 0.02);
  ASSERT_TRUE(w.runUntil([&] { return w.phase() == TravelPhase::hide; }, 0.3));
  EXPECT_NEAR(w.p().x, -35.64, 0.5) << "back out of sight";
  const double hide = w.p().travel.travelHold;
  EXPECT_GE(hide, 1);
  EXPECT_LE(hide, 2);
  ASSERT_TRUE(w.runUntil([&] { return w.phase() == TravelPhase::run; }, hide + 3));
  EXPECT_EQ(w.desk.log.count("spotted round the edge"), 1u);
}

TEST(Travel, AFastRunSkidsToAStopAndASlowOneJustStops) {
  struct Case {
    double speed;
    bool skids;
  };
  for (const Case& c : {Case{300, true}, Case{80, false}}) {
    TravelWorld w;
    w.enter(TravelKind::run);
    // Set after enter, so the case decides the speed and the stopping place.
    w.p().travel.travelSpeed = c.speed;
    w.p().travel.travelStopX = 200;
    // Both conditions are needed: a fast run changes phase while still travelling, whereas a slow
    // one leaves the travelling state without a skid.
    ASSERT_TRUE(w.runUntil([&] { return w.phase() != TravelPhase::run || w.p().state != State::travelling; }, 5));
    EXPECT_EQ(w.phase() == TravelPhase::skid && w.p().state == State::travelling, c.skids) << c.speed;
    if (c.skids) {
      EXPECT_NEAR(w.p().look.squash, 0.3 - 4.0 / 60, 1e-6) << "set, then eased by the look";
      const double start = w.desk.clock.now();
      ASSERT_TRUE(w.runUntil([&] { return w.p().state != State::travelling; }, 1));
      // The skid lasts 0.45 s, give or take about two frames.
      EXPECT_NEAR(w.desk.clock.now() - start, 0.45, 0.04);
    }
    EXPECT_TRUE(w.logged("arrived, happy")) << c.speed;
    EXPECT_EQ(w.p().state, State::idle);
    EXPECT_EQ(w.p().ground.standing->kind, Kind::ground);
    EXPECT_EQ(w.p().depth.kind, Depth::Kind::behindAll);
    EXPECT_EQ(w.p().look.moodOverride, Mood::happy);
  }
}

TEST(Travel, WithNoGroundWhereHeStopsHeIsPutBackAndTheArrivalIsNotFinished) {
  TravelWorld w;
  w.enter(TravelKind::run);
  w.p().y = -300;  // a run on no ground at all
  w.p().travel.travelSpeed = 80;
  w.p().travel.travelStopX = 100;
  ASSERT_TRUE(w.runUntil([&] { return w.p().state != State::travelling; }, 5));
  // The prefix without a mood matches an arrival in whichever mood.
  EXPECT_FALSE(w.logged("arrived, "));
  EXPECT_DOUBLE_EQ(w.p().y, 0) << "back on the widest platform";
}

TEST(Travel, ABoredArrivalPantsAndAnArrivalLooksAtThePointer) {
  TravelWorld w;
  w.desk.pointer.moveTo({900, 300});
  w.p().x = 700;
  w.p().travel.arrivalMood = Mood::bored;
  // Called directly with no frame after it, so the panting time is still whole and can be compared
  // exactly.
  w.p().finishArrival();
  EXPECT_TRUE(w.logged("arrived, bored"));
  EXPECT_DOUBLE_EQ(w.p().travel.pantLeft, 1.8);
  EXPECT_DOUBLE_EQ(w.p().look.eyeTarget.x, 0.8);
  EXPECT_DOUBLE_EQ(w.p().look.eyeTarget.y, 0.5);
  EXPECT_TRUE(w.p().spaces.spaceJustChanged);
}

TEST(Travel, SeekingTheUserHeHeadsForTheLedgeUnderThePointerUnlessAnAlarmRings) {
  TravelWorld w;
  const auto id = w.ws().addWindow(Rect(1000, 100, 400, 300));
  w.frames(1);
  w.desk.pointer.moveTo({1200, 600});
  w.p().x = 700;
  w.p().travel.travelSeeksPointer = true;
  // A ringing alarm comes first: the same call that starts the search below does nothing here.
  w.p().alarm.alarm = FriendTimer{};
  w.p().finishArrival();
  EXPECT_FALSE(w.logged("off to find you"));

  w.p().alarm.alarm.reset();
  // Set again so that the second call does not depend on what the first did with the flag.
  w.p().travel.travelSeeksPointer = true;
  w.p().finishArrival();
  EXPECT_TRUE(w.logged("off to find you"));
  ASSERT_TRUE(w.p().goals.goal);
  EXPECT_TRUE(w.p().goals.goal->toYou);
  EXPECT_EQ(w.p().goals.goal->key.windowID, id);
  // The window spans 1000 to 1400 with its top at 400, below the pointer at 600, so the goal takes
  // the pointer's own x.
  EXPECT_DOUBLE_EQ(w.p().goals.goal->x, 1200);
  EXPECT_FALSE(w.p().travel.travelSeeksPointer);

  // Already there: no goal.
  w.desk.log.clear();
  w.p().goals.goal.reset();
  // 20 points from the pointer's x on the same window counts as being there.
  w.standOn(*w.visible(Kind::window, id), 1180);
  w.p().goFindUser();
  EXPECT_FALSE(w.logged("off to find you"));
}

TEST(Travel, DownTheStrandOntoAWindowTheLandingFinishesTheArrival) {
  TravelWorld w;
  const auto id = w.ws().addWindow(Rect(300, 275, 400, 300));  // its top 300 below the visible top
  w.frames(1);
  w.p().travel.arrivalMood = Mood::excited;
  // The strand hangs from the visible top at 875, at x 500, the middle of the window; the landing
  // height is 275 + 300 = 575.
  w.p().enterByWeb(*w.visible(Kind::window, id), Rect(0, 0, 1440, 900), 875, 500);
  ASSERT_TRUE(w.waitFor("down the strand onto window", 10));
  EXPECT_TRUE(w.logged("arrived, excited"));
  EXPECT_EQ(w.p().ground.standing->windowID, id);
  EXPECT_DOUBLE_EQ(w.p().y, 575);
}

TEST(Travel, ALongStrandStopsPartwayAndHeDangles) {
  TravelWorld w;
  const auto id = w.ws().addWindow(Rect(300, -25, 400, 300));  // its top 600 below the visible top
  w.frames(1);
  w.p().enterByWeb(*w.visible(Kind::window, id), Rect(0, 0, 1440, 900), 875, 500);
  // The stopping height is settled by enterByWeb, so it is read before the descent and he must
  // dangle at exactly that height.
  const double to = w.p().travel.travelDropTo;
  ASSERT_TRUE(w.runUntil([&] { return w.phase() == TravelPhase::dangle; }, 15));
  EXPECT_DOUBLE_EQ(w.p().y, to);
  const double hold = w.p().travel.travelHold;
  EXPECT_GE(hold, 0.9);
  EXPECT_LE(hold, 1.8);
}

}  // namespace
}  // namespace mossbit::testing
