// The timer alarm on the simulated desktop: getting ready, firing, each plan
// and each way of stopping.

#include <gtest/gtest.h>

#include <cmath>

#include "creature/ground_world.h"
#include "platform/accessibility.h"
#include "timers/notifier.h"

namespace mossbit::testing {
namespace {

using Kind = geo::Platform::Kind;

struct AlarmWorld : GroundWorld {
  AlarmWorld() {
    // As the shell wires them at launch.
    timers.onChange = [this] {
      if (pet) pet->timersChanged();
    };
  }
  PetController& start() {
    begin();
    pet->notifier.onOpened = [this](const Uuid&) { pet->stopAlarm("notification clicked"); };
    frames(2);
    return *pet;
  }
  FriendTimer add(double inSeconds, bool rattle = true, std::string sound = "Glass", std::string label = "") {
    FriendTimer t;
    t.id = Uuid::random(idSource);
    t.label = std::move(label);
    t.duration = std::max(1.0, inSeconds);
    t.fireDate = desk.clock.wallNow() + inSeconds;
    t.rattle = rattle;
    t.sound = std::move(sound);
    timers.add(t);
    return t;
  }
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }
  void standOnWindow(std::uint32_t id, double x) {
    census();
    auto pl = visible(Kind::window, id);
    ASSERT_TRUE(pl);
    standOn(*pl, x);
  }
  void allowMoving() { desk.defaults->set(kAllowMovingWindowsKey, true); }
  Rect frameOf(std::uint32_t id) { return *ws().window(id)->frame; }
  // He stands on the floor under a window 20 points above his head, to
  // head-butt when the timer rings; answers its id.
  std::uint32_t ringUnderWindow() {
    start();
    const auto id = ws().addWindow(Rect(100, pet->unit() + 20, 400, 100));
    census();
    standOn(*visible(Kind::ground), 300);
    add(1);
    seconds(1.5);
    return id;
  }
  // He stands on a window he may shake; answers its id.
  std::uint32_t startOnWindow() {
    const auto id = ws().addWindow(Rect(300, 200, 600, 300));
    allowMoving();
    start();
    standOnWindow(id, 600);
    return id;
  }

