// The controller's life: start, the settings callback, his panel, the main
// loop and its slow-down, the order of a frame, the menu freeze, the log.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "activities/activity_book.h"
#include "creature/pet_controller.h"
#include "drawing/look/pet_view.h"
#include "platform/defaults.h"
#include "platform/held_panels.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "settings/settings.h"
#include "timers/timer_store.h"

namespace mossbit {
namespace {

// Builds one controller on a simulated desktop and checks its life from start to destruction. The
// fixture holds the desktop, settings and timers he works with; begin() makes and starts him,
// after which a test either calls tick() for a single frame or lets the run loop's repeating timer
// drive him. Settings writes and system events reach him through callbacks, which decide whether
// that timer runs, how fast, and whether his panel shows. Writes straight to the defaults don't
// call him, so those tests call applySettings() themselves.
constexpr double kFrame = 1.0 / 60;

class ControllerTest : public ::testing::Test {
 protected:
  // The order of these members matters: pet is declared after desk, settings and timers, so he is
  // destroyed before the objects he refers to.
  sim::SimDesktop desk{3};
  Settings settings{*desk.defaults, desk.clock};
  TimerStore timers{*desk.defaults, desk.clock, &desk.log};
  std::unique_ptr<PetController> pet;
  std::vector<std::string_view> steps;

