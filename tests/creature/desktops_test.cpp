// Following the user from desktop to desktop: the delay, waiting, sleeping
// through it, sulking, dozing off, being carried, the welcome back, and a
// desktop that goes away.

#include <gtest/gtest.h>

#include "desktop_world.h"
#include "timers/timer_store.h"

namespace mossbit::testing {
namespace {

using Mood = PetView::Mood;

// The number in "... in 1.2s".
double followDelay(const std::string& line) {
  const auto at = line.rfind(" in ");
  return std::stod(line.substr(at + 4));
}

TEST(Following, HeFollowsAfterHisDelayAndHisPanelGoesWithHim) {
  DesktopWorld w;
  w.begin();
  EXPECT_EQ(w.panel().desktop(), 1u) << "his panel lives on his desktop alone";
  w.p().state = State::walking;
  w.switchTo(2);
  EXPECT_EQ(w.p().look.moodOverride, Mood::worried);
  EXPECT_DOUBLE_EQ(w.p().look.moodOverrideLeft, 4);
  const auto lines = w.desk.log.matching("left on Desktop 1; after you to Desktop 2 in ");
  ASSERT_EQ(lines.size(), 1u);
  const double delay = followDelay(lines[0]);
  EXPECT_GE(delay, 0.5);  // (1.3 - 0.4 x 0.7) x 0.5...1.5, as printed
  EXPECT_LE(delay, 1.55);

  // While he waits, his frames end early: nothing of him moves.
  const double x = w.p().x;
  w.frames(static_cast<int>((delay - 0.1) * 60));
  EXPECT_TRUE(w.p().spaces.awaySince);
  EXPECT_DOUBLE_EQ(w.p().x, x);

  ASSERT_TRUE(w.waitFor("after you: Desktop 1 -> Desktop 2, ", 0.3));
  EXPECT_TRUE(w.logged(" in from the left |")) << "the user went right, so he comes from the left";
  EXPECT_FALSE(w.p().spaces.awaySince);
  EXPECT_EQ(w.p().spaces.homeSpace, 2u);
  EXPECT_EQ(w.panel().desktop(), 2u);
  EXPECT_EQ(w.p().travel.arrivalMood, Mood::excited);
  // The journey cost him 0.06 of his 0.7; a frame or two of his own tiring
  // or resting moves it by far less.
  EXPECT_NEAR(w.p().body.energy, 0.64, 0.002);
}

TEST(Following, EachFollowWithinNinetySecondsIsWearierAndTheFourthIsRefused) {
  DesktopWorld w;
  w.begin();
  const Mood moods[] = {Mood::excited, Mood::happy, Mood::bored};
  for (int i = 0; i < 3; ++i) {
    w.switchTo(static_cast<std::uint64_t>(i + 2));
    ASSERT_TRUE(w.runUntil([&] { return !w.p().spaces.awaySince; }, 3)) << i;
    EXPECT_EQ(w.p().travel.arrivalMood, moods[i]) << i;
    ASSERT_TRUE(w.waitFor("arrived, " + std::string(PetView::moodName(moods[i])), 10)) << i;
  }
  w.switchTo(1);
  EXPECT_TRUE(w.logged("had enough of chasing you about, sitting this one out"));
  EXPECT_EQ(w.p().look.moodOverride, Mood::bored);
  EXPECT_DOUBLE_EQ(w.p().look.moodOverrideLeft, 8);
  EXPECT_TRUE(w.p().spaces.sulkOnReturn);
  EXPECT_FALSE(w.p().spaces.followIn);
  w.frames(60 * 3);
  EXPECT_EQ(w.p().spaces.homeSpace, 4u) << "he stays behind";

  // The user comes back: he sulks, turned away.
  w.switchTo(4);
  EXPECT_TRUE(w.logged("sulking"));
  EXPECT_EQ(w.p().look.moodOverride, Mood::bored);
  EXPECT_DOUBLE_EQ(w.p().look.moodOverrideLeft, 3.5);
  EXPECT_DOUBLE_EQ(w.p().facing, 1) << "the user came from desktop 1, on his left; he turns away from it";
  EXPECT_FALSE(w.p().spaces.sulkOnReturn);
}

TEST(Following, WhenHeWillNotFollowHeWaitsAndDozesOff) {
  struct Case {
    const char* why;
    double loyalty, energy;
    const char* line;
  };
  const Case cases[] = {
      {"no loyalty", 0, 0.7, "left on Desktop 1; he'll wait for you there"},
      {"too tired", 0.5, 0.1, "had enough of chasing you about, sitting this one out"},
  };
  for (const Case& c : cases) {
    DesktopWorld w;
    w.desk.defaults->set("trait_loyalty", c.loyalty);
    w.begin();
    w.p().body.energy = c.energy;
    w.switchTo(2);
    EXPECT_TRUE(w.logged(c.line)) << c.why;
    EXPECT_FALSE(w.p().spaces.followIn) << c.why;
    // Laziness 0: 60 to 225 s until he dozes off.
    const double doze = w.p().spaces.dozeIn;
    EXPECT_GE(doze, 60) << c.why;
    EXPECT_LE(doze, 225) << c.why;
    w.p().state = State::idle;
    ASSERT_TRUE(w.waitFor("dozed off waiting for you", doze + 1)) << c.why;
    EXPECT_EQ(w.p().state, State::napping);
    EXPECT_DOUBLE_EQ(w.p().ground.napPhase, 3);
    EXPECT_EQ(w.p().spaces.homeSpace, 1u) << c.why;
  }
}

// A name given while he waits on his desktop for the user to come back
// (here he never follows) is read at once and brings him over, so that its
// fanfare happens where the user is.
TEST(Following, ANewNameGivenWhileHeWaitsBringsHimOverForItsFanfare) {
  DesktopWorld w;
  w.desk.defaults->set("trait_loyalty", 0.0);
  w.begin();
  w.switchTo(2);
  ASSERT_TRUE(w.logged("left on Desktop 1; he'll wait for you there"));
  w.frames(30);
  w.settings.setFriendName("Zed");
  w.frames(1);
  EXPECT_TRUE(w.logged("named Zed"));
  EXPECT_TRUE(w.logged("called over: Desktop 1 -> Desktop 2, "));
  EXPECT_FALSE(w.p().spaces.awaySince);
  EXPECT_EQ(w.p().spaces.homeSpace, 2u);
  EXPECT_EQ(w.panel().desktop(), 2u);
  ASSERT_TRUE(w.waitFor("his name in lights: Zed", 10));
  EXPECT_TRUE(w.p().fanfare.marquee->panel().isVisible());
  EXPECT_EQ(w.p().fanfare.marquee->panel().desktop(), 2u);
  EXPECT_FALSE(w.logged("you're back after"));
}

TEST(Following, ANapperSleepsThroughHalfTheSwitchesOrFollowsGroggily) {
  struct Case {
    double chanceDraw;  // below 0.5 x laziness sleeps through
    bool follows;
  };
  for (const Case& c : {Case{0.2, false}, Case{0.7, true}}) {
    DesktopWorld w;
    w.desk.defaults->set("trait_laziness", 1.0);
    w.begin();
    w.p().state = State::napping;
    w.p().ground.napTimeLeft = 100;
    w.desk.random.script({0.5, c.chanceDraw});  // the doze delay, then the chance
    w.switchTo(2);
    EXPECT_EQ(w.logged("asleep, he sleeps through it"), !c.follows);
    EXPECT_EQ(w.logged("woken by the desktop moving, he'll follow groggily"), c.follows);
    if (!c.follows) {
      EXPECT_EQ(w.p().state, State::napping);
      continue;
    }
    const double delay = *w.p().spaces.followIn;
    EXPECT_GE(delay, 1.5);
    EXPECT_LE(delay, 3);
    ASSERT_TRUE(w.runUntil([&] { return !w.p().spaces.awaySince; }, 3.1));
    EXPECT_EQ(w.p().travel.arrivalMood, Mood::sleepy);
    EXPECT_FALSE(w.p().spaces.wokeToFollow);
  }
}

TEST(Following, MovingOnWhileHeCountsDownKeepsHisCountdown) {
  DesktopWorld w;
  w.begin();
  w.switchTo(2);
  const double delay = *w.p().spaces.followIn;
  w.frames(6);
  const double left = *w.p().spaces.followIn;
  w.switchTo(3);
  EXPECT_TRUE(w.logged("you moved on to Desktop 3; he's still on Desktop 1"));
  EXPECT_DOUBLE_EQ(*w.p().spaces.followIn, left);
  EXPECT_LT(left, delay);
  // The same desktop read again (the once-a-second check) is no news.
  w.desk.log.clear();
  w.p().refreshDesktops();
  EXPECT_FALSE(w.logged("you moved on"));
  ASSERT_TRUE(w.waitFor("after you: Desktop 1 -> Desktop 3, ", left + 0.1));
}

TEST(Following, WithATimerDueHeFollowsStraightAway) {
  DesktopWorld w;
  w.desk.defaults->set("trait_loyalty", 0.0);  // not even loyalty keeps him
  w.begin();
  w.p().alarm.prepTimerID = Uuid{};
  w.switchTo(2);
  EXPECT_TRUE(w.logged("left on Desktop 1 with a timer due, straight after you"));
  EXPECT_DOUBLE_EQ(*w.p().spaces.followIn, 0.4);
}

TEST(Following, ASwitchSeenOnlyByTheOnceASecondCheckStillCounts) {
  DesktopWorld w;
  w.begin();
  w.desktops().switchQuietly(3);
  EXPECT_FALSE(w.p().spaces.awaySince);
  ASSERT_TRUE(w.waitFor("left on Desktop 1; after you to Desktop 3", 1.2));
}

TEST(Following, CarriedAlongWithADraggedWindowHeAdoptsTheNewDesktop) {
  DesktopWorld w;
  w.begin();
  w.panel().setOnAllDesktops(true);  // as while the user drags the window he rides
  w.switchTo(3);
  EXPECT_TRUE(w.logged("carried along to Desktop 3"));
  EXPECT_EQ(w.p().spaces.homeSpace, 3u);
  EXPECT_FALSE(w.p().spaces.awaySince) << "no follow logic runs";
  EXPECT_FALSE(w.logged("left on"));
}

TEST(Following, HisHomeFollowsHisWindowAndAVanishedDesktop) {
  DesktopWorld w;
  w.begin();
  // His window put on desktop 3 by someone else: that is his home now, and
  // the user, on desktop 1, is elsewhere.
  w.panel().setDesktop(3);
  w.p().refreshDesktops();
  EXPECT_TRUE(w.logged("his window is on space 3, not 1"));
  EXPECT_TRUE(w.logged("left on Desktop 3"));
  ASSERT_TRUE(w.runUntil([&] { return !w.p().spaces.awaySince; }, 3));
  EXPECT_EQ(w.p().spaces.homeSpace, 1u);

  // He follows to desktop 4; then the window manager drops to two desktops.
  w.switchTo(4);
  ASSERT_TRUE(w.runUntil([&] { return !w.p().spaces.awaySince; }, 3));
  w.desk.log.clear();
  w.desktops().setCount(2);
  EXPECT_TRUE(w.logged("his desktop is gone"));
  EXPECT_TRUE(w.logged("his desktop went away: a lost desktop -> Desktop 2, "));
  EXPECT_EQ(w.p().spaces.homeSpace, 2u);
  EXPECT_EQ(w.panel().desktop(), 2u);
  EXPECT_EQ(w.p().travel.arrivalMood, Mood::happy);
}

TEST(Following, WithoutDesktopsASwitchOnlyUnsettlesHim) {
  DesktopWorld w;
  w.desktops().setAvailable(false);
  w.begin();
  EXPECT_TRUE(w.panel().onAllDesktops());
  w.p().goals.goal = Goal{};
  w.desktops().changed();
  EXPECT_TRUE(w.logged("desktop changed"));
  EXPECT_FALSE(w.p().goals.goal);
  EXPECT_DOUBLE_EQ(w.p().look.startledLeft, 1.5);
  EXPECT_TRUE(w.p().spaces.spaceJustChanged);
  EXPECT_FALSE(w.p().updateFollowing(0.016)) << "no follow logic at all";
  EXPECT_EQ(w.p().spaces.homeSpace, 0u);
}

TEST(Following, AManagerThatNamesNoDesktopWhileItSwitchesDoesNotUnsettleHim) {
  DesktopWorld w;
  w.begin();
  w.p().setGoal(*w.visible(geo::Platform::Kind::ground), 1300);
  w.desktops().nameNoCurrent();
  w.frames(70);  // the once-a-second check reads it too
  EXPECT_FALSE(w.logged("desktop changed"));
  EXPECT_FALSE(w.logged("left on"));
  EXPECT_TRUE(w.p().goals.goal) << "still heading where he was";
  EXPECT_FALSE(w.p().spaces.awaySince);
  ASSERT_EQ(w.p().spaces.desktops.size(), 1u);
  EXPECT_EQ(w.p().spaces.desktops[0].current, 1u) << "the last reading stays";

  // The switch completes: he is left behind as by any switch.
  w.switchTo(2);
  EXPECT_TRUE(w.logged("left on Desktop 1; after you to Desktop 2 in "));
  EXPECT_FALSE(w.logged("you moved on"));
}

// A window manager that starts after him: its desktops are taken up as if
// they had been there at his start, once they can be read (a number of
// them and a current one), and are kept from then on.
TEST(Following, DesktopsThatAppearAfterHisStartAreTakenUpOnceReadable) {
  DesktopWorld w;
  w.desktops().setAvailable(false);
  w.begin();
  ASSERT_TRUE(w.panel().onAllDesktops());
  w.desktops().setAvailable(true);
  w.desktops().nameNoCurrent();  // published in part: no current desktop yet
  EXPECT_TRUE(w.panel().onAllDesktops());
  EXPECT_FALSE(w.logged("desktops appeared"));

  w.switchTo(1);  // the current desktop follows
  EXPECT_TRUE(w.logged("desktops appeared: 4 on 5EB1D0C2, he's on space 1 |"));
  EXPECT_FALSE(w.panel().onAllDesktops()) << "on his desktop alone";
  EXPECT_EQ(w.panel().desktop(), 1u);
  EXPECT_EQ(w.p().spaces.homeSpace, 1u);

  w.switchTo(2);
  ASSERT_TRUE(w.logged("left on Desktop 1; after you to Desktop 2 in "));
  ASSERT_TRUE(w.runUntil([&] { return !w.p().spaces.awaySince; }, 3));
  EXPECT_EQ(w.panel().desktop(), 2u);

  // Kept: no current desktop for a moment changes nothing, and they appear once.
  w.desktops().nameNoCurrent();
  w.switchTo(3);
  EXPECT_TRUE(w.logged("left on Desktop 2;"));
  EXPECT_EQ(w.desk.log.matching("desktops appeared").size(), 1u);
}

// A window manager publishes its desktops one property at a time: their
// number and names may come before the current one. Until that comes nobody
// switched anything: he keeps his goal and is not startled.
TEST(Following, DesktopsPublishedInPartAreNoSwitch) {
  DesktopWorld w;
  w.desktops().setAvailable(false);
  w.begin();
  w.p().setGoal(*w.visible(geo::Platform::Kind::ground), 1300);
  ASSERT_TRUE(w.p().goals.goal);
  const double startled = w.p().look.startledLeft;
  w.desktops().setAvailable(true);
  w.desktops().nameNoCurrent();  // the number of desktops, no current one yet
  w.desktops().setNames({"Mail", "Web"});
  w.desktops().changed();  // their names
  EXPECT_FALSE(w.logged("desktop changed"));
  EXPECT_TRUE(w.p().goals.goal) << "still heading where he was";
  EXPECT_DOUBLE_EQ(w.p().look.startledLeft, startled);
  EXPECT_FALSE(w.p().spaces.spaceJustChanged);
  EXPECT_TRUE(w.panel().onAllDesktops());

  w.switchTo(2);  // the current desktop completes them
  EXPECT_TRUE(w.logged("desktops appeared: 4 on 5EB1D0C2, he's on space 2 |"));
  EXPECT_FALSE(w.logged("desktop changed"));
  EXPECT_TRUE(w.p().goals.goal);
}

TEST(Following, DesktopsThatAppearWhileHeIsCarriedLeaveHimWhereHeIsPutDown) {
  DesktopWorld w;
  w.desktops().setAvailable(false);
  w.begin();
  w.p().mouseDown({w.p().x, w.p().y + 10});
  ASSERT_EQ(w.p().state, State::dragged);
  w.desktops().setAvailable(true);
  w.switchTo(3);
  ASSERT_TRUE(w.logged("desktops appeared: 4 on 5EB1D0C2, he's on space 3 |"));
  w.frames(2);
  EXPECT_TRUE(w.panel().onAllDesktops()) << "carried, he stays in view";
  w.switchTo(2);
  w.frames(2);
  w.p().mouseUp({w.p().x, w.p().y});
  w.frames(2);
  EXPECT_FALSE(w.panel().onAllDesktops());
  EXPECT_EQ(w.p().spaces.homeSpace, 2u);
  EXPECT_FALSE(w.logged("left on"));
}

TEST(Welcome, HowHeGreetsTheUserDependsOnHowLongTheyWereAway) {
  struct Case {
    double away;
    Mood mood;
    double moodFor;
    Point eyes;
  };
  const Case cases[] = {
      {2, Mood::curious, 1.2, {1, 0.1}},   // a glance toward where the user comes from
      {30, Mood::happy, 1.6, {0.7, 0.2}},
      {90, Mood::excited, 1.6, {0.7, 0.2}},
  };
  for (const Case& c : cases) {
    DesktopWorld w;
    w.desk.defaults->set("trait_loyalty", 0.0);
    w.begin();
    w.p().state = State::sitting;  // sitting, he does not hop
    w.p().ground.sitTimeLeft = 1000;
    w.p().goals.goal = Goal{};
    w.p().goals.goal->deadline = 500;
    w.switchTo(2);
    w.p().spaces.dozeIn = 0;  // no dozing off meanwhile
    w.desk.clock.advance(c.away);
    w.switchTo(1);
    EXPECT_TRUE(w.logged("you're back after " + std::to_string(static_cast<int>(c.away)) + "s")) << c.away;
    EXPECT_FALSE(w.p().spaces.awaySince);
    EXPECT_TRUE(w.p().spaces.spaceJustChanged);
    EXPECT_EQ(w.p().look.moodOverride, c.mood) << c.away;
    EXPECT_DOUBLE_EQ(w.p().look.moodOverrideLeft, c.moodFor);
    EXPECT_DOUBLE_EQ(w.p().facing, 1) << "the user comes back from the desktop on his right";
    EXPECT_DOUBLE_EQ(w.p().look.eyeTarget.x, c.eyes.x);
    EXPECT_DOUBLE_EQ(w.p().look.eyeTarget.y, c.eyes.y);
    EXPECT_DOUBLE_EQ(w.p().goals.goal->deadline, 500 + c.away) << "the absence does not count against his goal";
  }
}

TEST(Welcome, AfterALongAbsenceHeMayHopAndAsleepHeStaysAsleep) {
  DesktopWorld w;
  w.desk.defaults->set("trait_loyalty", 0.0);
  w.desk.defaults->set("trait_jumpiness", 1.0);  // 0.3 + 0.4: a hop 7 times in 10
  w.begin();
  w.p().state = State::idle;
  w.switchTo(2);
  w.p().spaces.dozeIn = 0;
  w.desk.clock.advance(90);
  w.desk.random.script({0.5});
  w.switchTo(1);
  EXPECT_TRUE(w.logged("hop"));
  EXPECT_EQ(w.p().state, State::airborne);

  DesktopWorld n;
  n.begin();
  n.p().state = State::napping;
  n.p().ground.napTimeLeft = 1000;
  n.desk.defaults->set("trait_loyalty", 0.0);
  n.switchTo(2);
  n.switchTo(1);
  EXPECT_TRUE(n.logged("still asleep"));
  EXPECT_EQ(n.p().state, State::napping);
}

}  // namespace
}  // namespace mossbit::testing