  sim::SimRandom idSource{99};  // ids drawn apart from his own random source
};

TEST(Alarm, RattlingTimerWithNoWindowsDashesSoundsAndGivesUp) {
  AlarmWorld w;
  w.start();
  auto& sounds = w.desk.extras->sounds.played;
  const FriendTimer t = w.add(5);
  w.frames(16);  // the next poll
  EXPECT_EQ(w.p().alarm.prepTimerID, t.id);
  EXPECT_EQ(w.desk.log.count("timer in "), 0u);  // no window to head for
  EXPECT_FALSE(w.p().alarm.alarm);

  w.seconds(5);
  EXPECT_EQ(w.desk.log.count("TIMER: Timer (notify true, rattle true, sound Glass)"), 1u);
  EXPECT_TRUE(w.p().alarmRinging());
  EXPECT_FALSE(w.p().alarm.prepTimerID);
  EXPECT_TRUE(w.timers.timers.empty());
  ASSERT_EQ(w.desk.extras->notifications.posted.size(), 1u);
  EXPECT_EQ(w.desk.extras->notifications.posted[0].title, "Timer");
  EXPECT_EQ(w.desk.log.count("alarm: no windows, mad dash"), 1u);
  EXPECT_EQ(w.p().alarm.alarmPlan.kind, AlarmPlan::Kind::dash);
  EXPECT_EQ(w.p().ringingAlarmLabel(), "Timer");
  EXPECT_EQ(w.p().look.bubbleText, "Timer");

  w.seconds(44);
  EXPECT_EQ(w.desk.log.count("stopped"), 0u);
  EXPECT_EQ(sounds.size(), 8u);  // at 0, 4 ... 28 s
  w.seconds(2);
  EXPECT_EQ(w.desk.log.count("alarm for Timer stopped (gave up) after 0 hits"), 1u);
  EXPECT_FALSE(w.p().ringingAlarmLabel());
  EXPECT_TRUE(w.p().alarm.alarm);  // kept for 7 s more
  w.seconds(7.5);
  EXPECT_FALSE(w.p().alarm.alarm);
  EXPECT_EQ(sounds.size(), 8u);
  EXPECT_TRUE(w.onScreens());
}

TEST(Alarm, SoundsStopWithTheAlarmAndTimersWithoutSoundPlayNone) {
  AlarmWorld w;
  w.start();
  w.add(1, true, "Frog");
  w.seconds(1.5);
  w.seconds(4.2);  // two sounds so far
  w.p().stopAlarm("menu");
  w.seconds(10);
  EXPECT_EQ(w.desk.extras->sounds.played, (std::vector<std::string>{"Frog", "Frog"}));
  EXPECT_TRUE(w.desk.extras->notifications.posted.at(0).defaultSound == false);

  w.add(1, true, "");
  w.seconds(3);
  EXPECT_EQ(w.desk.extras->sounds.played.size(), 2u);
  EXPECT_TRUE(w.desk.extras->notifications.posted.at(1).defaultSound);
}

TEST(Alarm, ATimerThatDoesNotRattleShoutsWithoutPreparingOrPlanLog) {
  AlarmWorld w;
  const auto id = w.ws().addWindow(Rect(300, 200, 600, 300));
  w.start();
  w.add(3, /*rattle=*/false, "", "Tea");
  w.seconds(1);
  EXPECT_TRUE(w.p().alarm.prepTimerID);
  EXPECT_EQ(w.desk.log.count("timer in "), 0u);
  w.seconds(3);
  ASSERT_TRUE(w.p().alarmRinging());
  EXPECT_EQ(w.p().alarm.alarmPlan.kind, AlarmPlan::Kind::shout);
  EXPECT_EQ(w.desk.log.count("alarm: "), 0u);
  EXPECT_EQ(w.desk.log.count("TIMER: Tea (notify true, rattle false, sound none)"), 1u);
  // Each shout is a hop of half his height, once a second.
  w.p().alarm.alarmHopIn = 0;
  w.frames(1);
  EXPECT_NEAR(w.p().vy, std::sqrt(2 * 2200 * w.p().units(0.5)), 1e-6);
  EXPECT_NEAR(w.p().alarm.alarmHopIn, 1, 1e-9);
  EXPECT_EQ(w.frameOf(id), Rect(300, 200, 600, 300));
}

TEST(Alarm, JumpsOnTheWindowHeStandsOnAndPutsItBack) {
  for (const bool consent : {true, false}) {
    SCOPED_TRACE(consent ? "with consent" : "without consent");
    AlarmWorld w;
    const auto id = w.ws().addWindow(Rect(300, 200, 600, 300));
    if (consent) w.allowMoving();
    w.start();
    w.standOnWindow(id, 600);
    w.add(8, true, "", "Tea");
    w.frames(16);
    EXPECT_EQ(w.desk.log.count("timer in 7s: waiting on window " + std::to_string(id)), 1u);
    EXPECT_EQ(w.p().look.moodOverride, PetView::Mood::determined);
    EXPECT_EQ(w.p().state, State::idle);

    w.seconds(8);
    ASSERT_TRUE(w.p().alarmRinging());
    const std::string plan = "alarm: jump on window " + std::to_string(id);
    EXPECT_EQ(w.desk.log.count(consent ? plan : plan + " (can't move it: no consent to move windows)"), 1u);
    EXPECT_EQ(w.p().alarm.alarmPlan, (AlarmPlan{AlarmPlan::Kind::rattle, id}));
    EXPECT_EQ(w.p().shaker.holding, consent);

    // A landing shakes the window; the frame steps the shake.
    w.p().shaker.shake(w.p().alarmShakeAmplitude());
    w.frames(1);
    EXPECT_EQ(w.frameOf(id) != Rect(300, 200, 600, 300), consent);
    w.p().stopAlarm("clicked");
    EXPECT_EQ(w.frameOf(id), Rect(300, 200, 600, 300));
    EXPECT_EQ(w.desk.log.count("alarm for Tea stopped (clicked) after 0 hits"), 1u);
    EXPECT_FALSE(w.p().shaker.holding);
    EXPECT_EQ(w.p().look.moodOverride, PetView::Mood::content);
    EXPECT_EQ(w.p().look.bubbleText, "Tea");
  }
}

TEST(Alarm, HeadButtsAWindowInReachAfterRunningUnderIt) {
  AlarmWorld w;
  // His feet on the ground at y 0; the window's bottom 200 above.
  const auto id = w.ws().addWindow(Rect(800, 244, 400, 300));
  w.allowMoving();
  w.start();
  w.census();
  w.standOn(*w.visible(Kind::ground), 200);
  w.add(1);
  w.seconds(1.5);
  ASSERT_TRUE(w.p().alarmRinging());
  EXPECT_EQ(w.desk.log.count("alarm: head-butt window " + std::to_string(id)), 1u);
  EXPECT_EQ(w.p().alarm.alarmFrontWindow, id);
  EXPECT_TRUE(w.p().shaker.holding);

  // Frame by frame to the spot under it, at 2.3 times his walking pace.
  for (int i = 0; i < 600 && w.desk.log.count("in position under the window") == 0; ++i) w.frames(1);
  ASSERT_EQ(w.desk.log.count("in position under the window"), 1u);
  EXPECT_NEAR(w.p().x, 800 + w.p().bodyWidth(), 1e-9);
  EXPECT_FALSE(w.p().alarm.prepTargetX);
  EXPECT_EQ(w.p().look.eyeTarget, (Point{0, 1}));  // looking up at it
  EXPECT_EQ(w.p().depth, Depth::onWindow(id));  // he runs in front of the window's own stack

  // The next frame jumps at the underside: gap + 12 points high.
  w.frames(1);
  EXPECT_EQ(w.p().state, State::airborne);
  const double gap = 244 - w.p().unit();
  EXPECT_NEAR(w.p().vy, std::sqrt(2 * 2200 * (gap + 12)), 1e-6);

  // His head meets it: the window shakes, the hit counts, and he comes back
  // down in front of it to jump again.
  const Rect rest = w.frameOf(id);
  bool shaken = false;
  for (int i = 0; i < 120; ++i) {
    w.frames(1);
    shaken = shaken || w.frameOf(id) != rest;
  }
  EXPECT_TRUE(shaken);
  EXPECT_GE(w.p().alarm.alarmHits, 2);
  EXPECT_EQ(w.desk.log.count("bonk 1 under window " + std::to_string(id)), 1u);
  EXPECT_EQ(w.p().depth, Depth::onWindow(id));

  // Opening the notification stops it.
  ASSERT_EQ(w.desk.extras->notifications.posted.size(), 1u);
  EXPECT_TRUE(w.desk.extras->notifications.open(w.desk.extras->notifications.posted[0].identifier));
  EXPECT_EQ(w.desk.log.count("stopped (notification clicked)"), 1u);
  EXPECT_FALSE(w.p().alarm.alarmFrontWindow);
}

TEST(Alarm, ReachNeedsEightPointsAtPlanningAndFourDuringTheAct) {
  struct Case {
    double gap;
    bool inReach;
  };
  for (const Case c : {Case{7.9, false}, Case{8, true}, Case{430, true}, Case{430.5, false}}) {
    SCOPED_TRACE(c.gap);
    AlarmWorld w;
    w.start();
    const double u = w.p().unit();
    w.ws().addWindow(Rect(100, u + c.gap, 400, 100));
    w.census();
    w.standOn(*w.visible(Kind::ground), 300);
    EXPECT_EQ(w.p().windowInReach(*w.p().ground.standing).has_value(), c.inReach);
  }

  AlarmWorld w;
  const auto id = w.ringUnderWindow();
  const double u = w.p().unit();
  ASSERT_EQ(w.p().alarm.alarmPlan, (AlarmPlan{AlarmPlan::Kind::bang, id}));
  // Closer than planning allows but more than 4 points: he keeps at it.
  w.ws().moveWindow(id, Rect(100, u + 4.5, 400, 100));
  const int hits = w.p().alarm.alarmHits;
  w.seconds(1);
  EXPECT_EQ(w.p().alarm.alarmPlan, (AlarmPlan{AlarmPlan::Kind::bang, id}));
  EXPECT_GT(w.p().alarm.alarmHits, hits);
  EXPECT_EQ(w.desk.log.count("mad dash"), 0u);
  // At 4 points his next frame on the floor gives it up and plans again.
  w.ws().moveWindow(id, Rect(100, u + 4, 400, 100));
  w.seconds(1);
  EXPECT_EQ(w.desk.log.count("alarm: nothing in reach, mad dash"), 1u);
  EXPECT_EQ(w.p().alarm.alarmPlan.kind, AlarmPlan::Kind::dash);
}

TEST(Alarm, AWindowPastAnotherStandingOnTheFloorIsOutOfReach) {
  AlarmWorld w;
  w.start();
  const auto above = w.ws().addWindow(Rect(900, w.p().unit() + 20, 300, 100));
  w.ws().addWindow(Rect(600, -10, 100, 300));  // in front, cuts the floor in two
  w.census();
  const auto left = *w.visible(Kind::ground);
  ASSERT_LE(left.maxX, 600);
  w.standOn(left, 300);
  EXPECT_FALSE(w.p().windowInReach(left));

  w.add(1);
  w.seconds(1.5);
  ASSERT_TRUE(w.p().alarmRinging());
  EXPECT_EQ(w.desk.log.count("alarm: head-butt window " + std::to_string(above)), 0u);
  EXPECT_NE(w.p().alarm.alarmPlan.kind, AlarmPlan::Kind::bang);
}

// Switched off ("Show" unticked) he has no frames.
void switchOff(AlarmWorld& w, bool off) {
  w.desk.defaults->set("enabled", !off);
  w.p().applySettings();
}

TEST(Alarm, SwitchedOffATimerStillFiresItsNotificationAndSoundsAndGivesUp) {
  AlarmWorld w;
  w.start();
  switchOff(w, true);
  ASSERT_EQ(w.p().timerId(), 0u);
  const Point where{w.p().x, w.p().y};
  w.add(2, true, "Glass", "Tea");
  w.seconds(2.5);
  EXPECT_EQ(w.desk.log.count("TIMER: Tea "), 1u);
  EXPECT_EQ(w.desk.extras->notifications.posted.size(), 1u);
  EXPECT_EQ(w.desk.extras->sounds.played.size(), 1u);
  EXPECT_TRUE(w.p().alarmRinging());
  EXPECT_FALSE(w.p().alarm.alarmPlanned);  // the act needs him on screen
  w.seconds(45);
  EXPECT_EQ(w.desk.log.count("alarm for Tea stopped (gave up)"), 1u);
  EXPECT_EQ(w.desk.extras->sounds.played.size(), 8u);
  w.seconds(8);
  EXPECT_FALSE(w.p().alarmSet());
  EXPECT_EQ((Point{w.p().x, w.p().y}), where);
  // Nothing left to ring: the watch sleeps until a timer is set again.
  EXPECT_EQ(w.desk.runLoop.repeatingCount(), 0u);
  EXPECT_TRUE(w.p().switchedOff());
  w.add(2, true, "Glass", "Soup");
  EXPECT_EQ(w.desk.runLoop.repeatingCount(), 1u);
  w.seconds(2.5);
  EXPECT_EQ(w.desk.log.count("TIMER: Soup "), 1u);
}

TEST(Alarm, SwitchingHimOffStopsTheAlarmAndPutsTheWindowBack) {
  AlarmWorld w;
  const auto id = w.startOnWindow();
  const Rect rest = w.frameOf(id);
  w.add(1, true, "Glass", "Tea");
  w.seconds(1.5);
  ASSERT_TRUE(w.p().alarmRinging());
  ASSERT_TRUE(w.p().shaker.holding);
  switchOff(w, true);
  EXPECT_EQ(w.desk.log.count("alarm for Tea stopped (switched off)"), 1u);
  EXPECT_FALSE(w.p().shaker.holding);
  EXPECT_EQ(w.frameOf(id), rest);
  // A settings change while he is off stops no alarm that rings since.
  w.seconds(8);
  w.add(1, true, "", "Soup");
  w.seconds(1.5);
  ASSERT_TRUE(w.p().alarmRinging());
  switchOff(w, true);
  EXPECT_TRUE(w.p().alarmRinging());
}

TEST(Alarm, PreparesForAWindowAndRelaxesWhenTheTimerIsCancelled) {
  AlarmWorld w;
  const auto id = w.ws().addWindow(Rect(700, 300, 400, 300));  // too high to reach with a jump
  w.settings.setJumpPower(JumpPower::low);
  w.start();
  w.census();
  w.standOn(*w.visible(Kind::ground), 100);
  const FriendTimer t = w.add(10);
  w.frames(16);
  EXPECT_EQ(w.desk.log.count("timer in 9s: heading for a window"), 1u);
  EXPECT_EQ(w.desk.log.count("goal -> window id=" + std::to_string(id) + " at (900, 600)"), 1u);

  w.p().state = State::idle;
  w.p().ground.nextDecisionIn = 20;
  w.timers.remove(t.id);
  EXPECT_EQ(w.desk.log.count("timer cancelled, at ease"), 1u);
  EXPECT_FALSE(w.p().alarm.prepTimerID);
  EXPECT_EQ(w.p().ground.nextDecisionIn, 1);
  w.timers.save();  // another change: nothing more
  EXPECT_EQ(w.desk.log.count("timer cancelled"), 1u);
}

TEST(Alarm, TwoTimersDueTogetherFireInOrderAndTheSecondReplacesTheFirst) {
  AlarmWorld w;
  const auto id = w.startOnWindow();
  w.add(2, true, "", "First");
  w.add(2, true, "", "Second");
  w.seconds(2.5);
  const auto fired = w.desk.log.matching("TIMER: ");
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].rfind("TIMER: First", 0), 0u);
  EXPECT_EQ(fired[1].rfind("TIMER: Second", 0), 0u);
  EXPECT_EQ(w.p().ringingAlarmLabel(), "Second");
  EXPECT_EQ(w.p().alarm.alarmPlan, (AlarmPlan{AlarmPlan::Kind::rattle, id}));  // planned once, for the second
  EXPECT_EQ(w.desk.log.count("alarm: jump on window"), 1u);
  EXPECT_EQ(w.desk.extras->notifications.posted.size(), 2u);
  // The first is logged as stopped, and why.
  const auto stopped = w.desk.log.matching("alarm for ");
  ASSERT_EQ(stopped.size(), 1u);
  EXPECT_EQ(stopped[0].rfind("alarm for First stopped (replaced by Second) after 0 hits", 0), 0u);
  // No cancellation was read into the store's save of the due timers.
  EXPECT_EQ(w.desk.log.count("timer cancelled"), 0u);
}

