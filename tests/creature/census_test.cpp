// The census line and the window watch on the simulated desktop.

#include <gtest/gtest.h>

#include "ground_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;

// Puts windows on a simulated desktop and checks what the creature makes of them: the census,
// which turns their frames into ground, ledges and ladders and logs a summary line, and the window
// watch, which turns newly opened windows into goals or glances. Tests change the windows, have a
// census rebuild the platforms so that a new ledge exists, then often call noticeWindows by hand.
// Random draws are scripted where chance decides, and state such as goals, alarm and keepOff is
// set directly to bring about a situation.
TEST(Census, FirstLineCountsThePreviousCensusAndLaterLinesComeEvery30s) {
  GroundWorld w;
  w.ws().addWindow(Rect(100, 200, 400, 300));
  w.ws().addWindow(Rect(700, 100, 400, 300));
  w.begin();
  const auto first = w.desk.log.matching("census: ");
  ASSERT_EQ(first.size(), 1u);
  // rfind from position 0 can match at the start alone, so this is a prefix check. The two windows
  // are already known here, but the ledges still read 0 because no earlier census had built them.
  EXPECT_EQ(first[0].rfind("census: 2 windows, 0 window ledges, 0 ladders, no dock (", 0), 0u) << first[0];
  EXPECT_NE(first[0].find("), walk-on-windows on"), std::string::npos) << first[0];

  // 29 s of frames stay short of the 30 s spacing; the 2 s below bring the total to 31 s, so
  // exactly one more line is due.
  w.frames(60 * 29);
  EXPECT_EQ(w.desk.log.count("census: "), 1u);
  w.frames(60 * 2);
  const auto lines = w.desk.log.matching("census: ");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind("census: 2 windows, 2 window ledges, ", 0), 0u) << lines[1];
}

TEST(Census, LineShowsTheDockWalkOnWindowsAndKeptOffWindows) {
  GroundWorld w;
  w.desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1440, 900), Rect(0, 60, 1440, 815), "S", 1}});
  // The dock runs from 411.7 to 411.7 + 496.5 = 908.2. The line shows 411, not 412, so the edges
  // are cut down to whole points, not rounded.
  w.ws().setDock(Rect(411.7, 0, 496.5, 60));
  w.settings.setStandOnWindows(false);
  w.begin();
  // The line counts the entries of this set; no window with these ids is needed.
  w.p().keepOff.keepOffIDs = {5, 6};
  const std::string line = w.p().censusLine();
  EXPECT_NE(line.find(", dock dock [411..908] ("), std::string::npos) << line;
  EXPECT_NE(line.find(", walk-on-windows OFF, 2 kept off"), std::string::npos) << line;
  EXPECT_TRUE(w.visible(Kind::dock));
}

TEST(Census, PlatformsFollowTheSurfacesSpans) {
  GroundWorld w;
  const auto id = w.ws().addWindow(Rect(100, 10, 400, 300));  // stands on the floor: cuts the ground
  w.begin();
  std::size_t ground = 0, ledges = 0;
  for (const auto& pl : w.p().census.platforms) {
    ground += pl.kind == Kind::ground;
    ledges += pl.kind == Kind::window && pl.windowID == id;
  }
  // The window covers x 100 to 500 at the floor, which leaves one piece of ground on either side
  // of it.
  EXPECT_EQ(ground, 2u);
  EXPECT_EQ(ledges, 1u);
  // surfaceMinX is the left end of the whole surface, not of the piece: the ground right of the
  // window still reports 0.
  for (const auto& pl : w.p().census.platforms) EXPECT_EQ(pl.surfaceMinX, pl.kind == Kind::ground ? 0 : 100);
}

// Windows a test adds after this setup count as new, because the watch has already seen the
// desktop without them.
struct WatchWorld : GroundWorld {
  WatchWorld() {
    desk.defaults->set("trait_curiosity", 1.0);
    begin();
    frames(2);  // the first watch has run
  }
  std::uint32_t open(Rect frame) {
    const auto id = ws().addWindow(frame);
    census();
    return id;
  }
};

TEST(WindowWatch, ANewWindowCatchesHisEyeUnlessItsLedgeIsNarrowerThanHim) {
  WatchWorld w;
  // The first window's top shows only 38 points (above the narrowest span,
  // below his body width): passed by, while the second, wide one is taken.
  const auto narrow = w.ws().addWindow(Rect(600, 300, 400, 200));
  // The later window lies in front. It covers the first one's top, at y 500, from x 638 to 1000,
  // so 638 - 600 = 38 points stay visible.
  const auto wide = w.ws().addWindow(Rect(638, 450, 500, 250));
  w.census();
  ASSERT_LT(narrow, wide);  // the watch looks at ids in ascending order
  const auto ledge = w.visible(Kind::window, narrow);
  ASSERT_TRUE(ledge);
  EXPECT_DOUBLE_EQ(ledge->maxX - ledge->minX, 38);
  w.desk.random.script({0.0, 0.0, 0.5});  // curiosity draw, then the novel point
  w.p().noticeWindows();
  ASSERT_TRUE(w.p().goals.goal);
  EXPECT_EQ(w.p().goals.goal->key.windowID, wide);
  EXPECT_EQ(w.p().look.moodOverride, PetView::Mood::curious);
  EXPECT_DOUBLE_EQ(w.p().look.moodOverrideLeft, 2.5);
}

