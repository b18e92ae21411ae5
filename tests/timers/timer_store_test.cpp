#include "timers/timer_store.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/defaults.h"
#include "platform/random.h"
#include "platform/sim/sim_desktop.h"
#include "temp_dir.h"

namespace mossbit {
namespace {

FriendTimer makeTimer(const char* id, double fireDate, std::string label = "") {
  FriendTimer t;
  t.id = *Uuid::parse(id);
  t.label = std::move(label);
  t.duration = 300;
  t.fireDate = fireDate;
  t.sound = "Glass";
  return t;
}

constexpr const char* kA = "00000000-0000-4000-8000-00000000000A";
constexpr const char* kB = "00000000-0000-4000-8000-00000000000B";
constexpr const char* kC = "00000000-0000-4000-8000-00000000000C";

std::string storedText(sim::SimDesktop& desk) {
  const auto* v = desk.defaults->object("timers");
  return v && v->is_string() ? v->get<std::string>() : std::string("<none>");
}

struct StoreFixture : ::testing::Test {
  sim::SimDesktop desk;
  TimerStore store{*desk.defaults, desk.clock, &desk.log};
  int changes = 0;
  void SetUp() override {
    store.onChange = [this] { ++changes; };
  }
};

TEST_F(StoreFixture, WritesTheExactStoredForm) {
  FriendTimer t = makeTimer("0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9", kReferenceDateOffset + 817692799.5, "Tea");
  t.rattle = false;
  store.add(t);
  EXPECT_EQ(storedText(desk),
            R"([{"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","label":"Tea","duration":300,)"
            R"("fireDate":817692799.5,"notify":true,"rattle":false,"sound":"Glass"}])");
  EXPECT_EQ(changes, 1);
}

TEST_F(StoreFixture, AddKeepsDueOrderAndEqualDatesInInsertionOrder) {
  store.add(makeTimer(kA, 2000));
  store.add(makeTimer(kB, 1000));
  store.add(makeTimer(kC, 2000));
  ASSERT_EQ(store.timers.size(), 3u);
  EXPECT_EQ(store.timers[0].id.toString(), kB);
  EXPECT_EQ(store.timers[1].id.toString(), kA);
  EXPECT_EQ(store.timers[2].id.toString(), kC);
  EXPECT_EQ(changes, 3);
}

TEST_F(StoreFixture, TakeDueHandsOverOnceWithOneSave) {
  store.add(makeTimer(kA, 1000));
  store.add(makeTimer(kB, 1000));
  store.add(makeTimer(kC, 5000));
  changes = 0;

  EXPECT_TRUE(store.takeDue(999.9).empty());
  EXPECT_EQ(changes, 0);  // nothing due: no save

  const auto due = store.takeDue(1000);
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].id.toString(), kA);
  EXPECT_EQ(due[1].id.toString(), kB);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(store.takeDue(1000).empty());  // handed over once
  ASSERT_EQ(store.timers.size(), 1u);
  EXPECT_EQ(TimerStore::decode(storedText(desk)).timers, store.timers);
}

TEST_F(StoreFixture, RemoveSavesEvenWhenNothingMatched) {
  store.add(makeTimer(kA, 1000));
  changes = 0;
  store.remove(*Uuid::parse(kB));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(store.timers.size(), 1u);
  store.remove(*Uuid::parse(kA));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(storedText(desk), "[]");
}

TEST_F(StoreFixture, NonFiniteNumbersNeverReachTheStore) {
  store.add(makeTimer(kA, 1000));
  const std::string before = storedText(desk);
  changes = 0;

  FriendTimer bad = makeTimer(kB, 2000);
  bad.fireDate = INFINITY;
  store.add(bad);  // refused
  EXPECT_EQ(store.timers.size(), 1u);

  store.timers.push_back(bad);  // a writer that bypasses add
  store.save();
  EXPECT_EQ(storedText(desk), before);  // the key keeps the last good list
  EXPECT_EQ(changes, 1);                // and the listener still hears of it
  EXPECT_TRUE(desk.log.contains("timers: could not save the timer list"));
}

