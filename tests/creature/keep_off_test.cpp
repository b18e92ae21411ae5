// Keeping him off windows on the simulated desktop: what the census leaves
// out, his getting off a window he stands on, and the menu's record.

#include <gtest/gtest.h>

#include <unistd.h>

#include "ground_world.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;

// Drives the pet on a simulated desktop through the two ways of keeping him off: marks on single
// windows in keepOffOnce, and application ids in the settings. Both end up in keepOffIDs, and the
// census leaves those windows out of his platforms, except one he is still busy leaving. Leaving
// goes through leaveKeptOffWindow: first a look, then a goal beside the window, and a hop when
// goals come to nothing. The tests mostly set marks or settings, run frames so that they take
// effect, and then read the census, the log or his state.
constexpr std::int32_t kEditorPid = 4242;
const std::string kEditor = "org.example.Editor";

// An editor window (top at y 500) and a window of an application without an
// identifier (top at y 400), on a 1440 x 900 screen.
struct KeepOffWorld : GroundWorld {
  std::uint32_t editor = 0, plain = 0;

  // Pid 1000 is not registered as an application here, so the plain window ends up with a name but
  // no bundle id. The editor window is added last and so lies in front, which the menu tests rely
  // on. The census at the end gives the tests platforms to stand him on before any frame has run.
  KeepOffWorld() {
    desk.extras->workspace.addApplication(kEditorPid, kEditor, "Editor");
    plain = ws().addWindow(Rect(900, 200, 300, 200), 1000, "Plain");
    editor = ws().addWindow(Rect(400, 300, 400, 200), kEditorPid, "Editor");
    begin();
    census();
  }
  // Reads the latest census without taking a new one, so a mark set just before the call does not
  // show yet.
  bool walkable(std::uint32_t id) const {
    for (const auto& pl : pet->census.platforms)
      if (pl.kind == Kind::window && pl.windowID == id) return true;
    return false;
  }
  // The window must be in the current census, or there is no ledge to find. A failed ASSERT
  // returns from this helper only, and the calling test carries on.
  void standOnWindow(std::uint32_t id, double atX) {
    const auto ledge = visible(Kind::window, id);
    ASSERT_TRUE(ledge);
    standOn(*ledge, atX);
  }
  // Stands him on the editor at x and keeps it off, for one frame.
  void keepOffUnderHim(double atX) {
    // He is put there before the mark is set, because a window already kept off would offer no
    // ledge to stand on. The frame afterwards lets the controller notice the mark under him.
    standOnWindow(editor, atX);
    pet->keepOff.keepOffOnce.insert(editor);
    frames(1);
  }
};

