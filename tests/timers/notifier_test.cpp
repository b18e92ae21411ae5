#include "timers/notifier.h"

#include <gtest/gtest.h>

#include "platform/facilities.h"
#include "platform/notifications.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_extras.h"
#include "timers/timer_store.h"

namespace mossbit {
namespace {

FriendTimer timer(std::string label, std::string sound) {
  FriendTimer t;
  t.id = *Uuid::parse("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
  t.label = std::move(label);
  t.sound = std::move(sound);
  return t;
}

TEST(Notifier, PostsTitleBodyAndSoundChoice) {
  sim::SimDesktop desk;
  auto& posted = desk.extras->notifications.posted;
  Notifier notifier(desk.facilities());

  notifier.post(timer("", ""));
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].identifier, "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
  EXPECT_EQ(posted[0].title, "Timer");
  EXPECT_EQ(posted[0].body, "Time's up. Click him to stop the racket.");
  EXPECT_TRUE(posted[0].defaultSound);

  desk.defaults->set("friendName", "Bob");
  notifier.post(timer("Tea", "Glass"));
  EXPECT_EQ(posted[1].title, "Tea");
  EXPECT_EQ(posted[1].body, "Time's up. Click Bob to stop the racket.");
  EXPECT_FALSE(posted[1].defaultSound);  // the alarm plays the chosen sound itself

  // An over-long name is cut by code points, never inside one.
  std::string longName;
  for (int i = 0; i < 40; ++i) longName += "\xc3\xa9";  // é
  desk.defaults->set("friendName", longName);
  notifier.post(timer("", ""));
  EXPECT_EQ(posted[2].body, "Time's up. Click " + longName.substr(0, 64) + "\u2026 to stop the racket.");

  // A label a megabyte long is shown cut.
  desk.clock.advance(Notifier::kBurstSeconds);
  notifier.post(timer(std::string(1 << 20, 'x'), ""));
  EXPECT_EQ(posted[3].title, std::string(FriendTimer::kShownLabelLength, 'x') + "\u2026");

  // A name that turns text backwards does so only inside itself.
  desk.clock.advance(Notifier::kBurstSeconds);
  desk.defaults->set("friendName", "\u202EBob");
  notifier.post(timer("", ""));
  ASSERT_EQ(posted.size(), 5u);
  EXPECT_EQ(posted[4].body, "Time's up. Click \u2068\u202EBob\u202C\u2069 to stop the racket.");
}

// Many timers due at once (ten thousand overdue at a start) never flood the
// notification server: a few go out, the rest are summed up in one at the
// end of the burst, which opens like any timer's.
TEST(Notifier, ManyDueAtOncePostAFewAndOneSummary) {
  struct Case {
    int due;
    std::vector<std::string> titles;  // after the burst
  };
  const Case cases[] = {
      {1, {"T0"}},
      {Notifier::kBurst + 1, {"T0", "T1", "T2", "T3"}},  // a single one held is shown as itself
      {10000, {"T0", "T1", "T2", "9997 more timers are due"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.due);
    sim::SimDesktop desk;
    auto& notifications = desk.extras->notifications;
    Notifier notifier(desk.facilities());
    std::vector<Uuid> opened;
    notifier.onOpened = [&](const Uuid& id) { opened.push_back(id); };
    std::vector<FriendTimer> timers;
    for (int i = 0; i < c.due; ++i) {
      FriendTimer t = timer("T" + std::to_string(i), "");
      t.id = Uuid::random(desk.random);
      timers.push_back(t);
      notifier.post(t);
    }
    EXPECT_EQ(notifications.posted.size(), std::min<std::size_t>(c.due, Notifier::kBurst));
    desk.runLoop.runFor(Notifier::kBurstSeconds);
    std::vector<std::string> titles;
    for (const auto& r : notifications.posted) titles.push_back(r.title);
    EXPECT_EQ(titles, c.titles);
    EXPECT_TRUE(notifications.open(notifications.posted.back().identifier));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], timers.back().id);
  }
}

// After a burst, timers ring with their own notifications again.
TEST(Notifier, TheNextBurstPostsAgain) {
  sim::SimDesktop desk;
  auto& posted = desk.extras->notifications.posted;
  Notifier notifier(desk.facilities());
  for (int i = 0; i < 10; ++i) notifier.post(timer("early", ""));
  desk.runLoop.runFor(Notifier::kBurstSeconds);
  ASSERT_EQ(posted.size(), 4u);
  desk.clock.advance(Notifier::kBurstSeconds);
  notifier.post(timer("later", ""));
  ASSERT_EQ(posted.size(), 5u);
  EXPECT_EQ(posted.back().title, "later");
}

TEST(Notifier, OpeningPassesOnOurIdOnce) {
  sim::SimDesktop desk;
  auto& notifications = desk.extras->notifications;
  Notifier notifier(desk.facilities());
  std::vector<Uuid> opened;
  notifier.onOpened = [&](const Uuid& id) { opened.push_back(id); };

  notifier.post(timer("Tea", ""));
  notifications.post({"not-a-timer", "x", "y", false});  // some other notification of ours
  EXPECT_TRUE(notifications.open("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"));
  EXPECT_TRUE(notifications.open("not-a-timer"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].toString(), "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9");
}

TEST(Notifier, PlaysOnlyKnownSoundNames) {
  sim::SimDesktop desk;
  auto& sounds = desk.extras->sounds;
  Notifier notifier(desk.facilities());
  for (const char* name : {"Glass", "Glass", "", "glass", "../../etc/passwd", "Basso"}) notifier.playTimerSound(name);
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"Glass", "Glass", "Basso"}));
  for (auto name : kTimerSounds) EXPECT_TRUE(soundThemeEvent(name)) << name;
}

// A facility the system lacks is a do-nothing stand-in: the notifier's calls
// that need it do nothing, and the rest still work. With only the
// notifications and the sounds real, and a clock that stands still and a
// run loop that never runs, timers still post (the burst still holds, the
// name unknown), sounds still play and opening still answers; with nothing
// real at all every call returns (nothing else of it can be seen).
TEST(Notifier, DoesNotCrashOnDoNothingFacilities) {
  sim::SimDesktop desk;
  auto& notifications = desk.extras->notifications;
  auto& sounds = desk.extras->sounds;
  {
    Facilities some;
    some.notifications = &notifications;
    some.sounds = &sounds;
    Notifier notifier(some);
    std::vector<Uuid> opened;
    notifier.onOpened = [&](const Uuid& id) { opened.push_back(id); };
    for (int i = 0; i < 10; ++i) notifier.post(timer("Tea", ""));
    ASSERT_EQ(notifications.posted.size(), static_cast<std::size_t>(Notifier::kBurst))
        << "the rest are held, and with no run loop never summed up";
    EXPECT_EQ(notifications.posted[0].title, "Tea");
    EXPECT_EQ(notifications.posted[0].body, "Time's up. Click him to stop the racket.") << "no stored name";
    notifier.playTimerSound("Glass");
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"Glass"}));
    EXPECT_TRUE(notifications.open(notifications.posted[0].identifier));
    EXPECT_EQ(opened.size(), 1u);
  }

  Facilities bare;
  Notifier notifier(bare);
  for (int i = 0; i < 10; ++i) notifier.post(timer("Tea", "Glass"));
  notifier.playTimerSound("Glass");
}

}  // namespace
}  // namespace mossbit