// Every change to the list reaches the stored bytes at once: killed a moment
// after setting a timer (or after one rang), he comes back with the list as
// it was, not as it was a second before.
TEST_F(StoreFixture, EveryChangeIsSavedAtOnce) {
  const auto storedList = [&] {
    const auto& bytes = *desk.defaultsStore();
    if (!bytes) return std::vector<FriendTimer>();
    const auto all = nlohmann::json::parse(*bytes);
    return TimerStore::decode(all.at("timers").get<std::string>()).timers;
  };
  store.add(makeTimer(kA, 1000));
  store.add(makeTimer(kB, 2000));
  EXPECT_EQ(storedList(), store.timers);
  store.remove(*Uuid::parse(kB));
  EXPECT_EQ(storedList(), store.timers);
  store.takeDue(1000);
  EXPECT_TRUE(storedList().empty());
}

// A label of any length is kept whole and shown cut, by code points.
TEST(FriendTimerLabel, IsShownCutAndKeptWhole) {
  std::string accents;
  for (int i = 0; i < 100; ++i) accents += "\xc3\xa9";  // é
  const std::string exact(FriendTimer::kShownLabelLength, 'x');
  struct Case {
    std::string label;
    std::string shown;
  };
  const Case cases[] = {
      {"", "Timer"},
      {"Tea", "Tea"},
      {exact, exact},
      {exact + "y", exact + "\u2026"},
      {accents, accents.substr(0, 2 * FriendTimer::kShownLabelLength) + "\u2026"},
      {std::string(1 << 20, 'z'), std::string(FriendTimer::kShownLabelLength, 'z') + "\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label.substr(0, 20));
    FriendTimer t = makeTimer(kA, 1000, c.label);
    EXPECT_EQ(t.displayLabel(), c.shown);
    EXPECT_TRUE(t.displays(c.shown));
    EXPECT_FALSE(t.displays(c.shown + "x"));
    EXPECT_FALSE(t.displays(c.label + "x"));
    EXPECT_EQ(TimerStore::decode(TimerStore::encode({t})).timers.at(0).label, c.label);
  }
}

TEST(TimerStoreRestart, RoundTripsThroughTheDefaultsFile) {
  auto bytes = std::make_shared<std::optional<std::string>>();
  std::vector<FriendTimer> saved;
  {
    sim::SimDesktop desk(1, bytes);
    TimerStore store(*desk.defaults, desk.clock, &desk.log);
    FriendTimer t = makeTimer(kA, desk.clock.wallNow() + 0.125, "Ünïcode \"quoted\" </b>");
    t.notify = false;
    t.sound.clear();
    store.add(t);
    store.add(makeTimer(kB, desk.clock.wallNow() + 60));
    saved = store.timers;
  }  // the desktop flushes its defaults
  sim::SimDesktop desk(1, bytes);
  int changes = 0;
  TimerStore store(*desk.defaults, desk.clock, &desk.log);
  store.onChange = [&] { ++changes; };
  EXPECT_EQ(store.timers, saved);
  EXPECT_EQ(changes, 0);  // loading tells nobody
  EXPECT_TRUE(store.setAsideKey().empty());
}

// Stored text written by hand or by another version: what loads, and what
// is kept aside.
struct LoadCase {
  const char* name;
  std::string stored;    // the text under "timers"
  std::size_t loaded;    // timers read
  bool keptAside;        // what could not be read was kept aside
  std::string aside = {};  // what was kept, when not the whole text
};

std::string record(const char* id, const char* extra = "", bool withSound = true) {
  return std::string(R"({"id":")") + id + R"(","label":"x","duration":60,"fireDate":100.5,"notify":true,"rattle":true)" +
         (withSound ? R"(,"sound":"")" : "") + extra + "}";
}

TEST(TimerStoreLoad, ReadsWhatItCanAndKeepsTheRestAside) {
  const LoadCase cases[] = {
      {"extra key", "[" + record(kA, R"(,"colour":"red")") + "]", 1, false},
      {"lower-case id", "[" + record("0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9") + "]", 1, false},
      {"one lacks sound", "[" + record(kA) + "," + record(kB, "", false) + "," + record(kC) + "]", 2, true,
       "[" + record(kB, "", false) + "]"},
      {"bad id", "[" + record("not-a-uuid") + ",\n  " + record(kB) + "]", 1, true, "[" + record("not-a-uuid") + "]"},
      {"wrong type", R"([{"id":")" + std::string(kA) +
                         R"(","label":"x","duration":"60","fireDate":1,"notify":true,"rattle":true,"sound":""}])",
       0, true},
      {"number out of range", "[" + record(kA, "").replace(record(kA).find("100.5"), 5, "1e999") + "]", 0, true},
      // The parser refuses a whole text for one number too large for a
      // double: only that record is lost.
      {"one number out of range", "[" + record(kA) + "," + record(kB).replace(record(kB).find("100.5"), 5, "-1e999") +
                                      "," + record(kC) + "]",
       2, true, "[" + record(kB).replace(record(kB).find("100.5"), 5, "-1e999") + "]"},
      {"an integer of 400 digits", "[" + record(kA) + "," + record(kB).replace(record(kB).find("60"), 2, std::string(400, '9')) + "]",
       1, true, "[" + record(kB).replace(record(kB).find("60"), 2, std::string(400, '9')) + "]"},
      {"a number too small is zero", "[" + record(kA).replace(record(kA).find("100.5"), 5, "1e-999") + "]", 1, false},
      {"not JSON", "[{", 0, true},
      {"nested too deep", "[" + record(kA) + "," + std::string(100000, '[') + std::string(100000, ']') + "]", 0, true},
      {"not a list", "{}", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimDesktop desk;
    desk.defaults->set("timers", c.stored);
    desk.log.clear();
    TimerStore store(*desk.defaults, desk.clock, &desk.log);
    EXPECT_EQ(store.timers.size(), c.loaded);
    EXPECT_EQ(!store.setAsideKey().empty(), c.keptAside);
    EXPECT_EQ(desk.log.count("could not be read"), c.keptAside ? 1u : 0u);
    if (c.keptAside) {
      const std::string read = ", " + std::to_string(c.loaded) + (c.loaded == 1 ? " timer read" : " timers read");
      EXPECT_TRUE(desk.log.contains(read)) << ::testing::PrintToString(desk.log.lines());
    }
    const std::string aside = c.aside.empty() ? c.stored : c.aside;
    if (c.keptAside) {
      EXPECT_EQ(desk.defaults->stringValue(store.setAsideKey()), aside);
      EXPECT_EQ(store.setAsideKey().rfind("timers.unreadable-", 0), 0u);
    }
    // The next save writes the readable timers, in upper case, and leaves the copy alone.
    store.save();
    const auto reread = TimerStore::decode(storedText(desk));
    EXPECT_TRUE(reread.complete);
    EXPECT_EQ(reread.timers, store.timers);
    EXPECT_EQ(storedText(desk).find("0a1b"), std::string::npos);
    if (c.keptAside) {
      EXPECT_EQ(desk.defaults->stringValue(store.setAsideKey()), aside);
    }
  }
}

