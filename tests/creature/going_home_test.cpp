// Going home for a Focus (the desktop's Do Not Disturb with the choice
// "Goes home"): walking off the nearer edge, slipping away where there is no
// way out on foot, and every way it ends: the Focus over, an alarm, the
// menu's home item.

#include <gtest/gtest.h>

#include "desktop_world.h"
#include "drawing/look/pet_view.h"
#include "timers/timer_store.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;

struct HomeWorld : DesktopWorld {
  explicit HomeWorld(std::vector<ScreenInfo> screens = {}) {
    if (!screens.empty()) desk.screens.setScreens(std::move(screens));
    settings.setFocusChoice(FocusChoice::goesHome);
  }
  // Started and settled, past the first seconds in which a Focus sends him
  // home at once; standing on the ground at x.
  void startAt(double x) {
    begin();
    frames(2);
    p().startedAt -= 10;
    standOn(*visible(Kind::ground), x);
    p().ground.nextDecisionIn = 0.2;
  }
  void focusOn() { dnd().set(true); }
  void focusOff() { dnd().set(false); }
  bool goneHome() { return p().home.goneHome; }
};

TEST(GoingHome, LaunchedDuringAFocusHeVanishesWithoutWalking) {
  HomeWorld w;
  w.dnd().set(true);
  w.begin();
  EXPECT_FALSE(w.goneHome()) << "the first read answers after start";
  w.frames(1);
  EXPECT_TRUE(w.logged("Focus: opened during one that keeps him home"));
  EXPECT_TRUE(w.logged("gone home for the Focus"));
  EXPECT_FALSE(w.logged("Focus: off to the"));
  EXPECT_FALSE(w.panel().isVisible());
  EXPECT_TRUE(w.logged("nobody can see him (gone home): ticking slowly"));
  EXPECT_DOUBLE_EQ(w.desk.runLoop.intervalOf(w.p().timerId()), 0.5);
  // Home while the Focus holds, however long.
  w.desk.runLoop.runFor(60);
  EXPECT_TRUE(w.goneHome());
}

TEST(GoingHome, HeWalksOffTheNearerEdgeThatHasNoScreenBeyondIt) {
  struct Case {
    const char* what;
    std::vector<ScreenInfo> screens;
    double side;
  };
  const ScreenInfo main{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), "A", 1};
  const Case cases[] = {
      {"the right edge is nearer", {main}, 1},
      {"a second screen adjoins the right edge", {main, ScreenInfo{Rect(1440, 0, 1280, 1024), Rect(1440, 0, 1280, 1024), "B", 1}}, -1},
  };
  for (const Case& c : cases) {
    HomeWorld w(c.screens);
    w.startAt(1340);  // 100 from the right edge, 1340 from the left
    w.focusOn();
    EXPECT_TRUE(w.logged("Focus: time to go home")) << c.what;
    EXPECT_TRUE(w.p().home.leavingForFocus);
    EXPECT_TRUE(w.logged(c.side > 0 ? "Focus: off to the right edge" : "Focus: off to the left edge")) << c.what;
    const double leaveX = c.side > 0 ? 1440 - 29.7 : 29.7;  // three quarters of a body width inside
    EXPECT_NEAR(w.p().home.leaveX, leaveX, 1e-9) << c.what;
    ASSERT_TRUE(w.p().goals.goal);
    EXPECT_NEAR(w.p().goals.goal->x, leaveX, 1e-9);
    ASSERT_TRUE(w.waitFor("Focus: out he goes", 40)) << c.what;
    EXPECT_EQ(w.p().state, State::travelling);
    EXPECT_EQ(w.p().travel.travelPhase, TravelPhase::exit);
    EXPECT_DOUBLE_EQ(w.p().facing, c.side);
    ASSERT_TRUE(w.waitFor("gone home for the Focus", 2)) << c.what;
    // Gone a body width beyond the edge.
    EXPECT_GT((w.p().x - (c.side > 0 ? 1440 : 0)) * c.side, 39.6);
    EXPECT_FALSE(w.panel().isVisible());
  }
}