  void SetUp() override {
    // Nothing that sends him off on side trips of his own.
    for (const char* t : {"trait_climbing", "trait_balloon", "trait_webs", "trait_jumpiness", "trait_shyness"})
      desk.defaults->set(t, 0.0);
  }
  // Whatever he must find at his start, such as missing desktop calls or another panel source, has
  // to be set up before this call.
  PetController& begin() {
    pet = std::make_unique<PetController>(desk.facilities(), settings, timers, nullptr, activityBook());
    pet->start();
    return *pet;
  }
  // Valid only while his panels come straight from the desk; under HeldPanels the simulated panel
  // is the inner one.
  sim::SimPanel& panel() { return static_cast<sim::SimPanel&>(*pet->panel); }
  // Meaningful only while he has a frame timer: timerId() is 0 when he is switched off.
  double interval() const { return desk.runLoop.intervalOf(pet->timerId()); }
  // The steps of exactly one frame.
  std::vector<std::string_view> oneFrame() {
    steps.clear();
    pet->frameTrace = &steps;
    // The clock has to move first, as the step is the time since the last tick and would otherwise
    // be 0.
    desk.clock.advance(kFrame);
    pet->tick();
    // Tracing is switched off again so that frames run later by the loop don't add to the list.
    pet->frameTrace = nullptr;
    return steps;
  }
};

// Compared as a whole, order included, so a step added to the frame, taken out or moved has to be
// changed here too.
const std::vector<std::string_view> kFullFrame = {
    "checkTimers",       "sampleLoad",    "stayHome",        "updateFollowing", "watchDesktopSlide", "refreshWindows",
    "checkFullScreen",   "bringPropsBack", "updateWind",   "takeCensus",        "noticeWindows",     "checkRide",
    "leaveKeptOffWindow", "rideDraggedWindow", "updateEnergy", "updateHeat",      "watchBanners",
    "watchFriendName",   "updatePointerGags", "updateAlarm",  "stateUpdate",       "cutShort",
    "props",             "updateLook",    "syncWindows",
};

TEST_F(ControllerTest, StartLogsSettingsAndDesktopsAndTicksAtSixty) {
  begin();
  const auto applied = desk.log.matching("settings applied (windows on) | idle x=");
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_NE(applied[0].find(" face=+1 energy=0.70"), std::string::npos) << applied[0];
  EXPECT_TRUE(desk.log.contains("desktops: 4 on 5EB1D0C2, he's on space 1 | idle"));
  EXPECT_FALSE(desk.log.contains("desktop calls missing"));
  // He stands on the screen's ground, his panel shown and the loop at 60 a second.
  EXPECT_DOUBLE_EQ(pet->x, 720);
  EXPECT_DOUBLE_EQ(pet->y, 0);
  EXPECT_TRUE(panel().isVisible());
  EXPECT_FALSE(panel().onAllDesktops());
  EXPECT_DOUBLE_EQ(interval(), 1.0 / 60);
  EXPECT_EQ(desk.runLoop.repeatingCount(), 1u);
  EXPECT_EQ(pet->spaces.homeSpace, 1u);
  ASSERT_EQ(pet->spaces.desktops.size(), 1u);
  EXPECT_EQ(pet->spaces.desktops[0].spaces, (std::vector<std::uint64_t>{1, 2, 3, 4}));
}

TEST_F(ControllerTest, WithoutDesktopsHisPanelJoinsEveryDesktop) {
  desk.extras->desktops.setAvailable(false);
  begin();
  // Without the desktop calls he can't tell which desktop he is on, so the panel shows on all of
  // them instead of staying on one.
  EXPECT_TRUE(panel().onAllDesktops());
  EXPECT_TRUE(
      desk.log.contains("desktops: none known yet, he's on space 0 (desktop calls missing: on every desktop) | idle"));
}

TEST_F(ControllerTest, LogLineFormatsStatePositionFacingAndEnergy) {
  begin();
  desk.log.clear();
  pet->x = 512.4;
  pet->y = 80;
  pet->log("settings applied (windows on)");
  // Positions are rounded, not cut: -3.6 gives -4, 99.5 gives 100 and 512.4 gives 512. Energy
  // 0.125 lies exactly halfway between two printed values and comes out as 0.12.
  pet->x = -3.6;
  pet->y = 99.5;
  pet->facing = -1;
  pet->body.energy = 0.125;
  pet->state = State::travelling;
  pet->log("two\nlines");
  // The line break inside the message became a space, so one call remains one line in the log.
  ASSERT_EQ(desk.log.lines().size(), 2u);
  EXPECT_EQ(desk.log.lines()[0], "settings applied (windows on) | idle x=512 y=80 face=+1 energy=0.70");
  EXPECT_EQ(desk.log.lines()[1], "two lines | travelling x=-4 y=100 face=-1 energy=0.12");
}

TEST_F(ControllerTest, FrameRunsEveryStepInOrder) {
  begin();
  EXPECT_EQ(oneFrame(), kFullFrame);
}

TEST_F(ControllerTest, FrameEndsEarlyWhileHomeThenComesBack) {
  begin();
  pet->home.goneHome = true;
  pet->home.goneHomeAt = desk.clock.now();
  const std::vector<std::string_view> ended = {"checkTimers", "sampleLoad", "stayHome"};
  EXPECT_EQ(oneFrame(), ended);
  // oneFrame() adds 1/60 s itself. He has been away about 1.03 s at the next check and about 1.55
  // s at the last one, just past the 1.5 s he needs.
  desk.clock.advance(1.0);
  EXPECT_EQ(oneFrame(), ended) << "1 s after he left he stays home";
  desk.clock.advance(0.5);
  EXPECT_EQ(oneFrame(), kFullFrame) << "back after 1.5 s, the frame goes on";
}

TEST_F(ControllerTest, StepIsClampedAndNeverNegative) {
  begin();
  desk.clock.advance(3.0);
  pet->tick();
  // The 3 s gap is cut to 0.05 s, so a stall can't make him leap.
  EXPECT_DOUBLE_EQ(pet->frameDt, 0.05);
  desk.clock.advance(0.01);
  pet->tick();
  EXPECT_NEAR(pet->frameDt, 0.01, 1e-9);
  // A previous reading ahead of the clock gives a zero step.
  pet->lastTick = desk.clock.now() + 5;
  pet->tick();
  EXPECT_DOUBLE_EQ(pet->frameDt, 0);
  // lastTick is set back to the clock although it was ahead, so the next frame measures a normal
  // step again.
  EXPECT_DOUBLE_EQ(pet->lastTick, desk.clock.now());
}

TEST_F(ControllerTest, StallMovesAWalkerAtMostOneClampedStep) {
  begin();
  desk.runLoop.runFor(0.2);
  pet->state = State::walking;
  pet->ground.walkTimeLeft = 10;
  pet->facing = 1;
  const double before = pet->x;
  desk.clock.advance(3.0);
  pet->tick();
  const double moved = std::abs(pet->x - before);
  EXPECT_GT(moved, 0);
  // The bound is one step of 0.05 s at his speed, with half as much again for slack. Without the
  // clamp the 3 s stall would carry him 3 / 0.05 = 60 times as far as one such step.
  EXPECT_LE(moved, pet->walkSpeed() * pet->pace * 0.05 * 1.5 + 1e-9);
}

TEST_F(ControllerTest, OpenMenuFreezesHimButStillPlacesHisPanel) {
  begin();
  desk.runLoop.runFor(0.2);
  pet->state = State::walking;
  pet->ground.walkTimeLeft = 10;
  pet->menuOpened();
  const double x0 = pet->x;
  const int shown = panel().displayCount;
  desk.runLoop.runFor(1.0);
  EXPECT_DOUBLE_EQ(pet->x, x0);
  EXPECT_EQ(pet->state, State::walking);
  // One second holds about 60 frames; 55 leaves some slack.
  EXPECT_GE(panel().displayCount - shown, 55) << "the panel is placed every frame";
  // The middle of the frame is left out: timers are still checked and he is still drawn, but
  // nothing that moves him or changes his state runs.
  const std::vector<std::string_view> frozen = {"checkTimers", "sampleLoad", "stayHome", "updateLook", "syncWindows"};
  EXPECT_EQ(oneFrame(), frozen);

  // He was left walking with plenty of walk time, so he moves on by himself once the menu has
  // closed.
  pet->menuClosed();
  desk.runLoop.runFor(0.5);
  EXPECT_NE(pet->x, x0);
}

TEST_F(ControllerTest, UnseenReasonsSlowTheLoopAndLogOnlyOnChange) {
  begin();
  desk.log.clear();
  desk.systemEvents.send(SystemEvent::screenLocked);
  EXPECT_EQ(desk.log.count("nobody can see him (locked): ticking slowly"), 1u);
  EXPECT_DOUBLE_EQ(interval(), 0.5);

  // A second reason while one holds: nothing logged, still slow.
  desk.systemEvents.send(SystemEvent::displaySlept);
  EXPECT_EQ(desk.log.count("nobody can see him"), 1u);
  EXPECT_DOUBLE_EQ(interval(), 0.5);
  EXPECT_EQ(pet->unseenBecause, (std::set<std::string>{"display asleep", "locked"}));

  // One of the two reasons still holds, so he stays slow and nothing is logged until the last one
  // goes.
  desk.systemEvents.send(SystemEvent::screenUnlocked);
  EXPECT_FALSE(desk.log.contains("seen again"));
  desk.systemEvents.send(SystemEvent::displayWoke);
  EXPECT_EQ(desk.log.count("seen again: full speed"), 1u);
  EXPECT_DOUBLE_EQ(interval(), 1.0 / 60);
  // A change of rate must replace the timer; a second one beside it would run his frames twice.
  EXPECT_EQ(desk.runLoop.repeatingCount(), 1u);

  // Removing a reason that is not there changes nothing.
  desk.systemEvents.send(SystemEvent::screensaverStopped);
  EXPECT_EQ(desk.log.count("seen again"), 1u);
}

// While nobody can see him he lives on at 2 frames a second, but his panel is
// neither moved nor drawn; seen again, the next frame puts it where he is.
TEST_F(ControllerTest, UnseenHisPanelIsNeitherMovedNorDrawnUntilSeenAgain) {
  HeldPanels held{desk.panels};
  // Swapped in before begin(), so that his panel is made through the held set. held is local to
  // this test while pet belongs to the fixture, hence the reset at the end.
  desk.facilities().panels = &held;
  begin();
  desk.runLoop.runFor(0.2);
  // The simulated panel under the held one; its counters show what actually reaches the screen.
  auto& beneath = static_cast<sim::SimPanel&>(static_cast<HeldPanel&>(*pet->panel).inner());
  desk.systemEvents.send(SystemEvent::screensaverStarted);
  pet->state = State::walking;
  pet->ground.walkTimeLeft = 100;
  const double x0 = pet->x;
  const int sets = beneath.frameSets, displays = beneath.displayCount, marks = beneath.needsDisplayCount;
  const int flushes = beneath.flushCount;
  desk.runLoop.runFor(5.0);
  EXPECT_NE(pet->x, x0) << "he goes on living unseen";
  // The outer panel takes on every new place while the one beneath stays still. That is how the
  // right place is known as soon as he is seen again.
  EXPECT_NEAR(pet->panel->frame().midX(), pet->x, 1.0);
  EXPECT_EQ(beneath.frameSets, sets);
  EXPECT_EQ(beneath.displayCount, displays);
  EXPECT_EQ(beneath.needsDisplayCount, marks);
  EXPECT_TRUE(desk.pointer.held()) << "nor is the pointer asked for";

  desk.systemEvents.send(SystemEvent::screensaverStopped);
  EXPECT_FALSE(desk.pointer.held()) << "asked for again before the next frame";
  desk.runLoop.runFor(0.1);
  // Seen again, the held place has been passed on to the panel beneath.
  EXPECT_EQ(beneath.frame().midX(), pet->panel->frame().midX());
  EXPECT_GT(beneath.displayCount, displays);
  EXPECT_GT(beneath.flushCount, flushes);
  pet.reset();  // his panels go before the held set they came from
}

TEST_F(ControllerTest, UnseenReasonsAreLoggedInAscendingOrder) {
  begin();
  desk.log.clear();
  pet->unseenBecause = {"screensaver", "another session", "display asleep"};
  // The reasons were written directly, past the event handling, so the change has to be announced
  // by hand. The set sorts them, which gives the order in the log.
  pet->unseenBecauseChanged({});
  EXPECT_TRUE(desk.log.contains("nobody can see him (another session, display asleep, screensaver): ticking slowly"));
}

TEST_F(ControllerTest, SwitchedOffHeHasNoTimerAndNoFrames) {
  begin();
  // Written to the defaults and not through a Settings setter, so nothing tells him until
  // applySettings() is called.
  desk.defaults->set("enabled", false);
  pet->applySettings();
  EXPECT_EQ(pet->timerId(), 0u);
  // No timer stored, none ringing: not even the slow watch of the timers runs.
  EXPECT_EQ(desk.runLoop.repeatingCount(), 0u);
  EXPECT_FALSE(panel().isVisible());
  FriendTimer later;
  sim::SimRandom ids{7};
  later.id = Uuid::random(ids);
  // An hour away, so it can't ring during this test; it is there only to give him a timer to
  // watch.
  later.duration = 3600;
  later.fireDate = desk.clock.wallNow() + 3600;
  timers.add(later);
  pet->timersChanged();
  EXPECT_EQ(desk.runLoop.repeatingCount(), 1u);  // the slow watch of the timers

  steps.clear();
  pet->frameTrace = &steps;
  // The slow watch runs during this second, but it is no frame: not one step is traced.
  desk.runLoop.runFor(1.0);
  EXPECT_TRUE(steps.empty());

  // An unseen reason while off logs but schedules nothing.
  desk.systemEvents.send(SystemEvent::screensaverStarted);
  EXPECT_TRUE(desk.log.contains("nobody can see him (screensaver): ticking slowly"));
  EXPECT_EQ(desk.runLoop.repeatingCount(), 1u);

  // Switched on again he ticks at the rate of the reasons that hold.
  desk.defaults->set("enabled", true);
  pet->applySettings();
  // The screensaver reason noted while he was off still holds, so he starts at the slow rate.
  EXPECT_DOUBLE_EQ(interval(), 0.5);
  EXPECT_EQ(desk.runLoop.repeatingCount(), 1u);  // the watch gave way to the frames
  EXPECT_TRUE(panel().isVisible());
}

TEST_F(ControllerTest, SwitchedOnWhileHomeKeepsHisPanelHidden) {
  begin();
  desk.defaults->set("enabled", false);
  pet->applySettings();
  pet->home.goneHome = true;
  desk.defaults->set("enabled", true);
  pet->applySettings();
  EXPECT_NE(pet->timerId(), 0u);
  // Being at home outweighs being switched on: the frame timer runs, so that he can come back, but
  // the panel stays hidden.
  EXPECT_FALSE(panel().isVisible());
}

TEST_F(ControllerTest, SettingsWritesReachApplySettings) {
  begin();
  desk.log.clear();
  settings.setStandOnWindows(false);
  // The setter alone led to this line, and just once, so one write applies the settings one time.
  EXPECT_EQ(desk.log.count("settings applied (WALK ON WINDOWS IS OFF) | "), 1u);

  pet->keepOff.homeWindowID = 42;
  settings.setStayOnDroppedWindow(true);
  // The home window is kept while staying on a dropped window is on; switching that off forgets it
  // at once.
  EXPECT_EQ(pet->keepOff.homeWindowID, 42u);
  settings.setStayOnDroppedWindow(false);
  EXPECT_FALSE(pet->keepOff.homeWindowID);
  pet->keepOff.homeWindowID = 43;
  settings.setEnvWind(0.3);  // any write re-applies, and forgets it again
  EXPECT_FALSE(pet->keepOff.homeWindowID);
  EXPECT_EQ(desk.runLoop.repeatingCount(), 1u) << "re-applying keeps the one timer";
}

TEST_F(ControllerTest, PanelSizeFollowsTheSizeSetting) {
  struct Case {
    PetSize size;
    double height, bodyWidth, bodyHeight, pad;
  };
  // The rows fit simple formulas on the body height h: body width 0.9 h, pad 0.45 h + 4 and panel
  // height 3.05 h + 8. For medium, h = 44 gives 39.6, 23.8 and 142.2.
  const Case cases[] = {
      {PetSize::small, 105.6, 28.8, 32, 18.4},
      {PetSize::large, 203.2, 57.6, 64, 32.8},
      {PetSize::medium, 142.2, 39.6, 44, 23.8},
  };
  begin();
  for (const auto& c : cases) {
    // The new size is in place as soon as the setter returns; no frame has to run in between.
    settings.setSize(c.size);
    const Rect f = panel().frame();
    EXPECT_DOUBLE_EQ(f.width(), 240);
    EXPECT_NEAR(f.height(), c.height, 1e-9);
    EXPECT_NEAR(pet->petView->bodyWidth, c.bodyWidth, 1e-9);
    EXPECT_DOUBLE_EQ(pet->petView->bodyHeight, c.bodyHeight);
    EXPECT_DOUBLE_EQ(pet->petView->pad, c.pad);
  }
  EXPECT_EQ(desk.panels.all().size(), 1u) << "resized, never rebuilt";
}

TEST_F(ControllerTest, OnceHeIsGoneHisTimersStopAndLaterCallbacksDoNotCrash) {
  begin();
  // Held past his end, so that a click can still arrive at a view whose controller is gone.
  auto view = pet->petView;
  pet.reset();
  EXPECT_EQ(desk.runLoop.repeatingCount(), 0u);
  // From here on a setting, a system event, a desktop switch and a click are sent along routes he
  // used while alive; each must find that he is gone.
  settings.setSize(PetSize::small);
  desk.systemEvents.send(SystemEvent::screenLocked);
  desk.extras->desktops.switchTo(2);
  view->mouseDown(Point{1, 1});
  desk.runLoop.runFor(0.5);
  // Nothing is left to compare: getting this far without a crash is the result.
  SUCCEED();
}

}  // namespace
}  // namespace mossbit