// A timer that comes due while another rings takes over: the first is
// logged as stopped with its hits, once, and the second rings to its end.
TEST(Alarm, ATimerDueWhileAnotherRingsStopsItWithItsHits) {
  AlarmWorld w;
  w.startOnWindow();
  w.add(1, true, "", "First");
  w.seconds(4);
  ASSERT_TRUE(w.p().alarmRinging());
  const int hits = w.p().alarm.alarmHits;
  ASSERT_GT(hits, 0);
  w.add(0.5, true, "", "Second");
  w.seconds(1);
  EXPECT_EQ(w.p().ringingAlarmLabel(), "Second");
  const auto first = w.desk.log.matching("alarm for First stopped (replaced by Second) after ");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_GE(std::stoi(first[0].substr(first[0].find(" after ") + 7)), hits) << first[0];
  w.seconds(46);
  EXPECT_EQ(w.desk.log.count("alarm for Second stopped (gave up)"), 1u);
  EXPECT_EQ(w.desk.log.matching("alarm for ").size(), 2u);
}

// Ten thousand timers overdue at a start ring in one poll: the first few are
// logged one by one and the rest in one line, as their notifications are
// summed up.
TEST(Alarm, ManyTimersDueAtOnceAreSummedUpInTheLog) {
  AlarmWorld w;
  w.start();
  for (int i = 0; i < 10'000; ++i) {
    FriendTimer t;
    t.id = Uuid::random(w.idSource);
    t.label = "T" + std::to_string(i);
    t.duration = 60;
    t.fireDate = w.desk.clock.wallNow() - 10'000 + i;
    t.notify = true;
    t.rattle = false;
    w.timers.timers.push_back(std::move(t));
  }
  w.timers.save();
  w.seconds(0.5);
  EXPECT_TRUE(w.timers.timers.empty());
  const auto fired = w.desk.log.matching("TIMER: ");
  ASSERT_EQ(fired.size(), 4u);
  EXPECT_EQ(fired[0].rfind("TIMER: T0 (notify true", 0), 0u);
  EXPECT_EQ(fired[2].rfind("TIMER: T2 (notify true", 0), 0u);
  EXPECT_EQ(fired[3].rfind("TIMER: 9997 more due at once (the last: T9999)", 0), 0u);
  EXPECT_EQ(w.p().ringingAlarmLabel(), "T9999");
  // Each one logged alone is logged as stopped; the rest are summed up.
  const auto stopped = w.desk.log.matching("alarm for ");
  ASSERT_EQ(stopped.size(), 3u);
  EXPECT_EQ(stopped[0].rfind("alarm for T0 stopped (replaced by T1) after 0 hits", 0), 0u);
  EXPECT_EQ(stopped[2].rfind("alarm for T2 stopped (replaced by 9997 more due at once) after 0 hits", 0), 0u);
}

