// The pointer on him: resting there half a second makes him stare
// cross-eyed, unless a window in front of him is what it rests on; and a
// jab at his head startles him into a hop back or a flinch.

#include <gtest/gtest.h>

#include "flight_world.h"
#include "timers/uuid.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;
using flight::groundPlatform;
using flight::kU;

// He stands idle on the ground at x 700 and stays there: no decisions.
struct StillWorld : GroundWorld {
  StillWorld() {
    begin();
    standOn(groundPlatform(), 700);
    pet->ground.nextDecisionIn = 1e9;
    desk.pointer.moveTo({100, 800});
    frames(1);
  }
};

TEST(Hover, HalfASecondOnHimAndHeStaresCrossEyedOnceUntilThePointerLeaves) {
  StillWorld w;
  w.p().hover.startleCooldown = 1e9;  // put there at once, the pointer is no jab here
  w.desk.pointer.moveTo({705, 20});
  w.frames(29);  // 0.48 s
  EXPECT_FALSE(w.p().look.hoverStaring);
  EXPECT_FALSE(w.desk.log.contains("cross-eyed at the pointer"));
  w.frames(2);
  EXPECT_TRUE(w.p().look.hoverStaring);
  w.frames(60);
  EXPECT_EQ(w.desk.log.count("cross-eyed at the pointer"), 1u);
  EXPECT_GT(w.p().petView->look.crossEyed, 0.99);

  w.desk.pointer.moveTo({900, 20});
  w.frames(1);
  EXPECT_FALSE(w.p().look.hoverSince);
  EXPECT_FALSE(w.p().look.hoverStaring);
  w.frames(30);
  EXPECT_LT(w.p().petView->look.crossEyed, 0.01);
}

TEST(Hover, APointerOnAWindowInFrontOfHimIsNotOnHim) {
  GroundWorld w;
  w.ws().addWindow(Rect(650, -50, 200, 100));  // in front, over his feet and body
  w.begin();
  w.standOn(groundPlatform(), 700);
  w.p().ground.nextDecisionIn = 1e9;
  w.p().hover.startleCooldown = 1e9;
  w.desk.pointer.moveTo({705, 20});
  w.frames(60);
  EXPECT_FALSE(w.p().look.hoverStaring);
  EXPECT_FALSE(w.desk.log.contains("cross-eyed"));
}

TEST(Startle, OnlyADartAtHisHeadOnTheGroundStartlesHim) {
  struct Case {
    const char* what;
    Point from, to;  // the pointer in two frames
    State state = State::idle;
    bool gettingReady = false;  // for a timer about to ring
    bool startles = false;
  };
  const Point head{700, 0.5 * kU};
  const Case cases[] = {
      {"a dart at his head", {1000, 300}, head + Point{10, 0}, State::idle, false, true},
      {"a dart that stops short", {1000, 300}, head + Point{3 * kU + 1, 0}},
      {"a slow approach", head + Point{25, 0}, head + Point{10, 0}},
      {"a dart away from him", head + Point{10, 0}, head + Point{60, 0}},
      {"a dart at a napper", {1000, 300}, head, State::napping},
      {"a dart at him getting ready for a timer", {1000, 300}, head, State::idle, true},
  };
  for (const Case& c : cases) {
    StillWorld w;
    w.p().state = c.state;
    w.p().ground.napTimeLeft = 100;
    if (c.gettingReady) w.p().alarm.prepTimerID = Uuid{};
    w.p().hover.startleCooldown = 1e9;  // wherever the pointer comes from first
    w.desk.pointer.moveTo(c.from);
    w.frames(1);
    w.p().hover.startleCooldown = 0;
    w.desk.pointer.moveTo(c.to);
    w.frames(1);
    EXPECT_EQ(w.desk.log.contains("startled"), c.startles) << c.what;
  }
}