// Two stored timers with one id were both shown, and cancelling one cancelled
// both: a later one gets a new id, the same one at every start and in every
// instance that reads the list, and nothing is lost.
TEST(TimerStoreLoad, ATimerWhoseIdAnEarlierOneHasGetsANewOne) {
  const std::string stored = TimerStore::encode(
      {makeTimer(kA, 3000, "Tea"), makeTimer(kB, 1000), makeTimer(kA, 2000, "Soup"), makeTimer(kA, 4000, "Eggs")});
  auto bytes = std::make_shared<std::optional<std::string>>();
  std::vector<FriendTimer> loaded;
  {
    sim::SimDesktop desk(1, bytes);
    desk.defaults->set("timers", stored);
    desk.log.clear();
    TimerStore store(*desk.defaults, desk.clock, &desk.log);
    ASSERT_EQ(store.timers.size(), 4u);
    std::set<Uuid> ids;
    for (const auto& t : store.timers) ids.insert(t.id);
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(store.timers[2].id.toString(), kA);  // the first stored keeps its id
    EXPECT_EQ(store.timers[2].label, "Tea");
    EXPECT_EQ(desk.log.count("timers: two timers stored had the id " + std::string(kA)), 2u);
    EXPECT_TRUE(store.setAsideKey().empty());
    loaded = store.timers;

    store.remove(*Uuid::parse(kA));  // cancels Tea only
    EXPECT_EQ(store.timers.size(), 3u);
    store.timers = loaded;
    store.save();
  }
  sim::SimDesktop desk(1, bytes);
  TimerStore again(*desk.defaults, desk.clock, &desk.log);
  EXPECT_EQ(again.timers, loaded);  // stored with the new ids: none given again

  // The same list written by another program while he runs.
  auto stored2 = std::make_shared<std::optional<std::string>>();
  sim::SimDesktop one(1, stored2);
  TimerStore store(*one.defaults, one.clock, &one.log);
  auto all = stored2->has_value() ? nlohmann::json::parse(**stored2) : nlohmann::json::object();
  all["timers"] = stored;
  *stored2 = all.dump();
  one.defaults->takeInOutsideChanges();
  EXPECT_EQ(store.timers, loaded);
  EXPECT_EQ(one.log.count("timers: two timers saved by another program had the id"), 2u);
}

