/*
 * Exercises the timer model over a simulated desktop, without opening a window. Stored settings
 * are put in place before a model is built from them; setters then change its choices, and start()
 * turns those into a timer in the store and saves them for the next model. The tests move time by
 * advancing the simulated clock, so due times are compared exactly.
 */
#include "timers/timers_model.h"

#include <gtest/gtest.h>

#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "timers/notifier.h"

namespace mossbit {
namespace {

// Member order matters: the store, the notifier and the sounds reference are all built from the
// desktop, so it must be declared first and is destroyed last.
struct TimersModelTest : ::testing::Test {
  sim::SimDesktop desk;
  TimerStore store{*desk.defaults, desk.clock, &desk.log};
  Notifier notifier{desk.facilities()};
  sim::SimSounds& sounds = desk.extras->sounds;
};

TEST_F(TimersModelTest, OpensWithTheLastChoicesOrTheirDefaults) {
  struct Case {
    const char* name;
    nlohmann::json stored;
    double seconds;
    bool notify, rattle;
    const char* sound;
  };
  // Minutes become seconds, rounded and held within 1 to 86400: 2.01 gives 120.6, so 121, and
  // 0.004 gives 0.24, which rounds to 0 and is raised to 1. 1e307 times 60 overflows to infinity,
  // and the default of 300 is used instead. Ill-typed switches and sounds fall back to their
  // defaults, while ill-typed minutes count as 0.
  const Case cases[] = {
      {"first run", nlohmann::json::object(), 300, true, true, "Glass"},
      {"no minutes", {{"timer_minutes", 0}}, 1, true, true, "Glass"},
      {"negative minutes", {{"timer_minutes", -4}}, 1, true, true, "Glass"},
      {"rounds to no second", {{"timer_minutes", 0.004}}, 1, true, true, "Glass"},
      {"a minute and a half", {{"timer_minutes", 1.5}}, 90, true, true, "Glass"},
      {"rounded to the second", {{"timer_minutes", 2.01}}, 121, true, true, "Glass"},
      {"more than a day", {{"timer_minutes", 5000}}, 86400, true, true, "Glass"},
      {"beyond any length", {{"timer_minutes", 1e307}}, 300, true, true, "Glass"},
      // Read as 0 minutes, as the database reads what is no number.
      {"not a number", {{"timer_minutes", "ten"}}, 1, true, true, "Glass"},
      {"null", {{"timer_minutes", nullptr}}, 1, true, true, "Glass"},
      // Not forced on here, unlike a quick timer: the window says why it cannot start.
      {"neither way to ring", {{"timer_notify", false}, {"timer_rattle", false}, {"timer_sound", ""}}, 300, false,
       false, ""},
      {"ill-typed", {{"timer_notify", "no"}, {"timer_rattle", 0}, {"timer_sound", 3}}, 300, true, true, "Glass"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A desktop for each case, so that neither settings nor played sounds carry over from the one
    // before.
    sim::SimDesktop d;
    // Only the listed keys are set; for the first run the loop does nothing and every key stays
    // missing.
    for (auto it = c.stored.begin(); it != c.stored.end(); ++it) d.defaults->set(it.key(), it.value());
    TimerStore s(*d.defaults, d.clock, &d.log);
    Notifier n(d.facilities());
    TimersModel m(s, n, d.facilities());
    EXPECT_EQ(m.seconds(), c.seconds);
    EXPECT_EQ(m.notify(), c.notify);
    EXPECT_EQ(m.rattle(), c.rattle);
    EXPECT_EQ(m.sound(), c.sound);
    EXPECT_EQ(m.label(), "");
    EXPECT_EQ(m.canStart(), c.notify || c.rattle);
    EXPECT_TRUE(d.extras->sounds.played.empty());  // the first value is no choice
  }
}

TEST_F(TimersModelTest, StartingRemembersTheChoicesAndKeepsAllButTheLabel) {
  TimersModel m(store, notifier, desk.facilities());
  int storeChanges = 0, modelChanges = 0;
  store.onChange = [&] { ++storeChanges; };
  m.onChange = [&] { ++modelChanges; };

  m.setSeconds(600);
  m.start();  // ten minutes, no label
  m.setSeconds(90);
  m.setLabel("  Tea\t");
  m.setNotify(false);
  m.setSound("Frog");
  // The first timer is due at 600 s, the second, started at 2 s, at 92 s. Sorting by due time
  // therefore reverses the order in which they were started.
  desk.clock.advance(2);
  m.start();

  ASSERT_EQ(store.timers.size(), 2u);
  EXPECT_EQ(storeChanges, 2);
  // Only a lower bound: how often the setters report a change is left open, while the store must
  // report exactly once per start.
  EXPECT_GT(modelChanges, 2);
  const FriendTimer& tea = store.timers[0];  // due first although started later
  EXPECT_EQ(tea.label, "Tea");
  EXPECT_EQ(tea.duration, 90);
  EXPECT_EQ(tea.fireDate, desk.clock.wallNow() + 90);
  EXPECT_FALSE(tea.notify);
  EXPECT_TRUE(tea.rattle);
  EXPECT_EQ(tea.sound, "Frog");
  EXPECT_EQ(store.timers[1].label, "");
  EXPECT_EQ(store.timers[1].duration, 600);
  EXPECT_NE(tea.id, store.timers[1].id);

  EXPECT_EQ(m.label(), "");
  EXPECT_EQ(m.seconds(), 90);
  EXPECT_FALSE(m.notify());
  EXPECT_EQ(m.sound(), "Frog");
  // The clock moved 2 s after the model was built, so a time kept from then would fail here.
  EXPECT_EQ(m.now(), desk.clock.wallNow());

  // The next run's window starts from these choices.
  EXPECT_EQ(desk.defaults->doubleValue("timer_minutes"), 1.5);
  // A second model over the same settings plays the next run. The 90 s were saved as 1.5 minutes
  // and must come back as 90; the label is not carried over.
  TimersModel next(store, notifier, desk.facilities());
  EXPECT_EQ(next.seconds(), 90);
  EXPECT_FALSE(next.notify());
  EXPECT_TRUE(next.rattle());
  EXPECT_EQ(next.sound(), "Frog");
  EXPECT_EQ(next.label(), "");
}

TEST_F(TimersModelTest, LabelsAreTrimmedOfSpacesButNotOfLineBreaks) {
  TimersModel m(store, notifier, desk.facilities());
  // Typed text, then the label expected in the store. The second case has a no-break, an
  // ideographic and a thin space, so trimming only ASCII blanks would fail.
  const std::pair<const char*, const char*> cases[] = {
      {"  Tea  ", "Tea"},
      {"\u00a0\u3000Tea\u2009\t", "Tea"},
      {"   ", ""},
      {"Tea\n", "Tea\n"},
      {"Green tea", "Green tea"},
  };
  for (const auto& [typed, stored] : cases) {
    // Emptied each round, so that index 0 is the timer just started.
    store.timers.clear();
    m.setLabel(typed);
    m.start();
    ASSERT_EQ(store.timers.size(), 1u);
    EXPECT_EQ(store.timers[0].label, stored) << typed;
  }
}

TEST_F(TimersModelTest, WithoutANotificationOrARattleNothingStarts) {
  TimersModel m(store, notifier, desk.facilities());
  m.setNotify(false);
  m.setRattle(false);
  EXPECT_FALSE(m.canStart());
  m.start();
  EXPECT_TRUE(store.timers.empty());
  // A refused start must not save the choices either, or the next run would open with both ways to
  // ring turned off.
  EXPECT_FALSE(desk.defaults->hasPersisted("timer_notify"));
  // A rattle alone is enough.
  m.setRattle(true);
  m.start();
  EXPECT_EQ(store.timers.size(), 1u);
}

TEST_F(TimersModelTest, ANewSoundIsPlayedOnceAsAPreview) {
  TimersModel m(store, notifier, desk.facilities());
  m.setSound("Glass");  // already chosen
  m.setSound("");       // none plays nothing
  m.setSound("Hero");
  m.setSound("Hero");
  m.setSound("Nonsense");  // no such sound
  // Comparing the whole list also proves that the unchanged, empty and unknown names played
  // nothing.
  EXPECT_EQ(sounds.played, std::vector<std::string>{"Hero"});
  // An unknown name is still kept as the choice; only its preview is missing.
  EXPECT_EQ(m.sound(), "Nonsense");
}

TEST_F(TimersModelTest, CancelRemovesTheTimerAndReadsTheClockAndConsentAgain) {
  TimersModel m(store, notifier, desk.facilities());
  m.start();
  // A copy, since cancelling removes the timer that holds the original.
  const Uuid id = store.timers.at(0).id;
  int storeChanges = 0;
  store.onChange = [&] { ++storeChanges; };

  desk.clock.advance(3);
  desk.extras->accessibility.setTrusted(true);
  m.cancel(id);
  EXPECT_TRUE(store.timers.empty());
  EXPECT_EQ(m.now(), desk.clock.wallNow());
  EXPECT_TRUE(m.trusted());
  // Already gone (rung meanwhile): only a save.
  m.cancel(id);
  // One change for each cancel, the second included although its id matched nothing. The start
  // came before the counter was attached.
  EXPECT_EQ(storeChanges, 2);
}

TEST_F(TimersModelTest, LengthsBelowASecondAreRefused) {
  TimersModel m(store, notifier, desk.facilities());
  // Refused values leave the old length in place instead of being raised to 1, unlike stored
  // minutes that are too small; 0.99 is not rounded up first.
  for (double refused : {0.0, 0.99, -60.0, std::nan(""), HUGE_VAL}) {
    m.setSeconds(refused);
    EXPECT_EQ(m.seconds(), 300) << refused;
  }
}

}  // namespace
}  // namespace mossbit