TEST(Startle, ASecondJabWithinFourSecondsDoesNothing) {
  StillWorld w;
  w.p().x = 30;  // no room to hop back: he flinches and stays on the ground
  const Point head{30, 0.5 * kU};
  const auto jab = [&] {
    w.desk.pointer.moveTo({600, 300});
    w.frames(1);
    w.desk.pointer.moveTo(head + Point{5, 0});
    w.frames(1);
  };
  jab();
  EXPECT_EQ(w.desk.log.count("startled, flinch"), 1u);
  EXPECT_EQ(w.p().state, State::watching);
  w.p().ground.watchTimeLeft = 100;  // he stays where the jabs come
  for (int i = 0; i < 3; ++i) {
    w.frames(50);
    jab();
  }
  EXPECT_EQ(w.desk.log.count("startled"), 1u) << "within 4 s";
  w.frames(90);  // past the 4 s
  jab();
  EXPECT_EQ(w.desk.log.count("startled"), 2u);
}

TEST(Startle, WithRoomHeHopsBackAndWatchesElseHeFlinches) {
  struct Case {
    double x, pointerX;
    const char* line;
    double vx;  // 0: no hop
  };
  // Medium: the hop back needs 47.52 points of platform beyond him, clear of
  // the end by 11.88.
  const Case cases[] = {
      {700, 720, "startled, hop back", -160},
      {700, 680, "startled, hop back", 160},
      {59.5, 80, "startled, hop back", -160},
      {59.3, 80, "startled, flinch", 0},
      {59.3, 40, "startled, hop back", 160},
  };
  for (const Case& c : cases) {
    StillWorld w;
    const geo::Platform pl{Kind::window, 9, 0, 0, 1440, false, false, 0};
    w.p().ground.standing = pl;
    w.p().x = c.x;
    w.p().startle(Point{c.pointerX, 20});
    EXPECT_TRUE(w.desk.log.contains(c.line)) << c.x << " " << c.pointerX;
    EXPECT_NEAR(w.p().look.startledLeft, 1.3, 1e-9);
    EXPECT_EQ(w.p().facing, c.pointerX > c.x ? 1 : -1) << "he faces the pointer";
    if (c.vx != 0) {
      EXPECT_EQ(w.p().state, State::airborne);
      EXPECT_NEAR(w.p().vx, c.vx, 1e-9);
      EXPECT_NEAR(w.p().vy, 260, 1e-9);
      EXPECT_FALSE(w.p().flight.chuteAllowed);
      EXPECT_TRUE(w.p().flight.watchAfterLanding);
    } else {
      EXPECT_EQ(w.p().state, State::watching);
      EXPECT_EQ(w.p().ground.watchTimeLeft, 3);
      EXPECT_EQ(w.p().look.squash, 0.5);
    }
  }
}

TEST(Startle, InTheMaskedCostumeHeJabsBackLungesOrStares) {
  struct Case {
    const char* what;
    bool props;  // the costume props setting
    double x, pointerX;
    const char* line;
    bool lunges;
  };
  // Medium: the lunge needs 0.8 of his width (31.68) of platform toward the
  // pointer, clear of the end by 11.88; the platform ends at 1440.
  const Case cases[] = {
      {"props on: a knife jab, whatever the room", true, 700, 720, "startled: a jab, not a flinch", false},
      {"props off, with room", false, 1396, 1420, "startled: a lunge at it", true},
      {"props off, toward the pointer on his left", false, 700, 680, "startled: a lunge at it", true},
      {"props off, no room", false, 1397, 1420, "startled: no room to lunge, a stare", false},
  };
  for (const Case& c : cases) {
    StillWorld w;
    w.settings.setHolidayProps(c.props);
    w.p().wardrobe.outfit = Outfit::slasher();
    w.p().ground.standing = geo::Platform{Kind::window, 9, 0, 0, 1440, false, false, 0};
    w.p().x = c.x;
    w.p().startle(Point{c.pointerX, 20});
    const double toward = c.pointerX >= c.x ? 1 : -1;
    EXPECT_TRUE(w.desk.log.contains(c.line)) << c.what;
    EXPECT_EQ(w.p().facing, toward) << c.what;
    EXPECT_EQ(w.p().wardrobe.propSide, toward) << c.what;
    EXPECT_GT(w.p().gags.jabTime, 0) << c.what << ": the knife comes out";
    EXPECT_EQ(w.p().look.startledLeft, 0) << c.what << ": no startled look";
    EXPECT_EQ(w.p().hover.startleCooldown, 4) << c.what;
    if (c.lunges) {
      EXPECT_EQ(w.p().state, State::airborne) << c.what;
      EXPECT_NEAR(w.p().vx, toward * 140, 1e-9) << c.what;
      EXPECT_NEAR(w.p().vy, 210, 1e-9) << c.what;
      EXPECT_EQ(w.p().look.stretch, 0.5) << c.what;
      EXPECT_TRUE(w.p().flight.watchAfterLanding) << c.what;
      EXPECT_FALSE(w.p().flight.chuteAllowed) << c.what;
    } else {
      EXPECT_EQ(w.p().state, State::watching) << c.what;
      EXPECT_EQ(w.p().ground.watchTimeLeft, 2.5) << c.what;
      if (!c.props) {
        EXPECT_EQ(w.p().look.stretch, 0.45) << c.what;
      }
    }
  }
}