TEST(Alarm, ClickingDuringTheQuietSevenSecondsStopsNothingTwice) {
  AlarmWorld w;
  w.start();
  w.add(1);
  w.seconds(1.5);
  w.p().stopAlarm("menu");
  w.seconds(3);
  w.p().stopAlarm("clicked");
  EXPECT_EQ(w.desk.log.count("alarm for Timer stopped"), 1u);
  EXPECT_EQ(w.desk.log.count("stopped (menu)"), 1u);
  // No preparation while the stopped alarm is still set.
  w.add(12);
  w.frames(16);
  EXPECT_FALSE(w.p().alarm.prepTimerID);
  w.seconds(5);
  EXPECT_TRUE(w.p().alarm.prepTimerID);
}

TEST(Alarm, LandingsOnTheRattledWindowShakeItAndCountHits) {
  AlarmWorld w;
  const auto id = w.startOnWindow();
  const auto other = w.ws().addWindowBehind(Rect(1000, 100, 300, 200));
  const Rect rest = w.frameOf(id);
  const std::string landing = "land on window id=" + std::to_string(id) + " ";
  w.add(1, true, "", "Tea");
  // He hops on it for five seconds: each landing shakes it; between shakes
  // it rests where it was.
  bool shaken = false;
  for (int i = 0; i < 300; ++i) {
    w.frames(1);
    shaken = shaken || w.frameOf(id) != rest;
    if (w.p().shaker.offsets.empty()) {
      EXPECT_EQ(w.frameOf(id), rest) << "frame " << i;
    }
  }
  ASSERT_EQ(w.p().alarm.alarmPlan, (AlarmPlan{AlarmPlan::Kind::rattle, id}));
  EXPECT_TRUE(shaken);
  const int hits = w.p().alarm.alarmHits;
  EXPECT_GE(hits, 6);
  EXPECT_EQ(hits, static_cast<int>(w.desk.log.matching(landing).size()));
  // The 1st, 6th, 11th ... are logged.
  const std::string tail = " on window " + std::to_string(id) + " for Tea";
  EXPECT_EQ(w.desk.log.matching(tail).size(), static_cast<std::size_t>((hits - 1) / 5 + 1));
  EXPECT_EQ(w.desk.log.count("rattle 1" + tail), 1u);
  EXPECT_EQ(w.desk.log.count("rattle 6" + tail), 1u);
  EXPECT_EQ(w.desk.log.count("rattle 2" + tail), 0u);
  w.p().alarmLanding(other);  // not the rattled window
  EXPECT_EQ(w.p().alarm.alarmHits, hits);

  // Stopped in mid-hop: he comes down on it without a hit or a shake.
  for (int i = 0; i < 60 && w.p().state != State::airborne; ++i) w.frames(1);
  ASSERT_EQ(w.p().state, State::airborne);
  w.p().stopAlarm("clicked");
  EXPECT_EQ(w.desk.log.count("after " + std::to_string(hits) + " hits"), 1u);
  EXPECT_EQ(w.frameOf(id), rest);
  const std::size_t landings = w.desk.log.matching(landing).size();
  w.seconds(1);
  EXPECT_GT(w.desk.log.matching(landing).size(), landings);
  w.p().alarmLanding(id);
  EXPECT_EQ(w.p().alarm.alarmHits, hits);
  EXPECT_EQ(w.frameOf(id), rest);
}

