/*
 * Checks how a quick timer is built from the stored choices and how it enters the store. Each test
 * makes its own simulated desktop, puts raw values into its defaults, then compares what
 * makeQuickTimer or lastTimerChoices returns. The two differ in length: the first is given its
 * minutes, the second reads timer_minutes. The last test goes through startQuickTimer, which also
 * adds the timer to a TimerStore.
 */
#include "timers/quick_timer.h"

#include <gtest/gtest.h>

#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "timers/notifier.h"

namespace mossbit {
namespace {

TEST(QuickTimer, ReadsTheLastChoicesWithoutWritingThem) {
  struct Case {
    const char* name;
    nlohmann::json stored;  // keys to store
    bool notify, rattle;
    const char* sound;
  };
  // With both notify and rattle stored as false, notify comes back true, so a timer is never left
  // with neither. An empty sound is a choice and is kept, while a value of the wrong type counts
  // as not stored.
  const Case cases[] = {
      {"nothing stored", nlohmann::json::object(), true, true, "Glass"},
      {"neither notify nor rattle", {{"timer_notify", false}, {"timer_rattle", false}}, true, false, "Glass"},
      {"no notification", {{"timer_notify", false}}, false, true, "Glass"},
      {"no sound", {{"timer_sound", ""}}, true, true, ""},
      {"other sound", {{"timer_sound", "Frog"}, {"timer_rattle", false}}, true, false, "Frog"},
      {"ill-typed values", {{"timer_notify", "no"}, {"timer_rattle", 0}, {"timer_sound", 5}}, true, true, "Glass"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimDesktop desk;
    for (auto it = c.stored.begin(); it != c.stored.end(); ++it) desk.defaults->set(it.key(), it.value());
    // Flushed before the snapshot and again after the call, so that a write still pending would
    // show up as a difference.
    desk.defaults->flush();
    const auto before = *desk.defaultsStore();
    const FriendTimer t = makeQuickTimer(5, *desk.defaults, 1000, desk.random);
    EXPECT_EQ(t.notify, c.notify);
    EXPECT_EQ(t.rattle, c.rattle);
    EXPECT_EQ(t.sound, c.sound);
    EXPECT_TRUE(t.label.empty());
    EXPECT_EQ(t.duration, 300);
    EXPECT_EQ(t.fireDate, 1300);
    desk.defaults->flush();
    EXPECT_EQ(*desk.defaultsStore(), before);
  }
}

TEST(QuickTimer, LastLengthIsReadWithinADay) {
  // Minutes become whole seconds, rounded and then held within 1 to 86400: 2.01 gives 120.6, so
  // 121, and 0.004 gives 0.24, raised to 1.
  const std::pair<nlohmann::json, double> cases[] = {
      {nullptr, 300}, {25, 1500}, {0.001, 1}, {0.004, 1}, {-3, 1}, {1.5, 90}, {2.01, 121}, {2.5, 150},
      {1e307, 300},  // minutes beyond any length: as if none were stored
      {1e5, 86400},
      {"10", 1}, {true, 1},  // no number: read as 0 minutes
  };
  for (const auto& [stored, seconds] : cases) {
    sim::SimDesktop desk;
    // A null case leaves the key unset, which gives the 300 second default.
    if (!stored.is_null()) desk.defaults->set("timer_minutes", stored);
    EXPECT_EQ(lastTimerChoices(*desk.defaults).seconds, seconds) << stored;
  }
}

// A stored length that is no number gives the shortest one, and the log
// says so rather than promising a default; a quick timer, which does not
// read it, says nothing of it.
TEST(QuickTimer, ALastLengthThatIsNoNumberIsLoggedWithTheLengthUsed) {
  sim::SimDesktop desk;
  desk.defaults->set("timer_minutes", "ten");
  desk.log.clear();
  EXPECT_EQ(makeQuickTimer(5, *desk.defaults, 0, desk.random).duration, 300);
  EXPECT_TRUE(desk.log.lines().empty());
  EXPECT_EQ(lastTimerChoices(*desk.defaults).seconds, 1);
  // Read twice on purpose: the log must still hold one line.
  EXPECT_EQ(lastTimerChoices(*desk.defaults).seconds, 1);
  EXPECT_EQ(desk.log.lines(),
            std::vector<std::string>{R"(defaults: the stored timer_minutes is "ten", not a number; using 1 second)"});
}

TEST(QuickTimer, LengthStaysWithinADay) {
  sim::SimDesktop desk;
  EXPECT_EQ(makeQuickTimer(0, *desk.defaults, 0, desk.random).duration, 1);
  EXPECT_EQ(makeQuickTimer(-5, *desk.defaults, 0, desk.random).duration, 1);
  // Unlike the same length when stored, a huge length passed in is cut to a day.
  EXPECT_EQ(makeQuickTimer(1e307, *desk.defaults, 0, desk.random).duration, 86400);
  EXPECT_EQ(makeQuickTimer(NAN, *desk.defaults, 0, desk.random).duration, 1);
}

TEST(QuickTimer, StartingAddsInDueOrderAndTellsTheListener) {
  sim::SimDesktop desk;
  TimerStore store(*desk.defaults, desk.clock, &desk.log);
  Notifier notifier(desk.facilities());
  int changes = 0;
  store.onChange = [&] { ++changes; };
  // The longer timer starts first, so plain insertion order would fail the checks below.
  const FriendTimer hour = startQuickTimer(60, store, &notifier, desk.random);
  const FriendTimer five = startQuickTimer(5, store, &notifier, desk.random);
  ASSERT_EQ(store.timers.size(), 2u);
  EXPECT_EQ(store.timers[0], five);
  EXPECT_EQ(store.timers[1], hour);
  EXPECT_NE(five.id, hour.id);
  EXPECT_EQ(five.fireDate, desk.clock.wallNow() + 300);
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace mossbit