TEST(Startle, PeekingOverTheDockHeDropsBackDownFirst) {
  struct Case {
    const char* what;
    bool masked;
    double x, pointerX;
    const char* line;
    State state;
  };
  const Case cases[] = {
      {"a hop back", false, 700, 720, "startled, hop back", State::airborne},
      {"a flinch with no room behind him", false, 1400, 1380, "startled, flinch", State::watching},
      {"the masked costume's jab", true, 700, 720, "startled: a jab, not a flinch", State::watching},
  };
  for (const Case& c : cases) {
    DockWorld w(true);
    w.settings.setHolidayProps(true);
    if (c.masked) w.p().wardrobe.outfit = Outfit::slasher();
    w.standOn(w.ground(), c.x);
    w.desk.pointer.moveTo({100, 800});
    w.p().hover.startleCooldown = 1e9;  // no jab but the test's own
    w.p().travel.arrivalPending = true;  // he came in from behind the Dock
    w.p().travel.arrivalMood = PetView::Mood::happy;
    w.desk.random.script({0.0});  // the shortest hold
    w.p().startDockPeek(Rect(400, 0, 640, 60));
    for (int i = 0; i < 60 * 3 && w.p().dockPeek.dockPeekPhase != DockPeekPhase::hold; ++i) w.frames(1);
    ASSERT_EQ(w.p().dockPeek.dockPeekPhase, DockPeekPhase::hold) << c.what;
    ASSERT_GT(w.p().y, 20) << c.what << ": up at the peek's height";
    w.p().startle(Point{c.pointerX, 20});
    EXPECT_TRUE(w.desk.log.contains(c.line)) << c.what;
    EXPECT_TRUE(w.desk.log.contains("arrived, happy")) << c.what << ": the entrance is finished";
    EXPECT_FALSE(w.p().travel.arrivalPending) << c.what;
    EXPECT_EQ(w.p().dockPeek.dockHands, 0) << c.what;
    EXPECT_EQ(w.p().state, c.state) << c.what;
    // From the ground, not from the peek's height.
    EXPECT_EQ(c.state == State::airborne ? w.p().flight.launchY : w.p().y, 0) << c.what;
  }
}

TEST(Startle, AfterTheHopBackHeLandsAndWatches) {
  StillWorld w;
  w.p().startle(Point{720, 20});
  for (int i = 0; i < 120 && w.p().state == State::airborne; ++i) w.frames(1);
  EXPECT_EQ(w.p().state, State::watching);
  EXPECT_NEAR(w.p().ground.watchTimeLeft, 3, 1.0 / 60);
  EXPECT_LT(w.p().x, 700);
}

TEST(Startle, FishingHeOnlyFlinchesAndHangsOnToHisRod) {
  StillWorld w;
  w.p().state = State::sitting;
  w.p().fishing.fishing = Fishing{};
  w.p().startle(Point{720, 20});
  EXPECT_TRUE(w.desk.log.contains("startled, but hangs on to his rod"));
  EXPECT_EQ(w.p().state, State::sitting);
  EXPECT_EQ(w.p().look.squash, 0.45);
}

}  // namespace
}  // namespace mossbit::testing