TEST(KeepOff, TheCensusLeavesOutSingleWindowsAndWholeApplications) {
  struct Case {
    const char* name;
    bool markEditor, markPlain, keepEditorApp;
    bool editorWalkable, plainWalkable;
  };
  // The last row sets both a mark and the application rule on the editor, to show that the two
  // overlap without cancelling each other.
  const Case cases[] = {
      {"nothing kept off", false, false, false, true, true},
      {"one window", false, true, false, true, false},
      {"the editor application", false, false, true, false, true},
      {"both ways at once", true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeepOffWorld w;
    if (c.markEditor) w.p().keepOff.keepOffOnce.insert(w.editor);
    if (c.markPlain) w.p().keepOff.keepOffOnce.insert(w.plain);
    if (c.keepEditorApp) w.settings.setKeepOff(kEditor, true);
    w.frames(2);
    EXPECT_EQ(w.walkable(w.editor), c.editorWalkable);
    EXPECT_EQ(w.walkable(w.plain), c.plainWalkable);
    // The application rule is resolved to window ids as well, so keepOffIDs holds the editor
    // whichever way it was kept off.
    EXPECT_EQ(w.p().keepOff.keepOffIDs.contains(w.editor), !c.editorWalkable);
  }
}

TEST(KeepOff, AWindowWithoutAnApplicationIdIsKeptOffOnlyByItsOwnMark) {
  KeepOffWorld w;
  w.settings.setKeepOff("", true);  // an empty id must not match windows that have none
  // "Plain" is the name shown for that application, not its id, so storing it as an id must match
  // nothing.
  w.settings.setKeepOff("Plain", true);
  w.frames(2);
  EXPECT_TRUE(w.walkable(w.plain));
  w.p().keepOff.keepOffOnce.insert(w.plain);
  w.frames(1);
  EXPECT_FALSE(w.walkable(w.plain));
}

TEST(KeepOff, MarksOfClosedWindowsAreForgottenOnlyOnceTheFullListIsKnown) {
  KeepOffWorld w;
  // No window has the id 777, so it stands for a mark whose window has closed.
  w.p().keepOff.keepOffOnce = {w.editor, 777};
  w.frames(90);  // past the once-a-second reread
  EXPECT_EQ(w.p().keepOff.keepOffOnce, std::set<std::uint32_t>{w.editor});
  // An empty full list means that nothing is known yet, not that every window has closed. Pruning
  // against it would drop every mark, so 777 has to survive the next two calls.
  w.p().tracker->allWindowIDs.clear();  // as before the first full read
  w.p().keepOff.keepOffOnce.insert(777);
  w.p().rereadKeptOffApps();
  w.p().applyKeepOff();
  EXPECT_TRUE(w.p().keepOff.keepOffOnce.contains(777));
}

TEST(KeepOff, AMarkOnAWindowOpenedSinceTheFullListWasReadIsKept) {
  KeepOffWorld w;
  w.frames(90);
  ASSERT_FALSE(w.p().tracker->allWindowIDs.empty());
  const auto fresh = w.ws().addWindow(Rect(100, 600, 300, 150));
  w.p().tracker->refresh();  // on screen, not yet in the once-a-second full list
  ASSERT_FALSE(w.p().tracker->allWindowIDs.contains(fresh));
  // The new window is missing from the full list just as a closed one would be. Only the tracker's
  // refreshed on-screen windows tell the two apart, so pruning by the full list alone would lose a
  // mark made a moment after the window opened.
  w.p().keepOff.keepOffOnce.insert(fresh);
  w.p().rereadKeptOffApps();
  w.p().applyKeepOff();
  EXPECT_TRUE(w.p().keepOff.keepOffOnce.contains(fresh));
}

TEST(KeepOff, KeepingAnApplicationOffActsAtTheNextCensusAndLettingItBackClearsItsWindowMarks) {
  KeepOffWorld w;
  const auto second = w.ws().addWindow(Rect(100, 600, 300, 150), kEditorPid, "Editor");
  w.frames(2);
  // Two marks belong to the editor and one to another application, so letting the editor back must
  // remove exactly the first two.
  w.p().keepOff.keepOffOnce = {w.editor, second, w.plain};

  w.p().toggleKeepOff(kEditor, true);
  EXPECT_EQ(w.settings.keepOffApps(), std::vector<std::string>{kEditor});
  EXPECT_EQ(w.desk.log.count("keep off org.example.Editor"), 1u);
  w.frames(1);  // read again at once, not a second later
  EXPECT_TRUE(w.p().keepOff.keepOffApps.contains(kEditor));

  w.p().toggleKeepOff(kEditor, false);
  EXPECT_TRUE(w.settings.keepOffApps().empty());
  EXPECT_EQ(w.p().keepOff.keepOffOnce, std::set<std::uint32_t>{w.plain});
  EXPECT_EQ(w.desk.log.count("let back on org.example.Editor"), 1u);
  w.frames(1);
  EXPECT_TRUE(w.walkable(w.editor));
  EXPECT_TRUE(w.walkable(second));
}

TEST(KeepOff, AHomeWindowKeptOffSetsHimFree) {
  KeepOffWorld w;
  // Keeping the window off has to release him from it as home too, otherwise he would stay bound
  // to a window he may not walk on. The log count over three frames shows that the release happens
  // once.
  w.p().keepOff.homeWindowID = w.plain;
  w.p().keepOff.keepOffOnce.insert(w.plain);
  w.frames(3);
  EXPECT_FALSE(w.p().keepOff.homeWindowID);
  EXPECT_EQ(w.desk.log.count("home window is kept off now, free to roam"), 1u);
}

TEST(KeepOff, OnAWindowKeptOffHeLooksThenHeadsBesideTheNearerSideAndNeverWalksItAgain) {
  KeepOffWorld w;
  // The editor spans x 400 to 800, so at 450 he is 50 from the left side and 350 from the right.
  w.keepOffUnderHim(450);  // nearer the left side
  EXPECT_EQ(w.desk.log.count("kept off Editor window he's on: a look, then off"), 1u);
  EXPECT_EQ(w.p().keepOff.leavingWindowID, w.editor);
  EXPECT_TRUE(w.walkable(w.editor));  // still under him while he leaves
  ASSERT_TRUE(w.p().look.glanceAt);
  // The glance goes 44 below the window's top at 500, to y 456, so he looks down at the window
  // under him.
  EXPECT_DOUBLE_EQ(w.p().look.glanceAt->y, 500 - 44);

  // One frame has already run, so no goal may exist after 51 frames and one must exist after 57.
  // The look therefore lasts a little under a second.
  w.frames(50);  // looking
  EXPECT_FALSE(w.p().goals.goal);
  w.frames(6);
  ASSERT_TRUE(w.p().goals.goal);
  EXPECT_EQ(w.p().goals.goal->key.kind, Kind::ground);
  // The goal lies one body width, 39.6, outside the left side, at x 360.4, so that he lands clear
  // of the window.
  EXPECT_NEAR(w.p().goals.goal->x, 400 - 39.6, 1e-9);

  bool stoodOnItAfter = false;
  for (int i = 0; i < 60 * 20; ++i) {
    w.frames(1);
    // Standing on the editor counts against him only once leavingWindowID is empty, since until
    // then he is still on his way off.
    if (!w.p().keepOff.leavingWindowID && w.p().ground.standing && w.p().ground.standing->windowID == w.editor) stoodOnItAfter = true;
  }
  EXPECT_EQ(w.desk.log.count("off the kept-off window"), 1u);
  EXPECT_FALSE(w.p().keepOff.leavingWindowID);
  EXPECT_FALSE(w.walkable(w.editor));
  EXPECT_FALSE(stoodOnItAfter);
  EXPECT_EQ(w.desk.log.count("kept off Editor window"), 1u);
}

TEST(KeepOff, TwoGoalsThatComeToNothingAreFollowedByAHop) {
  KeepOffWorld w;
  w.keepOffUnderHim(750);  // nearer the right side
  // The argument is the time step, and one second is longer than the look, so this single call
  // moves him on to his first goal.
  w.p().leaveKeptOffWindow(1);  // the look is over
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    ASSERT_TRUE(w.p().goals.goal);
    EXPECT_NEAR(w.p().goals.goal->x, 800 + 39.6, 1e-9);
    // A goal that vanishes while he is still on the window counts as a failed try. The first loss
    // brings the same goal again, and the second brings the hop checked below.
    w.p().goals.goal.reset();  // given up where he stands
    w.p().leaveKeptOffWindow(GroundWorld::kFrame);
  }
  EXPECT_EQ(w.desk.log.count("no way off the kept-off window: hops off"), 1u);
  EXPECT_EQ(w.p().state, State::airborne);
  EXPECT_EQ(w.p().facing, 1);
  EXPECT_GT(w.p().vx, 0);
  EXPECT_DOUBLE_EQ(w.p().vy, 190);
}