// Running off the screen his feet move with the walk cycle, every frame
// until he is gone.
TEST(GoingHome, RunningOffTheScreenHisFeetWalk) {
  HomeWorld w;
  w.startAt(1340);
  w.focusOn();
  ASSERT_TRUE(w.waitFor("Focus: out he goes", 40));
  const PetView::Look& look = w.p().petView->look;
  int frames = 0;
  double phase = look.walkPhase;
  while (!w.goneHome() && frames < 120) {
    ASSERT_EQ(w.p().travel.travelPhase, TravelPhase::exit);
    w.frames(1);
    if (w.goneHome()) break;
    ++frames;
    EXPECT_TRUE(look.walking) << "frame " << frames << " x " << w.p().x;
    EXPECT_GT(look.walkPhase, phase) << "frame " << frames;
    phase = look.walkPhase;
  }
  EXPECT_TRUE(w.goneHome());
  EXPECT_GT(frames, 10) << "he runs some way off before he is gone";
}

TEST(GoingHome, WithNoWayOutOnFootHeHopsAndFadesAway) {
  HomeWorld w({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), "A", 1},
               ScreenInfo{Rect(-1280, 0, 1280, 1024), Rect(-1280, 0, 1280, 1024), "B", 1},
               ScreenInfo{Rect(1440, 0, 1280, 1024), Rect(1440, 0, 1280, 1024), "C", 1}});
  w.startAt(700);
  w.focusOn();
  EXPECT_TRUE(w.logged("Focus: no way out on foot, he slips away"));
  EXPECT_TRUE(w.logged("hop"));
  EXPECT_TRUE(w.p().home.slipping);
  EXPECT_FALSE(w.goneHome()) << "not before the fade is over";
  w.desk.panels.finishFades();
  EXPECT_TRUE(w.goneHome());
  EXPECT_FALSE(w.p().home.slipping);
  EXPECT_FALSE(w.panel().isVisible());
  EXPECT_DOUBLE_EQ(w.panel().alpha(), 1) << "seen again when next shown";
}

TEST(GoingHome, BusyHeLeavesAtHisNextDecisionAndSlipsAwayPastTheDeadline) {
  HomeWorld w;
  w.startAt(700);
  w.p().state = State::peeking;  // not free to leave at once
  w.focusOn();
  EXPECT_TRUE(w.p().home.leavingForFocus);
  EXPECT_FALSE(w.logged("Focus: off to the"));
  // Past the deadline, wherever he is (not near the edge), he slips away.
  w.p().state = State::idle;
  w.p().home.leaveDeadline = w.desk.clock.now() - 1;
  w.p().ground.nextDecisionIn = 0;
  w.frames(2);
  EXPECT_TRUE(w.logged("Focus: no way out on foot, he slips away"));
}

TEST(GoingHome, TheFocusEndingBringsHimBackByAnEntranceOnTheSideHeLeftBy) {
  HomeWorld w;
  w.startAt(1340);
  w.focusOn();
  ASSERT_TRUE(w.waitFor("gone home for the Focus", 40));
  w.desk.runLoop.runFor(5);
  EXPECT_TRUE(w.goneHome()) << "home while the Focus holds";
  w.desk.log.clear();
  w.focusOff();
  EXPECT_TRUE(w.logged("Focus over"));
  EXPECT_FALSE(w.goneHome());
  EXPECT_TRUE(w.logged("seen again: full speed"));
  const auto back = w.desk.log.matching("back from home: ");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_NE(back[0].find(" in from the right |"), std::string::npos) << back[0];
  EXPECT_TRUE(w.panel().isVisible());
  EXPECT_TRUE(w.p().travel.travelSeeksPointer) << "after a Focus he goes to find the user";
}