TEST(WindowWatch, CuriosityDrawDecides) {
  struct Case {
    bool hasGoal;
    std::vector<double> draws;
    bool taken;
  };
  // Curiosity 1: threshold 0.9; with a goal a first draw below 0.5 passes the window by.
  const Case cases[] = {
      {false, {0.89, 0.5}, true},
      {false, {0.9}, false},
      {true, {0.49}, false},
      {true, {0.5, 0.1, 0.5}, true},
  };
  // In the last case 0.5 is not below 0.5, so he considers the window despite his goal; 0.1 is
  // under 0.9, so he takes it; the third draw picks the point.
  for (const auto& c : cases) {
    WatchWorld w;
    const auto other = w.open(Rect(1100, 600, 300, 100));
    w.p().noticeWindows();
    // The watch above may have made this window his goal; clearing it lets hasGoal alone decide
    // how the case starts.
    w.p().goals.goal.reset();
    if (c.hasGoal) w.p().setGoal(*w.visible(Kind::window, other), 1200);
    const auto before = w.p().goals.goal ? w.p().goals.goal->key.windowID : 0;
    const auto id = w.ws().addWindow(Rect(600, 300, 400, 200));
    w.census();
    // Scripted after the census, right before the watch, so that nothing in between uses up the
    // draws.
    w.desk.random.script(c.draws);
    w.p().noticeWindows();
    const bool taken = w.p().goals.goal && w.p().goals.goal->key.windowID == id;
    EXPECT_EQ(taken, c.taken) << c.hasGoal << " " << c.draws[0];
    if (!c.taken && c.hasGoal) {
      EXPECT_EQ(w.p().goals.goal->key.windowID, before);
    }
  }
}

TEST(WindowWatch, WindowsOpenedWhileBusyAreNotNewAfterwards) {
  for (int busy = 0; busy < 3; ++busy) {
    WatchWorld w;
    if (busy == 0) w.p().state = State::dragged;
    if (busy == 1) w.p().alarm.alarm = FriendTimer{};
    if (busy == 2) w.p().alarm.prepTimerID = Uuid{};
    w.open(Rect(600, 300, 400, 200));
    // Draws this low would pass the curiosity check, so a missing goal is due to his being busy
    // and not to chance.
    w.desk.random.script({0.0, 0.0, 0.0});
    w.p().noticeWindows();
    EXPECT_FALSE(w.p().goals.goal) << busy;
    w.p().state = State::idle;
    w.p().alarm.alarm.reset();
    w.p().alarm.prepTimerID.reset();
    // Nothing holds him back now, yet the window is passed over: the busy watch already recorded
    // it as known.
    w.p().noticeWindows();
    EXPECT_FALSE(w.p().goals.goal) << busy;
  }
}

TEST(WindowWatch, AfterADesktopChangeTheFirstWatchOnlyClearsTheFlag) {
  WatchWorld w;
  w.p().spaces.spaceJustChanged = true;
  w.open(Rect(600, 300, 400, 200));
  w.desk.random.script({0.0, 0.0, 0.0});
  w.p().noticeWindows();
  EXPECT_FALSE(w.p().spaces.spaceJustChanged);
  EXPECT_FALSE(w.p().goals.goal);
}

TEST(WindowWatch, WhileFishingHeOnlyGlances) {
  WatchWorld w;
  w.p().fishing.fishing = Fishing{};
  w.open(Rect(600, 300, 400, 200));
  w.p().noticeWindows();
  EXPECT_TRUE(w.desk.log.contains("a new window catches his eye, but he's fishing"));
  ASSERT_TRUE(w.p().look.glanceAt);
  // He looks at the middle of the window's top edge: 600 + 400 / 2 = 800 and 300 + 200 = 500.
  EXPECT_DOUBLE_EQ(w.p().look.glanceAt->x, 800);
  EXPECT_DOUBLE_EQ(w.p().look.glanceAt->y, 500);
  EXPECT_FALSE(w.p().goals.goal);
}

TEST(WindowWatch, ClosingTheHomeWindowFreesHimOnce) {
  WatchWorld w;
  w.open(Rect(100, 600, 300, 200));  // the list of all windows is empty without one
  const auto home = w.open(Rect(600, 300, 400, 200));
  w.frames(70);  // the list of all windows is read at most once a second
  w.p().keepOff.homeWindowID = home;
  w.ws().removeWindow(home);
  w.frames(70);
  EXPECT_EQ(w.desk.log.count("home window closed, free to roam"), 1u);
  EXPECT_FALSE(w.p().keepOff.homeWindowID);
}

TEST(WindowWatch, AHomeWindowOpenedSinceTheFullListWasReadIsNotTakenForClosed) {
  WatchWorld w;
  w.open(Rect(100, 600, 300, 200));
  w.frames(70);
  // Shows that the full list has been read, so the new window is missing from it by timing alone.
  ASSERT_FALSE(w.p().tracker->allWindowIDs.empty());
  const auto fresh = w.ws().addWindow(Rect(600, 300, 400, 200));
  w.p().tracker->refresh();  // on screen, not yet in the once-a-second full list
  ASSERT_FALSE(w.p().tracker->allWindowIDs.contains(fresh));
  w.p().keepOff.homeWindowID = fresh;
  w.p().noticeWindows();
  // Being absent from the full list is not enough to count as closed while the window is seen on
  // screen.
  EXPECT_EQ(w.p().keepOff.homeWindowID, fresh);
  EXPECT_EQ(w.desk.log.count("home window closed"), 0u);
}

}  // namespace
}  // namespace mossbit::testing