// A list edited outside may be in any order: the soonest timer still comes first.
TEST(TimerStoreLoad, SortsTheStoredListByDueDate) {
  sim::SimDesktop desk;
  desk.defaults->set("timers", TimerStore::encode({makeTimer(kA, 3000), makeTimer(kB, 1000), makeTimer(kC, 3000)}));
  TimerStore store(*desk.defaults, desk.clock, &desk.log);
  ASSERT_EQ(store.timers.size(), 3u);
  EXPECT_EQ(store.timers[0].id.toString(), kB);
  EXPECT_EQ(store.timers[1].id.toString(), kA);
  EXPECT_EQ(store.timers[2].id.toString(), kC);
}

// One broken record among 25,000 (a 4.3 MB file): the whole list was copied
// aside beside the part that was read, the settings doubled past the 8 MiB a
// file may hold, and no save of any later session went through. Only the
// record that could not be read is kept aside now: read, kept and saved, the
// file takes no more room than it did.
TEST(TimerStoreLoad, ABrokenRecordCostsNoMoreRoomThanItTakes) {
  const TempDir tmp("timers-large");
  sim::SimClock clock;
  std::vector<FriendTimer> many;
  for (int i = 0; i < 25000; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
    many.push_back(makeTimer(id, clock.wallNow() + 3600 + i, "Tea for two " + std::to_string(i)));
  }
  std::string list = TimerStore::encode(many);
  list.insert(list.size() - 1, R"(,{"id":"BAD"})");
  const std::string original = nlohmann::json{{"settingsPane", "general"}, {"timers", list}}.dump();
  ASSERT_GT(original.size(), kMaxStoredBytes / 2) << "twice the list must not fit";
  std::ofstream(tmp.file(), std::ios::binary) << original;

  sim::SimLog log;
  {
    Defaults defaults(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
    TimerStore store(defaults, clock, &log);
    EXPECT_EQ(store.timers.size(), 25000u);
    EXPECT_FALSE(defaults.dirty());
  }
  EXPECT_FALSE(log.contains("could not save")) << log.lines().back();
  EXPECT_EQ(log.count("timers: the stored timer list could not be read in full (an entry lacks a field); kept what "
                      "could not be read under timers.unreadable-"),
            1u);
  std::ifstream in(tmp.file(), std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), {});
  EXPECT_LE(saved.size(), original.size() + 64);
  const auto object = nlohmann::json::parse(saved);
  EXPECT_EQ(TimerStore::decode(object.at("timers").get<std::string>()).timers, many);
  std::size_t asides = 0;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.key().rfind("timers.unreadable-", 0) != 0) continue;
    ++asides;
    EXPECT_EQ(it.value(), R"([{"id":"BAD"}])");
  }
  EXPECT_EQ(asides, 1u);
}