TEST(Alarm, RisingIntoTheHeadButtWindowStopsHimUnderIt) {
  AlarmWorld w;
  const auto id = w.ringUnderWindow();
  const double u = w.p().unit();
  ASSERT_EQ(w.p().alarm.alarmPlan, (AlarmPlan{AlarmPlan::Kind::bang, id}));
  EXPECT_FALSE(w.p().alarmWrapsFlight());

  struct Case {
    double x, y, vy;
    bool hit;
  };
  const Case cases[] = {
      {300, 18.9, 300, false},  // head still more than a point below
      {300, 19, 300, true},
      {300, 19, -10, false},    // falling
      {100, 19, 300, false},    // at the window's edge, not under it
  };
  w.p().alarm.alarmHits = 5;  // so that this one is the 6th, which is logged
  for (const auto& c : cases) {
    w.p().x = c.x;
    w.p().y = c.y;
    w.p().vy = c.vy;
    EXPECT_EQ(w.p().alarmHeadButt(), c.hit) << c.x << ", " << c.y << ", " << c.vy;
    if (c.hit) {
      EXPECT_EQ(w.p().y, 20);
      EXPECT_EQ(w.p().vy, -180 * u / 44);
    }
  }
  EXPECT_EQ(w.p().alarm.alarmHits, 6);
  EXPECT_EQ(w.desk.log.count("bonk 6 under window " + std::to_string(id)), 1u);
}

