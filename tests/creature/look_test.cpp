// The look built from his state every frame.

#include <gtest/gtest.h>

#include "drawing/look/pet_view.h"
#include "ground_world.h"

namespace mossbit::testing {
namespace {

using Mood = PetView::Mood;

// Checks how updateLook turns his state into the drawn look: timers run down, eased values move, a
// mood is chosen, and the result lands in petView->look. The fixture starts him idle, without a
// goal and with the pointer far off, because any of these would change the mood. Tests then set
// fields directly, call updateLook with a chosen step and read the result through look(), which
// shows the state as of the last call. A step of 0 rebuilds the look without easing or counting
// down, which keeps the numbers exact.
struct Looking : GroundWorld {
  Looking() {
    begin();
    p().state = State::idle;
    p().goals.goal.reset();
    desk.pointer.moveTo({-5000, -5000});  // far from him
  }
  const PetView::Look& look() { return p().petView->look; }
  Mood moodAfter(double dt = 1.0 / 60) {
    p().updateLook(dt);
    return look().mood;
  }
};

TEST(Look, ZeroStepRebuildsButAdvancesNothingExceptWhatIsAlreadyDue) {
  Looking w;
  auto& p = w.p();
  p.look.eyeTarget = {1, 0};
  p.look.eyeCurrent = {0, 0};
  p.look.squash = 0.5;
  // A countdown at zero is already due, so the blink starts even though no time passes. The values
  // around it are set off their targets or above zero, so that any advance would show.
  p.look.blinkIn = 0;  // due
  p.look.blinkLeft = 0;
  p.look.lookAroundIn = 2;
  p.look.bubbleText = "hi";
  p.look.bubbleTimeLeft = 1;
  p.updateLook(0);
  EXPECT_EQ(p.look.eyeCurrent, (Point{0, 0}));
  EXPECT_EQ(p.look.squash, 0.5);
  EXPECT_EQ(p.look.lookAroundIn, 2);
  EXPECT_EQ(p.look.bubbleTimeLeft, 1);
  EXPECT_EQ(p.look.blinkLeft, 0.12) << "a blink already due still starts";
  EXPECT_TRUE(w.look().blink);
  EXPECT_EQ(w.look().squash, 0.5);
}

TEST(Look, BlinkLastsAnEighthOfASecondAndTheNextComesTwoToSixSecondsLater) {
  Looking w;
  auto& p = w.p();
  p.look.blinkIn = 0.01;
  // The step overshoots the 0.01 s wait, so this call starts the blink and also draws the wait for
  // the next one.
  p.updateLook(0.02);
  ASSERT_TRUE(w.look().blink);
  EXPECT_GE(p.look.blinkIn, 2);
  EXPECT_LE(p.look.blinkIn, 6);
  const double next = p.look.blinkIn;
  int frames = 0;
  // The limit of 100 keeps a blink that never ends from hanging the test.
  while (w.look().blink && frames < 100) {
    p.updateLook(0.01);
    ++frames;
  }
  EXPECT_NEAR(frames, 12, 1) << "0.12 s in steps of 0.01 s, give or take rounding";
  // The wait for the next blink runs down during the current one, so it is counted from the start
  // of a blink and not from its end.
  EXPECT_NEAR(p.look.blinkIn, next - 0.01 * frames, 1e-9);
}

TEST(Look, MoodRulesAndWhatWins) {
  struct Case {
    const char* name;
    std::function<void(PetController&)> set;
    Mood expected;
  };
  // The combined rows fix the order of precedence: dizzy beats the fanfare, the fanfare beats a
  // startle, and being dragged or climbing beats an imposed mood. Heat shows while he idles but
  // not while he climbs.
  const std::vector<Case> cases = {
      {"idle, rested", [](PetController&) {}, Mood::happy},
      {"idle, tired", [](PetController& p) { p.body.energy = 0.2; }, Mood::bored},
      {"walking toward a goal",
       [](PetController& p) {
         p.state = State::walking;
         p.goals.goal = Goal{};
       },
       Mood::determined},
      {"walking toward the user",
       [](PetController& p) {
         p.state = State::walking;
         p.goals.goal = Goal{};
         p.goals.goal->toYou = true;
       },
       Mood::happy},
      {"hot while idle", [](PetController& p) { p.body.heat = 0.7; }, Mood::hot},
      {"hot but climbing", [](PetController& p) { p.body.heat = 0.7, p.state = State::climbing; }, Mood::determined},
      {"dragged, even with an imposed mood",
       [](PetController& p) {
         p.state = State::dragged;
         p.look.moodOverride = Mood::angry;
         p.look.moodOverrideLeft = 5;
       },
       Mood::surprised},
      {"climbing ignores an imposed mood",
       [](PetController& p) {
         p.state = State::climbing;
         p.look.moodOverride = Mood::angry;
         p.look.moodOverrideLeft = 5;
       },
       Mood::determined},
      {"imposed mood while idle",
       [](PetController& p) {
         p.look.moodOverride = Mood::angry;
         p.look.moodOverrideLeft = 5;
       },
       Mood::angry},
      {"imposed mood ran out",
       [](PetController& p) {
         p.look.moodOverride = Mood::angry;
         // The step is 1/60 s, about 0.017, so the 0.001 s left runs out in this very update. The
         // mood is chosen after the countdown and is already his own again.
         p.look.moodOverrideLeft = 0.001;
       },
       Mood::happy},
      {"startled", [](PetController& p) { p.look.startledLeft = 1; }, Mood::surprised},
      {"fanfare giggle over a startle",
       [](PetController& p) {
         p.look.startledLeft = 1;
         p.fanfare.fanfareTime = 1.0;
       },
       Mood::giggle},
      {"dizzy over the fanfare",
       [](PetController& p) {
         p.fanfare.fanfareTime = 1.0;
         p.look.dizzyLeft = 1;
       },
       Mood::dizzy},
      {"thrown off a window, early", [](PetController& p) { p.state = State::airborne, p.ride.flung = true; },
       Mood::screaming},
      {"under an open parachute",
       [](PetController& p) {
         p.state = State::airborne;
         p.flight.parachuteOpen = true;
       },
       Mood::happy},
      {"falling fast",
       [](PetController& p) {
         p.state = State::airborne;
         p.vy = -1000;
       },
       Mood::worried},
      {"tumbling, rolling", [](PetController& p) { p.state = State::tumbling; }, Mood::worried},
  };
  for (const Case& c : cases) {
    // A new world for each row, so that timers and states set by one case cannot leak into the
    // next.
    Looking w;
    c.set(w.p());
    EXPECT_EQ(w.moodAfter(), c.expected) << c.name;
  }
}

TEST(Look, PointerNearHisHeadSurprisesHimOnTheGroundButNotAsleep) {
  Looking w;
  auto& p = w.p();
  p.x = 500;
  p.y = 100;
  // His head is taken to be 22 above his y. At a distance of 50 the pointer is inside the 52.8
  // radius, and at 54 it is outside.
  w.desk.pointer.moveTo({500 + 50, 100 + 22});  // within 52.8 of his head
  EXPECT_EQ(w.moodAfter(), Mood::surprised);
  w.desk.pointer.moveTo({500 + 54, 100 + 22});
  EXPECT_EQ(w.moodAfter(), Mood::happy);
  // The pointer now sits exactly on his head, the strongest case for surprise, and napping still
  // wins.
  w.desk.pointer.moveTo({500, 122});
  p.state = State::napping;
  EXPECT_EQ(w.moodAfter(), Mood::sleepy);
}

TEST(Look, EasedValuesLandOnTheirTargetAndNeverOvershoot) {
  Looking w;
  auto& p = w.p();
  p.state = State::walking;  // eyes (f, 0), head 0.45 f
  p.facing = 1;
  p.look.eyeCurrent = {-1, 0.5};
  // The share of the gap closed in one step is capped at 1. Without the cap, an eye rate of 10
  // over one second would throw the eyes far past the target. With it they land exactly, which is
  // why the checks use plain equality.
  p.updateLook(1.0);  // rate x dt >= 1 for eyes (10) and head (5)
  EXPECT_EQ(p.look.eyeCurrent, (Point{1, 0}));
  EXPECT_EQ(p.look.yaw, 0.45);
  p.look.yaw = 0;
  for (int i = 0; i < 30; ++i) {
    // Here the head's share is 5 x 0.05 = 0.25 per step, so it closes in gradually from below and
    // must not pass 0.45.
    p.updateLook(0.05);
    EXPECT_LE(p.look.yaw, 0.45);
  }
}

TEST(Look, ClimbingDownFacesTheOtherWayAndTurnsHisHeadThatWay) {
  Looking w;
  auto& p = w.p();
  p.state = State::climbing;
  p.climb.climbDirection = -1;
  p.facing = 1;
  p.updateLook(1.0);
  // The drawn facing is his own facing times the climb direction, 1 x -1, and the head follows the
  // drawn one: 0.45 x -1.
  EXPECT_EQ(w.look().facing, -1);
  EXPECT_EQ(p.look.yaw, -0.45);
  EXPECT_TRUE(w.look().climbing);
}

TEST(Look, SweatAndFlushFollowTheHeat) {
  struct Case {
    double heat, sweat, flush;
  };
  // The rows fit sweat = (heat - 0.55) / 0.45, held at 0 from below but going on past 1, as heat
  // 1.45 gives 2. Flush fits 1.4 x heat, so 0.55 gives 0.77, and it stops at 1.
  for (const Case& c : {Case{0, 0, 0}, Case{0.55, 0, 0.77}, Case{1, 1, 1}, Case{1.45, 2, 1}}) {
    Looking w;
    w.p().body.heat = c.heat;
    w.p().updateLook(0);
    EXPECT_NEAR(w.look().sweat, c.sweat, 1e-9) << c.heat;
    EXPECT_NEAR(w.look().flush, c.flush, 1e-9) << c.heat;
  }
}

TEST(Look, BubbleGoesInTheFrameItsTimeRunsOutAndAnUntimedOneStays) {
  Looking w;
  auto& p = w.p();
  p.look.bubbleText = "timed";
  p.look.bubbleTimeLeft = 0.03;
  // This leaves 0.01 s, so the bubble still shows. The next step takes the time below zero, and
  // the text is cleared before the look is built, without one last frame.
  p.updateLook(0.02);
  EXPECT_EQ(w.look().bubble, std::optional<std::string>("timed"));
  p.updateLook(0.02);
  EXPECT_FALSE(w.look().bubble);
  EXPECT_FALSE(p.look.bubbleText);

  p.look.bubbleText = "stays";
  // Zero time left together with a text means no time limit, not a bubble that has expired. The
  // loop covers five seconds.
  p.look.bubbleTimeLeft = 0;
  for (int i = 0; i < 100; ++i) p.updateLook(0.05);
  EXPECT_EQ(w.look().bubble, std::optional<std::string>("stays"));
}

TEST(Look, FallingStrandEndDropsAndFades) {
  Looking w;
  auto& p = w.p();
  p.web.strandTail = Point{100, 500};
  p.web.strandFade = 1;
  // The fade loses 1.25 per second, so 0.4 s takes it from 1 to 0.5. The speed gained is 1320 x
  // 0.4 = 528 downward, y pointing up.
  p.updateLook(0.4);
  EXPECT_NEAR(p.web.strandFade, 0.5, 1e-9);
  EXPECT_NEAR(p.web.strandTailV.y, -528, 1e-9);
  EXPECT_LT(p.web.strandTail->y, 500);
  // Another 0.5 s would take off 0.625 and leave -0.125, so the exact 0 shows that the fade is
  // held there.
  p.updateLook(0.5);
  EXPECT_EQ(p.web.strandFade, 0);
}

TEST(Look, FieldsComeFromHisStateAndTheSettings) {
  Looking w;
  auto& p = w.p();
  w.settings.setColor(PetColor{0.1, 0.2, 0.3});
  p.state = State::skating;
  p.skate.board = 0.8;
  p.body.windNow = 0.5;
  p.wardrobe.headTilt = 0.1;
  // A zero step keeps the board and wind values as set. The wiggle is then a tenth of the wind,
  // 0.05, plus the head tilt of 0.1.
  p.updateLook(0);
  EXPECT_EQ(w.look().color, (PetColor{0.1, 0.2, 0.3}));
  EXPECT_TRUE(w.look().skating);
  EXPECT_EQ(w.look().board, 0.8);
  EXPECT_NEAR(w.look().wiggle, 0.05 + 0.1, 1e-9) << "wind counts in a ground state";

  p.state = State::airborne;
  p.updateLook(0);
  EXPECT_EQ(w.look().board, 0) << "the board shows only while skating";
  EXPECT_NEAR(w.look().wiggle, 0.1, 1e-9) << "no wind in the air";
}

}  // namespace
}  // namespace mossbit::testing