TEST(GoingHome, TheFocusEndingWhileHeRunsOffStillSendsHimHomeForAMoment) {
  HomeWorld w;
  w.startAt(1340);
  w.focusOn();
  ASSERT_TRUE(w.waitFor("Focus: out he goes", 40));
  w.focusOff();
  EXPECT_TRUE(w.logged("Focus over"));
  EXPECT_EQ(w.p().travel.travelPhase, TravelPhase::exit) << "he runs on";
  ASSERT_TRUE(w.waitFor("gone home for the Focus", 2));
  const double home = w.desk.clock.now();
  ASSERT_TRUE(w.waitFor("back from home: ", 3));
  // Gone home he ticks twice a second: back at the first frame past 1.5 s.
  EXPECT_GT(w.desk.clock.now() - home, 1.5);
  EXPECT_LT(w.desk.clock.now() - home, 2.1);
}

TEST(GoingHome, TheFocusEndingOnHisWayOutStopsHimLeaving) {
  HomeWorld w;
  w.startAt(700);
  w.focusOn();
  ASSERT_TRUE(w.p().home.leavingForFocus);
  w.focusOff();
  EXPECT_FALSE(w.p().home.leavingForFocus);
  EXPECT_FALSE(w.p().goals.goal);
  w.desk.runLoop.runFor(20);
  EXPECT_FALSE(w.logged("gone home"));
}

TEST(GoingHome, AnAlarmKeepsHimAndBringsHimBack) {
  HomeWorld w;
  w.startAt(700);
  w.p().alarm.alarm = FriendTimer{};
  w.focusOn();
  EXPECT_TRUE(w.logged("Focus: time to go home"));
  EXPECT_FALSE(w.p().home.leavingForFocus) << "he stays for the alarm";

  HomeWorld g;
  g.startAt(700);
  g.dnd().set(true);
  g.p().goHome();
  g.frames(3);
  ASSERT_TRUE(g.goneHome());
  g.p().alarm.alarm = FriendTimer{};
  g.desk.runLoop.runFor(0.5);  // the next of his slow frames
  EXPECT_FALSE(g.goneHome());
  EXPECT_TRUE(g.logged("back from home for a timer: "));
}

TEST(BringHome, TheMenuItemOverridesTheFocusUntilItChanges) {
  HomeWorld w;
  w.startAt(700);
  w.focusOn();
  ASSERT_TRUE(w.p().home.leavingForFocus);
  w.p().bringHome();  // on his way out: he stays
  EXPECT_TRUE(w.p().home.focusOverride);
  EXPECT_FALSE(w.p().home.leavingForFocus);
  EXPECT_FALSE(w.p().goals.goal);
  w.desk.runLoop.runFor(30);
  EXPECT_FALSE(w.logged("gone home")) << "the chooser does not lead him out again";

  // Gone home, the item brings him back at once, and he stays while the Focus holds.
  w.p().home.focusOverride = false;
  w.p().goHome();
  w.frames(2);
  ASSERT_TRUE(w.goneHome());
  w.p().bringHome();
  EXPECT_FALSE(w.goneHome());
  EXPECT_TRUE(w.logged("back from home: "));
  w.desk.runLoop.runFor(10);
  EXPECT_FALSE(w.goneHome());
  // A new Focus change ends the override.
  w.focusOff();
  w.focusOn();
  EXPECT_FALSE(w.p().home.focusOverride);
  EXPECT_TRUE(w.p().home.leavingForFocus);
}

TEST(BringHome, WithoutAFocusItCallsHimOverOrPutsHimOnHisWidestPlatform) {
  HomeWorld w;
  w.desk.defaults->set("trait_loyalty", 0.0);
  w.ws().addWindow(Rect(200, 300, 300, 200));
  w.startAt(700);
  w.switchTo(3);
  ASSERT_TRUE(w.p().spaces.awaySince);
  w.p().bringHome();
  EXPECT_TRUE(w.logged("called over: Desktop 1 -> Desktop 3, "));
  EXPECT_EQ(w.p().spaces.homeSpace, 3u);
  EXPECT_EQ(w.p().travel.arrivalMood, PetView::Mood::happy);

  // At home with nothing to override: back on the widest visible platform.
  w.standOn(*w.visible(Kind::window, w.ws().windows().front().id.value()), 300);
  w.p().bringHome();
  EXPECT_EQ(w.p().ground.standing->kind, Kind::ground);
  EXPECT_DOUBLE_EQ(w.p().x, 720);
}

}  // namespace
}  // namespace mossbit::testing