TEST(Alarm, ReleasingTheShakersAtQuitPutsTheWindowBack) {
  AlarmWorld w;
  const auto id = w.startOnWindow();
  w.add(1);
  w.seconds(1.5);
  ASSERT_TRUE(w.p().shaker.holding);
  w.p().shaker.shake(w.p().alarmShakeAmplitude());
  w.frames(2);
  w.p().releaseShakers();
  EXPECT_EQ(w.frameOf(id), Rect(300, 200, 600, 300));
  EXPECT_FALSE(w.p().shaker.holding);
}

// He hops on the window he rattles for the whole alarm: each landing shakes
// it and each shake's moves sum to nothing, so he comes down where he went
// up, to the point, never creeping along it to its end. Moved while he is in
// the air (up into him, or along), it takes him along as it does while he
// stands on it: he comes down on it where he was.
TEST(Alarm, HeStaysWhereHeIsOnTheWindowHeRattlesForTheWholeAlarm) {
  for (const bool movedMidHop : {false, true}) {
    SCOPED_TRACE(movedMidHop ? "moved mid-hop" : "at rest");
    AlarmWorld w;
    const auto id = w.startOnWindow();
    w.add(1, true, "", "Tea");
    w.seconds(1.5);
    ASSERT_EQ(w.p().alarm.alarmPlan, (AlarmPlan{AlarmPlan::Kind::rattle, id}));
    const double along = w.p().x - w.frameOf(id).minX();
    int landings = 0;
    bool moved = false;
    State last = w.p().state;
    for (int i = 0; i < 60 * 45 && w.p().alarmRinging(); ++i) {
      // Up past his feet as he comes down onto it, and along.
      if (movedMidHop && !moved && i > 600 && w.p().state == State::airborne && w.p().vy < 0 &&
          w.p().y - w.frameOf(id).maxY() < 10) {
        w.ws().moveWindow(id, w.frameOf(id).offsetBy(60, 30));
        moved = true;
      }
      w.frames(1);
      if (last == State::airborne && w.p().state != State::airborne) {
        ++landings;
        ASSERT_TRUE(w.p().ground.standing);
        ASSERT_EQ(w.p().ground.standing->windowID, id) << "landing " << landings;
        EXPECT_NEAR(w.p().x - w.frameOf(id).minX(), along, 1e-6) << "landing " << landings;
      }
      last = w.p().state;
    }
    EXPECT_EQ(moved, movedMidHop);
    EXPECT_GE(landings, 90);
    EXPECT_EQ(w.desk.log.count("land on ground"), 0u);
  }
}