// Due dates another program wrote short ("%.1f") come back from the date
// read with digits they never had: written back as they were, a list does
// not grow at each save.
TEST(TimerStoreLoad, DueDatesWrittenShortAreWrittenBackNoLonger) {
  sim::SimDesktop desk;
  std::string stored = "[";
  const std::pair<const char*, const char*> timers[] = {
      {kA, "812345678.1"}, {kB, "787654321.125"}, {kC, "-12.5"}, {"00000000-0000-4000-8000-00000000000D", "800000000"}};
  for (const auto& [id, date] : timers) {
    stored += (stored.size() > 1 ? "," : "") + record(id).replace(record(id).find("100.5"), 5, date);
  }
  stored += "]";
  desk.defaults->set("timers", stored);
  TimerStore store(*desk.defaults, desk.clock, &desk.log);
  ASSERT_EQ(store.timers.size(), 4u);
  store.save();
  const std::string saved = storedText(desk);
  EXPECT_LE(saved.size(), stored.size()) << saved;
  for (const char* date : {"812345678.1", "787654321.125", "-12.5", "8e8"}) {
    EXPECT_NE(saved.find(std::string("\"fireDate\":") + date + ","), std::string::npos) << date << " in " << saved;
  }
  EXPECT_EQ(TimerStore::decode(saved).timers, store.timers);
}

TEST(TimerStoreLoad, ValueOfAnotherKindIsKeptAsIsAndCopiedOnlyOnce) {
  auto bytes = std::make_shared<std::optional<std::string>>();
  std::string asideKey;
  {
    sim::SimDesktop desk(1, bytes);
    desk.defaults->set("timers", nlohmann::json::array({1, 2}));
    TimerStore store(*desk.defaults, desk.clock, &desk.log);
    asideKey = store.setAsideKey();
    ASSERT_FALSE(asideKey.empty());
    EXPECT_EQ(*desk.defaults->object(asideKey), nlohmann::json::array({1, 2}));
  }
  sim::SimDesktop desk(1, bytes);
  TimerStore store(*desk.defaults, desk.clock, &desk.log);
  EXPECT_TRUE(store.setAsideKey().empty());  // the readable part was stored at the first start
  EXPECT_TRUE(desk.defaults->hasPersisted(asideKey));
}