TEST(KeepOff, WithNoPlatformBesideHeHopsOffTowardTheNearerSide) {
  // One window wider than the screen: no ground lies beside either side.
  GroundWorld w;
  // The window reaches from x -50 to 1490. A spot one body width outside would be at -89.6 or
  // 1529.6, both off the 1440 wide screen. From x 300 the left side is 350 away and the right
  // 1190, so he hops left.
  const auto wide = w.ws().addWindow(Rect(-50, 300, 1540, 200));
  w.begin();
  w.census();
  const auto ledge = w.visible(Kind::window, wide);
  ASSERT_TRUE(ledge);
  w.standOn(*ledge, 300);
  w.p().keepOff.keepOffOnce.insert(wide);
  w.frames(60);
  EXPECT_EQ(w.desk.log.count("no way off the kept-off window: hops off"), 1u);
  EXPECT_EQ(w.p().state, State::airborne);
  EXPECT_EQ(w.p().facing, -1);
  EXPECT_LT(w.p().vx, 0);
}

TEST(KeepOff, LeavingWaitsForTheAlarm) {
  KeepOffWorld w;
  w.keepOffUnderHim(450);
  const auto lookLeft = w.p().keepOff.leaveLookLeft;
  w.p().alarm.alarm = FriendTimer{};
  // Two seconds would be more than enough to end the look, so an unchanged leaveLookLeft shows
  // that its clock stands still during the alarm. After the reset, one second ends it and empties
  // the value.
  w.p().leaveKeptOffWindow(2);
  EXPECT_EQ(w.p().keepOff.leaveLookLeft, lookLeft);
  w.p().alarm.alarm.reset();
  w.p().leaveKeptOffWindow(1);
  EXPECT_FALSE(w.p().keepOff.leaveLookLeft);
}

