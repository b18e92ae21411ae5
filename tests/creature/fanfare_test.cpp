// His name in lights, and the dances he starts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "creature/ground_text.h"
#include "drawing/look/marquee_view.h"
#include "ground_world.h"

namespace mossbit::testing {
namespace {

// Follows the fanfare a new name sets off, from noticing the name to the sign's last fade, and
// then the dances. The fixture starts him without a name, standing on the ground at 700 with his
// next decision far away, so nothing but the test changes his plans. Tests either run whole frames
// or call watchFriendName, placeMarquee or updateDance alone to hold the rest still. The name is
// first noticed, then waits as fanfarePending if he is busy, and once begun fanfareTime drives the
// sign, the speech and the end at 5.7 s.
struct Naming : GroundWorld {
  Naming() {
    desk.defaults->set("trait_laziness", 0.0);
    begin();
    standOn(*visible(geo::Platform::Kind::ground), 700);
    p().ground.nextDecisionIn = 1e9;
  }
  // Frames of `dt` seconds (at most 0.05, as the frame clamps) for `seconds`.
  void run(double seconds, double dt = 1.0 / 60) {
    // The clock moves before each tick, so a tick sees its own dt. When seconds equals dt, exactly
    // one frame runs.
    for (double t = 0; t < seconds; t += dt) {
      desk.clock.advance(dt);
      p().tick();
    }
  }
  // The window has to exist already: the tests here ask for it only after a fanfare has begun.
  MarqueeWindow& marquee() { return *p().fanfare.marquee; }
};

TEST(Fanfare, RunsItsTimeLineOnceWhateverTheFrameRate) {
  // 0.037 divides neither 0.9 nor 2.8 evenly, so the moments of the time line fall between frames
  // and must still be caught once each.
  for (const double dt : {1.0 / 60, 0.05, 0.037}) {
    Naming w;
    auto& p = w.p();
    w.settings.setFriendName("Pip");
    struct Said {
      std::string text;
      double at;
    };
    std::vector<Said> said;
    double lastLeft = 0;
    // Seven seconds run past the end at 5.7 s, so the checks after the loop see a finished
    // fanfare.
    for (double t = 0; t < 7; t += dt) {
      w.run(dt, dt);
      // A bubble given this frame has more time left than the last one had.
      if (p.look.bubbleText && p.look.bubbleTimeLeft > lastLeft && p.fanfare.fanfareTime)
        said.push_back({*p.look.bubbleText, *p.fanfare.fanfareTime});
      lastLeft = p.look.bubbleTimeLeft;
    }
    EXPECT_EQ(w.desk.log.count("named Pip |"), 1u) << dt;
    EXPECT_EQ(w.desk.log.count("his name in lights: Pip |"), 1u) << dt;
    EXPECT_EQ(w.desk.log.count("dance spin for 1.4s"), 1u) << dt;
    ASSERT_EQ(said.size(), 2u) << dt;
    EXPECT_EQ(said[0].text, "Hee hee!");
    // The words must come in the very frame that crosses their moment: at or past 0.9 now, but
    // before it one frame ago. With frames of 0.05 s the time read may be anything from 0.9 to
    // just under 0.95.
    EXPECT_TRUE(said[0].at >= 0.9 && said[0].at - dt < 0.9) << dt << " " << said[0].at;
    EXPECT_EQ(said[1].text, "Pip!");
    EXPECT_TRUE(said[1].at >= 2.8 && said[1].at - dt < 2.8) << dt << " " << said[1].at;
    // Over: the sign is gone and he is content.
    EXPECT_FALSE(p.fanfare.fanfareTime) << dt;
    EXPECT_FALSE(w.marquee().panel().isVisible()) << dt;
  }
}

TEST(Fanfare, ItsBeginningDropsHisPlansAndHopsHimUp) {
  Naming w;
  auto& p = w.p();
  // He is given a walk, a place to sit and a dance beforehand, so that one frame of the fanfare
  // has something to drop.
  p.state = State::walking;
  p.ground.sitTargetX = 900;
  p.dance.danceTimeLeft = 3;
  w.settings.setFriendName("Pip");
  w.run(1.0 / 60);
  EXPECT_TRUE(w.desk.log.contains("idle for 6.0s"));
  EXPECT_TRUE(w.desk.log.contains("hop |"));
  // Both the idle and the hop are logged in the one frame. He ends it in the air, so the hop has
  // the last word.
  EXPECT_EQ(p.state, State::airborne);
  EXPECT_FALSE(p.ground.sitTargetX);
  EXPECT_EQ(p.look.moodOverride, PetView::Mood::excited);
  EXPECT_TRUE(w.marquee().panel().isVisible());
  EXPECT_EQ(w.marquee().marquee().name, "Pip");
  EXPECT_DOUBLE_EQ(w.marquee().marquee().fontSize, 24.2);
}

TEST(Fanfare, WaitsForAGoodMoment) {
  struct Case {
    const char* what;
    std::function<void(PetController&)> busy;
    std::function<void(PetController&)> free;
  };
  const Case cases[] = {
      {"climbing", [](PetController& p) { p.state = State::climbing; }, [](PetController& p) { p.state = State::idle; }},
      {"peeking over the Dock", [](PetController& p) { p.state = State::dockPeeking; },
       [](PetController& p) { p.state = State::idle; }},
      {"an alarm", [](PetController& p) { p.alarm.alarm.emplace(); }, [](PetController& p) { p.alarm.alarm.reset(); }},
  };
  for (const Case& c : cases) {
    Naming w;
    auto& p = w.p();
    // He is made busy before the name is set, so the first look at it already finds him unable to
    // start.
    c.busy(p);
    w.settings.setFriendName("Pip");
    p.watchFriendName(0.02);
    EXPECT_TRUE(p.fanfare.fanfarePending) << c.what;
    EXPECT_FALSE(p.fanfare.fanfareTime) << c.what;
    // A second look while he is still busy must neither start the fanfare nor lose the waiting
    // one.
    p.watchFriendName(0.02);
    EXPECT_FALSE(w.desk.log.contains("his name in lights")) << c.what;
    c.free(p);
    p.watchFriendName(0.02);
    EXPECT_TRUE(w.desk.log.contains("his name in lights: Pip")) << c.what;
    EXPECT_FALSE(p.fanfare.fanfarePending) << c.what;
  }
}

TEST(Fanfare, OnlyANewNameStartsOne) {
  Naming w;
  w.settings.setFriendName("Pip");
  // Long enough for the first fanfare to end, so the counts that follow are not blurred by one
  // still running.
  w.run(7);
  ASSERT_EQ(w.desk.log.count("his name in lights"), 1u);
  w.settings.setFriendName("Pip");  // the same again
  w.run(0.5);
  w.settings.setFriendName("");  // cleared
  w.run(0.5);
  EXPECT_EQ(w.desk.log.count("named "), 1u);
  EXPECT_EQ(w.desk.log.count("his name in lights"), 1u);
  w.settings.setFriendName("Moss");  // a later name
  w.run(0.5);
  EXPECT_EQ(w.desk.log.count("his name in lights: Moss"), 1u);
  // Named while switched off: noticed, but no fanfare waits for him.
  Naming off;
  // Switched off, he still logs the name but leaves nothing pending, so switching him on later has
  // no old fanfare to catch up with.
  off.desk.defaults->set("enabled", false);
  off.settings.setFriendName("Pip");
  off.p().watchFriendName(0.02);
  EXPECT_TRUE(off.desk.log.contains("named Pip"));
  EXPECT_FALSE(off.p().fanfare.fanfarePending);
  // The name he already had at launch gets none.
  Naming named;
  named.settings.setFriendName("Pip");
  // A new pet is built with the name already in the settings, as at a launch. No frame runs
  // between the naming and the reset, so the first pet gets no turn to start a fanfare that would
  // spoil the log.
  named.pet.reset();
  named.begin();
  named.run(1);
  EXPECT_FALSE(named.desk.log.contains("his name in lights"));
}

TEST(Fanfare, TheSignFadesOverItsLastSixTenthsThenGoes) {
  Naming w;
  auto& p = w.p();
  w.settings.setFriendName("Pip");
  w.run(1.0 / 60);
  const MarqueeView& view = w.marquee().marquee();
  struct Case {
    double t, opacity;
  };
  // The opacity is (5.7 - t) / 0.6, held to 1 at most: 5.1 gives 1, 5.4 gives 0.5 and 5.7 gives 0.
  for (const Case c : {Case{1, 1}, Case{5.1, 1}, Case{5.4, 0.5}, Case{5.7, 0}}) {
    p.fanfare.fanfareTime = c.t;
    p.placeMarquee();
    EXPECT_NEAR(view.opacity, c.opacity, 1e-9) << c.t;
    EXPECT_DOUBLE_EQ(view.time, c.t);
  }
  // placeMarquee only draws the moment it is given. Ending the fanfare, hiding the panel and the
  // content mood come from watchFriendName.
  p.watchFriendName(0.001);  // the next frame past 5.7 s
  EXPECT_FALSE(p.fanfare.fanfareTime);
  EXPECT_FALSE(w.marquee().panel().isVisible());
  EXPECT_EQ(p.look.moodOverride, PetView::Mood::content);
}

TEST(Fanfare, TheSignStaysOnHisScreenAndUnderTheTopBar) {
  struct Case {
    const char* what;
    double x, y;
    const char* name;
  };
  const Case cases[] = {
      {"in the open", 700, 0, "Pip"},
      {"at the right edge", 1435, 0, "Pip"},
      {"at the left edge", 5, 0, "Pip"},
      {"near the top", 700, 860, "Pip"},
      {"a very long name", 700, 0, "Sir Reginald Bartholomew Fluffington-Smythe the Third of Mossbury"},
  };
  for (const Case& c : cases) {
    Naming w;
    auto& p = w.p();
    w.settings.setFriendName(c.name);
    p.watchFriendName(0.02);
    // The start of the fanfare hopped him up, so his place and state are set again before the sign
    // is laid out anew.
    p.x = c.x;
    p.y = c.y;
    p.state = State::idle;
    p.placeMarquee();
    const Rect f = w.marquee().panel().frame();
    // The view is read after placeMarquee, so the name, the size and the panel's frame belong to
    // the same layout.
    const MarqueeView& view = w.marquee().marquee();
    EXPECT_GE(f.minX(), 0) << c.what;
    EXPECT_LE(f.maxX(), 1440) << c.what;
    EXPECT_LE(f.maxY(), 875) << c.what << ": under the top bar";
    // Measured from the name and size the view really shows, since a long name may have been cut
    // to fit.
    const Size sign = MarqueeView::size(view.name, view.fontSize);
    if (f.minX() > 0 && f.maxX() < 1440) {
      EXPECT_NEAR(f.midX(), c.x, 0.5) << c.what << ": centred over him";
    }
    // The sign's base belongs 2.05 * 44 = 90.2 above his feet. At y 860 that would be 950.2, over
    // the limit of 875, so the sign is pushed down there and only the cases on the ground are held
    // to the rule.
    if (c.y == 0) {
      EXPECT_NEAR(f.minY() + MarqueeView::signBase(sign, view.fontSize), c.y + 2.05 * 44, 0.5) << c.what;
    }
    // Room for the stars at both sides.
    EXPECT_GE(f.width(), 2 * (0.66 * (sign.width + 1.2 * view.fontSize) + 0.32 * view.fontSize)) << c.what;
  }
}

TEST(Fanfare, ALongNameIsCutToTheScreen) {
  Naming w;
  w.desk.screens.setScreens({ScreenInfo{Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 743), "S", 1}});
  // The ground platform has to be found again for the smaller screen before he can be stood on it.
  w.census();
  w.standOn(*w.visible(geo::Platform::Kind::ground), 500);
  const std::string sixty(60, 'W');
  w.settings.setFriendName(sixty);
  w.p().watchFriendName(0.02);
  const MarqueeView& view = w.marquee().marquee();
  ASSERT_NE(view.name, sixty);
  // The ellipsis is one character but three bytes in UTF-8, hence the last three of the string.
  EXPECT_EQ(view.name.substr(view.name.size() - 3), "\u2026");
  EXPECT_LE(w.marquee().panel().frame().width(), 1024);
  EXPECT_GE(w.marquee().panel().frame().minX(), 0);
  EXPECT_TRUE(w.desk.log.contains("his name in lights: " + sixty)) << "the log keeps the whole name";
}

TEST(Fanfare, EndingInTheUsersHandLeavesHimThere) {
  Naming w;
  auto& p = w.p();
  w.settings.setFriendName("Pip");
  p.watchFriendName(0.02);
  p.state = State::dragged;
  // One more step of 0.02 makes 5.71, just past the end, while he is being held. The fanfare must
  // finish without taking him out of the dragged state.
  p.fanfare.fanfareTime = 5.69;
  p.watchFriendName(0.02);
  EXPECT_FALSE(p.fanfare.fanfareTime);
  EXPECT_EQ(p.state, State::dragged);
}

TEST(Fanfare, SwitchedOffTheSignGoesWithHimAndComesBackWithHim) {
  Naming w;
  w.settings.setFriendName("Pip");
  w.run(1);
  ASSERT_TRUE(w.marquee().panel().isVisible());
  w.desk.defaults->set("enabled", false);
  w.p().applySettings();
  EXPECT_FALSE(w.marquee().panel().isVisible());
  w.desk.defaults->set("enabled", true);
  w.p().applySettings();
  // About 1.1 s of the 5.7 are used up by now, so the fanfare still has time to run and its sign
  // is due again.
  w.run(0.1);
  EXPECT_TRUE(w.marquee().panel().isVisible());
}

TEST(Dance, StartingOneMakesHimIdleUntilJustAfterIt) {
  Naming w;
  auto& p = w.p();
  p.state = State::walking;
  p.startDance(DanceKind::stomp, 2);
  EXPECT_TRUE(w.desk.log.contains("dance stomp for 2.0s"));
  EXPECT_TRUE(w.desk.log.contains("idle for 2.4s"));
  EXPECT_EQ(p.state, State::idle);
  // The idle time is the dance's 2 s plus 0.4, so his next decision cannot cut the dance short.
  EXPECT_DOUBLE_EQ(p.ground.nextDecisionIn, 2.4);
}

TEST(Dance, EachStyleMovesHimAndEndsOnTime) {
  struct Case {
    DanceKind kind;
    int turns;  // in 1 s of dance, the first turn in the first frame
    bool leans;
  };
  // A turn falls at 0 and then at every full interval within the second. Bounce turns each 0.35 s,
  // so the fourth would come at 1.05, too late; stomp turns each 0.28 s and fits four, the fifth
  // being due at 1.12.
  const Case cases[] = {
      {DanceKind::bounce, 3, false},  // 0, 0.35, 0.70
      {DanceKind::wiggle, 0, true},
      {DanceKind::spin, 2, false},   // 0, 0.63
      {DanceKind::stomp, 4, true},   // 0, 0.28, 0.56, 0.84
  };
  for (const Case& c : cases) {
    Naming w;
    auto& p = w.p();
    p.startDance(c.kind, 1);
    int turns = 0, frames = 0;
    bool leaned = false;
    // Read after startDance and before the first update, so a turn made in the first frame is
    // counted.
    double facing = p.facing;
    // The limit of 1000 frames stops the loop if a dance fails to end.
    while (p.dance.danceTimeLeft > 0 && frames < 1000) {
      p.updateDance(0.01);
      ++frames;
      if (p.facing != facing) ++turns;
      facing = p.facing;
      leaned = leaned || p.dance.wiggle != 0;
    }
    // One frame either way is allowed, because a hundred steps of 0.01 need not add up to exactly
    // 1.
    EXPECT_NEAR(frames, 100, 1) << danceKindName(c.kind);
    EXPECT_EQ(turns, c.turns) << danceKindName(c.kind);
    EXPECT_EQ(leaned, c.leans) << danceKindName(c.kind);
    EXPECT_EQ(p.dance.wiggle, 0) << danceKindName(c.kind) << ": upright when it ends";
  }
  // Picked up mid-dance: over at once.
  Naming w;
  w.p().startDance(DanceKind::wiggle, 2);
  w.p().updateDance(0.1);
  w.p().state = State::dragged;
  // Nearly 1.9 s of the dance are left here, so it is the dragging that ends it and sets him
  // upright, not the time.
  w.p().updateDance(0.01);
  EXPECT_EQ(w.p().dance.danceTimeLeft, 0);
  EXPECT_EQ(w.p().dance.wiggle, 0);
}

}  // namespace
}  // namespace mossbit::testing