// Another program writes the file while two timers run, with their list
// unreadable in part or in whole: the list read as empty (or short) took
// every timer both had for cancelled there. What could not be read is kept
// aside as at load, and cancels nothing; a list with one bad record cancels
// only what it really lacks.
TEST(TimerStoreShared, AListAnotherProgramSpoiledIsKeptAsideAndCancelsOnlyWhatItLacks) {
  const auto object = [](const char* id, double at) {
    const std::string list = TimerStore::encode({makeTimer(id, at)});
    return list.substr(1, list.size() - 2);
  };
  const auto spoiled = [](const char* id) { return std::string(R"({"id":")") + id + R"(","duration":"x"})"; };
  sim::SimClock clock;
  const double now = clock.wallNow();
  const struct {
    const char* name;
    std::string written;                 // their "timers"
    std::vector<std::string> kept;       // the list after our next change
    std::string aside;                   // what is kept aside; empty: the whole text
  } cases[] = {
      {"not JSON", "not json", {kA, kB, kC}, ""},
      {"nested 65 deep", std::string(65, '[') + std::string(65, ']'), {kA, kB, kC}, ""},
      {"nested 60,000 deep", std::string(60000, '[') + std::string(60000, ']'), {kA, kB, kC}, ""},
      {"one record spoiled", "[" + object(kA, now + 60) + "," + spoiled(kB) + "]", {kA, kB, kC},
       "[" + spoiled(kB) + "]"},
      {"one record spoiled, one timer gone", "[" + spoiled(kA) + "]", {kA, kC}, "[" + spoiled(kA) + "]"},
      {"a record that names no timer", "[" + object(kA, now + 60) + R"(,{"id":"BAD"}])", {kA, kB, kC},
       R"([{"id":"BAD"}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimDesktop desk;
    TimerStore store(*desk.defaults, clock, &desk.log);
    store.add(makeTimer(kA, now + 60));
    store.add(makeTimer(kB, now + 120));
    auto bytes = desk.defaultsStore();
    auto all = nlohmann::json::parse(**bytes);
    all["timers"] = c.written;
    *bytes = all.dump();

    store.add(makeTimer(kC, now + 180));
    std::vector<std::string> ids;
    for (const auto& t : store.timers) ids.push_back(t.id.toString());
    EXPECT_EQ(ids, c.kept);
    desk.defaults->flush();
    const auto saved = nlohmann::json::parse(**bytes);
    EXPECT_EQ(TimerStore::decode(saved.at("timers").get<std::string>()).timers, store.timers);
    std::vector<std::string> asides;
    for (auto it = saved.begin(); it != saved.end(); ++it) {
      if (it.key().rfind("timers.unreadable-", 0) == 0) asides.push_back(it.value().get<std::string>());
    }
    EXPECT_EQ(asides, std::vector<std::string>{c.aside.empty() ? c.written : c.aside});
    EXPECT_EQ(desk.log.count("timers: the timer list another program saved could not be read in full"), 1u);
  }
}

// With three timers running, another program (a dotfile manager putting its
// template in place) replaces the settings with the same object minus the
// timer list: it was taken for another Mossbit's save that had ended them
// all, with no line naming one, and the file kept no timer. No Mossbit saves
// without the list: all three stay, named nowhere as ended, and are written
// back at the quit (or when the first comes due and rings).
TEST(TimerStoreShared, AFileSavedWithoutTheListCancelsNoTimerAndGetsThemBack) {
  sim::SimClock clock;
  const double now = clock.wallNow();
  for (const bool atQuit : {true, false}) {
    SCOPED_TRACE(atQuit ? "at the quit" : "when the first comes due");
    sim::SimDesktop desk;
    TimerStore store(*desk.defaults, clock, &desk.log);
    store.add(makeTimer(kA, now + 60, "Tea"));
    store.add(makeTimer(kB, now + 120, "Soup"));
    store.add(makeTimer(kC, now + 180, "Eggs"));
    desk.defaults->flush();
    auto bytes = desk.defaultsStore();
    auto all = nlohmann::json::parse(**bytes);
    all.erase("timers");
    all["friendName"] = "Pip";  // what the template sets is taken in
    *bytes = all.dump();

    std::vector<std::string> running = {kA, kB, kC};
    if (atQuit) {
      desk.defaults->takeInOutsideChanges();
      desk.defaults->flush();
    } else {
      const auto due = store.takeDue(now + 61);
      ASSERT_EQ(due.size(), 1u);
      EXPECT_EQ(due[0].label, "Tea");  // rings
      running.erase(running.begin());
    }
    std::vector<std::string> ids;
    for (const auto& t : store.timers) ids.push_back(t.id.toString());
    EXPECT_EQ(ids, running);
    const auto saved = nlohmann::json::parse(**bytes);
    ASSERT_TRUE(saved.contains("timers")) << **bytes;
    EXPECT_EQ(TimerStore::decode(saved.at("timers").get<std::string>()).timers, store.timers);
    EXPECT_EQ(saved.at("friendName"), "Pip");
    EXPECT_EQ(desk.log.count("timers: the settings were saved by another program without the timer list; no "
                             "Mossbit does that, so the 3 running timers stay and are saved again"),
              1u);
    EXPECT_EQ(desk.log.count("timers: the list another Mossbit saved ends"), 0u);
    EXPECT_EQ(desk.defaults->unsavedUserChanges(), false);

    // Another Mossbit's list that lacks one of them ends it, by name.
    all = nlohmann::json::parse(**bytes);
    std::vector<FriendTimer> withoutSoup = store.timers;
    std::erase_if(withoutSoup, [](const FriendTimer& t) { return t.label == "Soup"; });
    all["timers"] = TimerStore::encode(withoutSoup);
    *bytes = all.dump();
    desk.defaults->takeInOutsideChanges();
    EXPECT_EQ(store.timers, withoutSoup);
    EXPECT_EQ(desk.log.count(std::string("timers: the list another Mossbit saved ends 1 timer running here "
                                         "(cancelled or rung there): \"Soup\" (") + kB + ")"),
              1u)
        << ::testing::PrintToString(desk.log.lines());
  }
}

// Two instances (on two displays) share one configuration folder: each keeps
// the other's timers, and a timer cancelled on one is neither brought back
// nor rung by the other.
TEST(TimerStoreShared, TwoInstancesKeepEachOthersTimersAndCancellations) {
  const TempDir tmp("timers-shared");
  const std::string path = tmp.file();
  sim::SimClock clock;
  struct Instance {
    Defaults defaults;
    TimerStore store;
    int changes = 0;
    Instance(const std::string& path, const Clock& clock)
        : defaults(std::make_unique<FileDefaultsStorage>(path), nullptr, nullptr), store(defaults, clock, nullptr) {
      store.onChange = [this] { ++changes; };
    }
    std::vector<std::string> ids() const {
      std::vector<std::string> out;
      for (const auto& t : store.timers) out.push_back(t.id.toString());
      return out;
    }
  };
  const double now = clock.wallNow();
  {
    Instance one(path, clock), two(path, clock);
    one.store.add(makeTimer(kA, now + 60, "Tea"));
    two.store.add(makeTimer(kB, now + 120, "Soup"));
    EXPECT_EQ(two.ids(), (std::vector<std::string>{kA, kB}));

    one.store.remove(*Uuid::parse(kA));
    EXPECT_EQ(one.ids(), std::vector<std::string>{kB});
    // The other still holds the cancelled timer; when it comes due there it
    // hears of the cancellation first, and rings nothing.
    two.changes = 0;
    EXPECT_TRUE(two.store.takeDue(now + 61).empty());
    EXPECT_EQ(two.ids(), std::vector<std::string>{kB});
    EXPECT_EQ(two.changes, 1);  // its menu and window hear of it

    two.store.add(makeTimer(kC, now + 180, "Eggs"));
    one.changes = 0;
    EXPECT_EQ(one.store.takeDue(now + 121).size(), 1u);  // Soup rings on one
    EXPECT_EQ(one.ids(), std::vector<std::string>{kC});
  }
  Instance again(path, clock);
  EXPECT_EQ(again.ids(), std::vector<std::string>{kC});
}

// Another program spoils the settings round after round: the timer list in
// a file it otherwise keeps as it was, or the whole file. Each round added a
// copy kept aside (a key in the file, or a file beside it) and nothing ever
// removed one: the file grew by the spoiled list at every round until every
// save was refused, and the folder grew without end. The newest three of
// each kind stay, each one let go is logged, and his timers are kept.
TEST(TimerStoreShared, SpoilingsRoundAfterRoundLeaveTheFolderBounded) {
  namespace fs = std::filesystem;
  const TempDir tmp("timers-spoiled");
  sim::SimClock clock;
  sim::SimLog log;
  Defaults defaults(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
  TimerStore store(defaults, clock, &log);
  const double now = clock.wallNow();
  store.add(makeTimer(kA, now + 3600, "Tea"));
  store.add(makeTimer(kB, now + 7200, "Soup"));
  const std::vector<FriendTimer> running = store.timers;

  const std::string junk(120 * 1024, 'x');  // 120 KB no parser takes
  const auto readFile = [&] {
    std::ifstream in(tmp.file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto writeOutside = [&](const std::string& text) {
    std::ofstream(tmp.file() + ".other", std::ios::binary) << text;
    fs::rename(tmp.file() + ".other", tmp.file());
  };
  const auto folderBytes = [&] {
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(tmp.dir)) total += e.file_size();
    return total;
  };
  constexpr int kRounds = 70;
  std::uintmax_t most = 0;
  for (int round = 0; round < kRounds; ++round) {
    if (round % 2 == 0) {
      auto all = nlohmann::json::parse(readFile());
      all["timers"] = junk;
      writeOutside(all.dump());
    } else {
      writeOutside("{" + junk);
    }
    clock.advance(1);
    defaults.set("friendName", "Pip " + std::to_string(round));  // saved at once: no run loop
    most = std::max(most, folderBytes());
  }

  std::size_t files = 0, keys = 0;
  for (const auto& e : fs::directory_iterator(tmp.dir)) files += e.path().filename().string() != "defaults.json";
  const auto saved = nlohmann::json::parse(readFile());
  for (auto it = saved.begin(); it != saved.end(); ++it) keys += it.key().rfind("timers.unreadable-", 0) == 0;
  EXPECT_EQ(files, kMostKeptAside);
  EXPECT_EQ(keys, kMostKeptAside);
  EXPECT_EQ(log.count("defaults: let go of timers.unreadable-"), kRounds / 2 - kMostKeptAside);
  EXPECT_EQ(log.count("an older settings file kept aside (the newest 3 are kept)"), kRounds / 2 - kMostKeptAside);
  // The file: his settings, his timers and three copies of the list; beside
  // it three spoiled files.
  EXPECT_LT(fs::file_size(tmp.file()), 4 * junk.size());
  EXPECT_LT(most, 8 * junk.size());
  EXPECT_EQ(saved.at("friendName"), "Pip 69");
  EXPECT_EQ(TimerStore::decode(saved.at("timers").get<std::string>()).timers, running);
  EXPECT_EQ(store.timers, running);
  std::printf("the folder after %d rounds of spoiling: %ju bytes (at most %ju on the way)\n", kRounds,
              folderBytes(), most);
}

// With a thousand timers running, another program writes an 8.3 MB file
// whose timer list is no JSON: kept aside in the file beside his list, it
// took the settings past the 8 MiB a file may hold, every save was refused
// and the quit lost every timer. The copy now goes first, the file as it
// stood kept whole beside the settings, and his timers are saved.
TEST(TimerStoreShared, ACopyThatLeavesNoRoomGoesBeforeHisTimers) {
  namespace fs = std::filesystem;
  const TempDir tmp("timers-no-room");
  sim::SimClock clock;
  sim::SimLog log;
  const std::string spoiled =
      nlohmann::json{{"settingsPane", "general"}, {"timers", std::string(8'300'000, 'x')}}.dump();
  ASSERT_LT(spoiled.size(), kMaxStoredBytes) << "the spoiled file itself is read";
  std::vector<FriendTimer> running;
  {
    Defaults defaults(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
    TimerStore store(defaults, clock, &log);
    for (int i = 0; i < 1000; ++i) {
      char id[40];
      std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
      store.timers.push_back(makeTimer(id, clock.wallNow() + 3600 + i, "Tea " + std::to_string(i)));
    }
    store.save();
    std::ofstream(tmp.file() + ".other", std::ios::binary) << spoiled;
    fs::rename(tmp.file() + ".other", tmp.file());

    store.add(makeTimer(kA, clock.wallNow() + 60));
    EXPECT_FALSE(defaults.dirty()) << defaults.saveProblem();
    running = store.timers;
  }
  ASSERT_EQ(running.size(), 1001u);
  EXPECT_EQ(log.count("defaults: let go of timers.unreadable-"), 1u);
  EXPECT_EQ(log.count("with the copies kept aside in them; the file as it stood is kept as " + tmp.file() +
                      ".broken-"),
            1u);
  std::vector<fs::path> beside;
  for (const auto& e : fs::directory_iterator(tmp.dir)) {
    if (e.path() != tmp.file()) beside.push_back(e.path());
  }
  ASSERT_EQ(beside.size(), 1u);
  std::ifstream in(beside[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), spoiled) << "nothing of theirs is lost";

  Defaults again(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
  TimerStore store(again, clock, &log);
  EXPECT_EQ(store.timers, running);
}

TEST(Uuid, ParsesEitherCaseAndDrawsVersionFour) {
  EXPECT_TRUE(Uuid::parse("0a1b2c3d-4e5f-4061-8293-A4B5C6D7E8F9"));
  for (const char* bad : {"0A1B2C3D4E5F-4061-8293-A4B5C6D7E8F9-", "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F", "",
                          "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8FG", "{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F}"}) {
    EXPECT_FALSE(Uuid::parse(bad)) << bad;
  }
  sim::SimDesktop desk;
  const Uuid a = Uuid::random(desk.random), b = Uuid::random(desk.random);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.toString()[14], '4');
  EXPECT_EQ(Uuid::parse(a.toString()), a);
}

}  // namespace
}  // namespace mossbit