TEST(KeepOffTarget, TheMenuActsOnHisWindowOrTheFrontApplicationsWindow) {
  KeepOffWorld w;
  w.settings.setKeepOff(kEditor, true);
  w.p().keepOff.keepOffOnce.insert(w.plain);

  // On a window: that window, whoever is in front.
  w.standOnWindow(w.plain, 1000);
  auto t = w.p().keepOffTarget();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->windowID, w.plain);
  EXPECT_EQ(t->app, "Plain");
  EXPECT_FALSE(t->bundleID);
  EXPECT_TRUE(t->windowKept);
  EXPECT_FALSE(t->appKept);

  // On the ground: the front application's frontmost window.
  const auto ground = w.visible(Kind::ground);
  ASSERT_TRUE(ground);
  w.standOn(*ground, 200);
  t = w.p().keepOffTarget();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->windowID, w.editor);
  EXPECT_EQ(t->bundleID, kEditor);
  // The two flags are independent: windowKept reports only the window's own mark, while appKept
  // reports the setting. The editor is kept off as an application and yet has no mark.
  EXPECT_FALSE(t->windowKept);
  EXPECT_TRUE(t->appKept);
}

TEST(KeepOffTarget, NoneWhenTheFrontApplicationIsOursOrHasNoTrackedWindow) {
  struct Case {
    const char* name;
    std::int32_t pid;
    Rect frame;
  };
  const Case cases[] = {
      {"our own window in front", static_cast<std::int32_t>(::getpid()), Rect(100, 100, 300, 300)},
      {"a front window too small to be tracked", 5151, Rect(100, 100, 30, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeepOffWorld w;
    // The window added last is in front. The editor behind it is tracked and could be offered, but
    // the answer must be empty instead of falling back to it.
    w.ws().addWindow(c.frame, c.pid, "Front");
    w.frames(1);
    const auto ground = w.visible(Kind::ground);
    ASSERT_TRUE(ground);
    w.standOn(*ground, 200);
    EXPECT_FALSE(w.p().keepOffTarget());
  }
}

}  // namespace
}  // namespace mossbit::testing