// Moved by someone else while he rattles it (a program's move, the user's
// drag), the window stays where it was put: no shake pulls it back, the
// alarm says so once, he goes along on its top, and a second later the
// shaking goes on about its new place, which is where it ends.
TEST(Alarm, AWindowMovedWhileHeRattlesItStaysWhereItWasPut) {
  AlarmWorld w;
  const auto id = w.startOnWindow();
  w.add(1, true, "", "Tea");
  w.seconds(3);
  ASSERT_TRUE(w.p().shaker.holding);
  // Right after a landing, as its shake starts.
  for (int i = 0; i < 120 && w.p().shaker.offsets.size() != 5; ++i) w.frames(1);
  ASSERT_EQ(w.p().shaker.offsets.size(), 5u);
  const Rect put = Rect(300, 200, 600, 300).offsetBy(150, 0);
  w.ws().moveWindow(id, put);
  for (int i = 0; i < 50; ++i) {
    w.frames(1);
    ASSERT_EQ(w.frameOf(id), put) << "frame " << i;
  }
  EXPECT_EQ(w.desk.log.count("alarm: window " + std::to_string(id) + " was moved meanwhile; it stays where it was put"),
            1u);
  bool shaken = false;
  for (int i = 0; i < 120; ++i) {
    w.frames(1);
    shaken = shaken || w.frameOf(id) != put;
  }
  EXPECT_TRUE(shaken);
  EXPECT_EQ(w.p().alarm.alarmPlan, (AlarmPlan{AlarmPlan::Kind::rattle, id}));
  w.p().stopAlarm("clicked");
  EXPECT_EQ(w.frameOf(id), put);
  EXPECT_EQ(w.desk.log.count("land on ground"), 0u);
}

// A maximised window is not shaken: he jumps on it all the same, and the
// plan says why it does not move.
TEST(Alarm, AMaximisedWindowIsJumpedOnButNeverMoved) {
  AlarmWorld w;
  const auto id = w.startOnWindow();
  w.ws().window(id)->maximised = true;
  w.add(1, true, "", "Tea");
  w.seconds(5);
  const std::string plan = "alarm: jump on window " + std::to_string(id) + " (can't move it: maximised or full screen)";
  EXPECT_EQ(w.desk.log.count(plan), 1u);
  EXPECT_GE(w.p().alarm.alarmHits, 6);
  EXPECT_EQ(w.desk.extras->accessibility.moves, 0);
  EXPECT_EQ(w.frameOf(id), Rect(300, 200, 600, 300));
}

}  // namespace
}  // namespace mossbit::testing

