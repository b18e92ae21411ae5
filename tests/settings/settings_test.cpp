/*
 * Checks the typed settings on top of the defaults database: what a fresh domain answers, how
 * unusable stored values fall back, what each writer stores, and what survives a restart or a
 * second instance. Many tests go round one side on purpose, writing raw JSON into the database and
 * reading it through a getter, or calling a setter and looking at the stored JSON. Registered
 * defaults lie beneath the persisted values, so removing a key uncovers its default again. The
 * database must be built before the settings that use it and must outlive them.
 */
#include "settings/settings.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <tuple>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/defaults.h"
#include "platform/sim/sim_desktop.h"
#include "temp_dir.h"

namespace mossbit {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  sim::SimDesktop desk;
  // The same database the settings use, so a test can store values no setter would write and see
  // exactly what a setter stored.
  Defaults& db = *desk.defaults;
  Settings settings{db, desk.clock};
  int changes = 0;
  // The counter is attached after the settings are built, so nothing done during construction is
  // counted.
  void SetUp() override {
    settings.onChange = [this] { ++changes; };
  }
};

TEST_F(SettingsTest, FreshDomainReadsRegisteredDefaults) {
  EXPECT_TRUE(db.boolValue("enabled"));
  EXPECT_EQ(settings.size(), PetSize::medium);
  EXPECT_EQ(settings.speed(), PetSpeed::normal);
  EXPECT_EQ(settings.jumpPower(), JumpPower::medium);
  // The default colour equals the first preset, which is also what a bad colour index falls back
  // to.
  EXPECT_EQ(settings.color(), (PetColor{0.98, 0.45, 0.40}));
  EXPECT_DOUBLE_EQ(settings.envWind(), 0.12);
  EXPECT_DOUBLE_EQ(settings.holidayDressUp(), 0.5);
  EXPECT_TRUE(settings.reactToCPU());
  EXPECT_TRUE(settings.respondToNotifications());
  EXPECT_TRUE(settings.standOnWindows());
  EXPECT_TRUE(settings.stayOnDroppedWindow());
  EXPECT_TRUE(settings.sneakBehindDock());
  EXPECT_TRUE(settings.surfWindows());
  EXPECT_FALSE(settings.showOverFullScreen());
  EXPECT_FALSE(settings.plainMenuIcon());
  EXPECT_TRUE(settings.holidayHalloween());
  EXPECT_FALSE(settings.holidayProps());
  EXPECT_TRUE(settings.holidayTrickOrTreat());
  EXPECT_TRUE(settings.holidayCobwebs());
  EXPECT_TRUE(settings.holidayThanksgiving());
  EXPECT_TRUE(settings.holidayBlackFriday());

  const std::pair<const char*, double> traits[] = {
      {"trait_curiosity", 0.55}, {"trait_bravery", 0.1}, {"trait_climbing", 0.6}, {"trait_balloon", 0.3},
      {"trait_jumpiness", 0.4},  {"trait_laziness", 0.55}, {"trait_shyness", 0.5}, {"trait_skating", 0.25},
      {"trait_grip", 0.5},       {"trait_webs", 0.3},      {"trait_loyalty", 0.5}, {"trait_fishing", 0.4},
  };
  // Read by key from the database instead of through the settings, which pins the spelling of the
  // stored keys along with the values.
  for (const auto& [key, value] : traits) EXPECT_DOUBLE_EQ(db.doubleValue(key), value) << key;

  // Registered values live in memory only: nothing was persisted.
  EXPECT_FALSE(db.hasPersisted("size"));
  // These have no registered default: an unset custom colour or naming day reads as absent, and
  // the keep-off list as empty.
  EXPECT_FALSE(settings.customColor());
  EXPECT_TRUE(settings.keepOffApps().empty());
  EXPECT_FALSE(settings.friendNamedOn());
}

// Whatever lands in the file, the integer readers answer a case and never
// convert an out-of-range number.
TEST_F(SettingsTest, IntegerReadersFallBackOnBadStoredValues) {
  // One stored value goes under all four keys, and each column gives what that reader must answer.
  // The ranges differ: 3 is a valid speed and colour index but no size or jump power, and 4 is a
  // valid colour index only.
  struct Case {
    nlohmann::json stored;
    PetSize size;
    PetSpeed speed;
    JumpPower jump;
    int colorIndex;
  };
  // The large numbers would pass if they were narrowed carelessly: 4294967298 is 2^32 + 2, so its
  // low 32 bits are 2, a valid case for all four readers. 2.0 is accepted as a whole number while
  // 2.5 is refused, not rounded. The colour column shows that true is not taken as 1, since it
  // answers preset 0.
  const Case cases[] = {
      {0, PetSize::small, PetSpeed::slow, JumpPower::low, 0},
      {2, PetSize::large, PetSpeed::fast, JumpPower::high, 2},
      {3, PetSize::medium, PetSpeed::evenSlower, JumpPower::medium, 3},
      {4, PetSize::medium, PetSpeed::normal, JumpPower::medium, 4},
      {5, PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
      {7, PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
      {-1, PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
      {2.0, PetSize::large, PetSpeed::fast, JumpPower::high, 2},
      {2.5, PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
      {1e300, PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
      {-1e300, PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
      {4294967298.0, PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
      {std::uint64_t{18446744073709551615ULL}, PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
      {"2", PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
      {true, PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
      {nullptr, PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
      {nlohmann::json::array({2}), PetSize::medium, PetSpeed::normal, JumpPower::medium, 0},
  };
  for (const auto& c : cases) {
    db.set("size", c.stored);
    db.set("speed", c.stored);
    db.set("jumpPower", c.stored);
    // No custom colour is stored in this test, so color() depends on this index alone.
    db.set("color", c.stored);
    EXPECT_EQ(settings.size(), c.size) << c.stored;
    EXPECT_EQ(settings.speed(), c.speed) << c.stored;
    EXPECT_EQ(settings.jumpPower(), c.jump) << c.stored;
    EXPECT_EQ(settings.color(), PetColor::presets()[static_cast<std::size_t>(c.colorIndex)]) << c.stored;
  }
}

// The values read many times a frame are kept between reads: a write to the
// database behind the settings' back (another window, a reset, a removal)
// shows at the very next read all the same.
TEST_F(SettingsTest, ValuesKeptBetweenReadsFollowEveryChangeOfTheDatabase) {
  using Getter = bool (Settings::*)() const;
  const std::pair<const char*, Getter> switches[] = {
      {"reactToCPU", &Settings::reactToCPU},
      {"respondToNotifications", &Settings::respondToNotifications},
      {"standOnWindows", &Settings::standOnWindows},
      {"stayOnDroppedWindow", &Settings::stayOnDroppedWindow},
      {"sneakBehindDock", &Settings::sneakBehindDock},
      {"surfWindows", &Settings::surfWindows},
      {"showOverFullScreen", &Settings::showOverFullScreen},
      {"plainMenuIcon", &Settings::plainMenuIcon},
      {"holiday_halloween", &Settings::holidayHalloween},
      {"holiday_props", &Settings::holidayProps},
      {"holiday_trickOrTreat", &Settings::holidayTrickOrTreat},
      {"holiday_cobwebs", &Settings::holidayCobwebs},
      {"holiday_thanksgiving", &Settings::holidayThanksgiving},
      {"holiday_blackFriday", &Settings::holidayBlackFriday},
  };
  for (const auto& [key, get] : switches) {
    SCOPED_TRACE(key);
    // Taken from the getter and not spelled out, so the same steps work for switches that are on
    // by default and for those that are off.
    const bool registered = (settings.*get)();
    EXPECT_EQ((settings.*get)(), registered) << "read again";
    // The two reads before this have filled the kept value, so a stale one would show here. The
    // removal below must in turn uncover the registered default.
    db.set(key, !registered);
    EXPECT_EQ((settings.*get)(), !registered);
    db.remove(key);
    EXPECT_EQ((settings.*get)(), registered);
  }

  // Each value is read once before it is changed: without that first read nothing would be kept
  // yet, and the test would pass even if writes did not renew it.
  EXPECT_EQ(settings.size(), PetSize::medium);
  db.set("size", 2);
  EXPECT_EQ(settings.size(), PetSize::large);
  EXPECT_EQ(settings.speed(), PetSpeed::normal);
  db.set("speed", 0);
  EXPECT_EQ(settings.speed(), PetSpeed::slow);
  EXPECT_EQ(settings.jumpPower(), JumpPower::medium);
  db.set("jumpPower", 0);
  EXPECT_EQ(settings.jumpPower(), JumpPower::low);
  EXPECT_EQ(settings.color(), PetColor::presets()[0]);
  // The colour is made from three keys, so a write to any of them has to renew it: the index, the
  // components and the flag that chooses between them.
  db.set("customColor", nlohmann::json::array({0.1, 0.2, 0.3}));
  EXPECT_EQ(settings.color(), PetColor::presets()[0]) << "not in use yet";
  db.set("useCustomColor", true);
  EXPECT_EQ(settings.color(), (PetColor{0.1, 0.2, 0.3}));
  EXPECT_DOUBLE_EQ(settings.envWind(), 0.12);
  db.set("env_wind", 0.7);
  EXPECT_DOUBLE_EQ(settings.envWind(), 0.7);
  EXPECT_DOUBLE_EQ(settings.holidayDressUp(), 0.5);
  // Registering is not a stored write, but it changes what an unset key answers, so it too must
  // discard the kept value.
  db.registerDefaults({{"holiday_dressUp", 0.25}});
  EXPECT_DOUBLE_EQ(settings.holidayDressUp(), 0.25) << "a newly registered default";

  // Traits, each in its own slot, as stored (a negative climbing means never).
  EXPECT_DOUBLE_EQ(settings.storedTrait(Trait::climbing), 0.6);
  EXPECT_DOUBLE_EQ(settings.storedTrait(Trait::shyness), 0.5);
  // Shyness is read again afterwards to show that writing one trait neither changes nor shifts
  // another's slot.
  db.set("trait_climbing", -1);
  EXPECT_DOUBLE_EQ(settings.storedTrait(Trait::climbing), -1);
  EXPECT_DOUBLE_EQ(settings.storedTrait(Trait::shyness), 0.5);
  settings.reset({Trait::climbing}, false);
  EXPECT_DOUBLE_EQ(settings.storedTrait(Trait::climbing), 0.6) << "reset to its default";
}

TEST_F(SettingsTest, FractionsClampOnReadAndWrite) {
  // What is not a number at all reads as the registered default (0.12 and 0.5).
  const std::tuple<nlohmann::json, double, double> reads[] = {
      {1.7, 1, 1},       {-0.2, 0, 0},          {0.3, 0.3, 0.3},          {1e308, 1, 1},
      {-1e308, 0, 0},    {"0.5", 0.12, 0.5},    {nullptr, 0.12, 0.5},     {1, 1, 1},
  };
  // Both keys get the same value. The two expected columns differ only where the value is no
  // number, since each key then falls back to its own default.
  for (const auto& [stored, wind, dressUp] : reads) {
    db.set("env_wind", stored);
    db.set("holiday_dressUp", stored);
    EXPECT_DOUBLE_EQ(settings.envWind(), wind) << stored;
    EXPECT_DOUBLE_EQ(settings.holidayDressUp(), dressUp) << stored;
  }
  settings.setEnvWind(-0.2);
  // Looks at the stored value itself, as the getter clamps too and would hide a setter that stored
  // -0.2 unchanged.
  EXPECT_EQ(*db.object("env_wind"), 0.0);
  settings.setHolidayDressUp(3);
  EXPECT_EQ(*db.object("holiday_dressUp"), 1.0);
  // NaN compares false with everything, so a plain range check can let it through, and JSON has no
  // way to write it. It must be stored as 0.
  settings.setEnvWind(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(*db.object("env_wind"), 0.0);
}

TEST_F(SettingsTest, SpeedWritesItsRawValue) {
  settings.setSpeed(PetSpeed::evenSlower);
  // The stored number is the case's raw value, not its place in the list of speeds: evenSlower is
  // stored as 3 although it is listed first.
  EXPECT_EQ(*db.object("speed"), 3);
  EXPECT_EQ(settings.speed(), PetSpeed::evenSlower);
  settings.setSize(PetSize::large);
  EXPECT_EQ(*db.object("size"), 2);
  settings.setJumpPower(JumpPower::low);
  EXPECT_EQ(*db.object("jumpPower"), 0);
}

TEST_F(SettingsTest, CustomColourNeedsExactlyThreeNumbers) {
  db.set("color", 3);
  db.set("useCustomColor", true);
  // The stored index 3 is what color() falls back to whenever the custom colour is switched on but
  // cannot be used.
  const PetColor lemon = PetColor::presets()[3];
  EXPECT_EQ(settings.color(), lemon) << "custom colour missing";
  // Too many components, too few, a string among the numbers, and two values that are not arrays.
  // A partly readable colour is refused as a whole, not filled up.
  const nlohmann::json invalid[] = {
      nlohmann::json::array({0.1, 0.2, 0.3, 0.4}),
      nlohmann::json::array({0.1, 0.2}),
      nlohmann::json::array({0.1, "0.2", 0.3}),
      "red",
      nlohmann::json::object(),
  };
  // The flag stays on throughout, so the fallback comes from the shape of the value and not from
  // the custom colour being switched off.
  for (const auto& v : invalid) {
    db.set("customColor", v);
    EXPECT_FALSE(settings.customColor()) << v;
    EXPECT_EQ(settings.color(), lemon) << v;
  }
  db.set("customColor", nlohmann::json::array({0.1, 0.2, 0.3}));
  EXPECT_EQ(settings.color(), (PetColor{0.1, 0.2, 0.3}));
  // A valid custom colour is still stored here; the flag alone brings the preset back.
  db.set("useCustomColor", false);
  EXPECT_EQ(settings.color(), lemon);
}

TEST_F(SettingsTest, ColourWriterStoresPresetIndexOrCustomComponents) {
  // Differs from the Mint preset by 0.01 in the last component, which is enough to make it a
  // custom colour. The preset index is then left unwritten.
  settings.setColor({0.40, 0.85, 0.66});
  EXPECT_EQ(*db.object("customColor"), nlohmann::json::array({0.40, 0.85, 0.66}));
  EXPECT_EQ(*db.object("useCustomColor"), true);
  EXPECT_FALSE(db.hasPersisted("color"));
  EXPECT_EQ(settings.color(), (PetColor{0.40, 0.85, 0.66}));

  settings.setColor({0.40, 0.85, 0.65});  // Mint
  EXPECT_EQ(*db.object("color"), 1);
  EXPECT_EQ(*db.object("useCustomColor"), false);
  // The custom colour stays stored for the Settings window's custom swatch.
  EXPECT_EQ(*db.object("customColor"), nlohmann::json::array({0.40, 0.85, 0.66}));
  EXPECT_EQ(settings.color(), PetColor::presets()[1]);
  // One call for each setColor(), although a single one writes more than one key.
  EXPECT_EQ(changes, 2);
}

TEST_F(SettingsTest, EveryWriterCallsOnChangeOnce) {
  // Each writer counts as one change however many keys it touches: naming the friend, for
  // instance, stores the name and the naming day. Writing an unchanged value or resetting nothing
  // is counted as well.
  const std::vector<std::pair<const char*, std::function<void()>>> writers = {
      {"bool", [&] { settings.setStandOnWindows(true); }},  // unchanged value still counts
      {"holiday", [&] { settings.setHolidayBlackFriday(false); }},
      {"fraction", [&] { settings.setEnvWind(0.5); }},
      {"size", [&] { settings.setSize(PetSize::small); }},
      {"speed", [&] { settings.setSpeed(PetSpeed::fast); }},
      {"jump", [&] { settings.setJumpPower(JumpPower::high); }},
      {"custom colour", [&] { settings.setColor({0.1, 0.1, 0.1}); }},
      {"named", [&] { settings.setFriendName("Pip"); }},
      {"naming day", [&] { settings.setFriendNamedOn(std::nullopt); }},
      {"keep off", [&] { settings.setKeepOff("org.example.App", true); }},
      {"reset nothing", [&] { settings.reset({}, false); }},
      {"reset all", [&] {
         settings.reset(std::vector<Trait>(allTraits().begin(), allTraits().end()), true);
       }},
  };
  for (const auto& [name, write] : writers) {
    // Set back before each writer, so that a missing call from one cannot be made up by an extra
    // call from another.
    changes = 0;
    write();
    EXPECT_EQ(changes, 1) << name;
  }
}

TEST_F(SettingsTest, NamingRecordsTodayOnce) {
  // An hour east of UTC, so local and UTC midnight differ: 14 March begins locally at 23:00 UTC on
  // the 13th. A naming day worked out in UTC would not match.
  desk.clock.utcOffsetSeconds = 3600;
  desk.clock.setLocalDate(2026, 3, 14, 15, 30);
  const double midnight = desk.clock.startOfLocalDay(desk.clock.wallNow());

  // No name: nothing is stored by a read.
  EXPECT_FALSE(settings.friendNamedOn());
  EXPECT_FALSE(db.hasPersisted("friendNamedOn"));
  // An empty name counts as no name and must not record a naming day.
  settings.setFriendName("");
  EXPECT_FALSE(db.hasPersisted("friendNamedOn"));

  changes = 0;
  settings.setFriendName("Pip");
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(db.numberValue("friendNamedOn"));
  EXPECT_DOUBLE_EQ(*db.numberValue("friendNamedOn"), midnight);
  const auto day = desk.clock.localDateTime(midnight);
  EXPECT_EQ(day.day, 14);
  EXPECT_EQ(day.hour, 0);

  // A rename days later keeps the first naming day.
  desk.clock.setLocalDate(2026, 3, 20);
  settings.setFriendName("Pippin");
  EXPECT_DOUBLE_EQ(*settings.friendNamedOn(), midnight);

  // A naming day of the wrong type reads as missing and is back-filled
  // without a change call.
  db.set("friendNamedOn", "yesterday");
  changes = 0;
  // The back-fill uses the current day, by now 20 March, because the first naming day was
  // overwritten and cannot be recovered.
  EXPECT_DOUBLE_EQ(*settings.friendNamedOn(), desk.clock.startOfLocalDay(desk.clock.wallNow()));
  EXPECT_EQ(changes, 0);

  settings.setFriendNamedOn(std::nullopt);
  // Asks the database and not the getter: a friend is still named, so reading the day through the
  // settings would fill it in again.
  EXPECT_FALSE(db.hasPersisted("friendNamedOn"));
}

TEST_F(SettingsTest, KeepOffListMovesRemovesAndTolerates) {
  // Letting an application back on that was never listed is harmless, but it does write the list,
  // here as an empty array.
  settings.setKeepOff("b", false);
  EXPECT_EQ(*db.object("keepOffApps"), nlohmann::json::array());

  db.set("keepOffApps", nlohmann::json::array({"a", "b", "c", "b"}));
  // Adding takes out both copies of "b" before appending one, so the list ends without duplicates
  // and with the newest entry last.
  settings.setKeepOff("b", true);
  EXPECT_EQ(settings.keepOffApps(), (std::vector<std::string>{"a", "c", "b"}));
  settings.setKeepOff("b", false);
  EXPECT_EQ(settings.keepOffApps(), (std::vector<std::string>{"a", "c"}));

  // What this version cannot read is passed over when reading and kept when writing.
  db.set("keepOffApps", nlohmann::json::array({"a", 3, "b"}));
  EXPECT_EQ(settings.keepOffApps(), (std::vector<std::string>{"a", "b"}));
  settings.setKeepOff("c", true);
  EXPECT_EQ(*db.object("keepOffApps"), nlohmann::json::array({"a", 3, "b", "c"}));
  settings.setKeepOff("a", false);
  // Only the matching string goes; the number 3 stays where it was although the reader passes over
  // it.
  EXPECT_EQ(*db.object("keepOffApps"), nlohmann::json::array({3, "b", "c"}));

  db.set("keepOffApps", "a");
  EXPECT_TRUE(settings.keepOffApps().empty());
  // A stored value that is no array has no entries to keep, so the next write replaces it with a
  // proper list.
  settings.setKeepOff("b", true);
  EXPECT_EQ(*db.object("keepOffApps"), nlohmann::json::array({"b"}));
}

// The list holds as many apps as the Windows & Dock pane lists, the ones
// added last: a longer stored list is cut to them at the start, and adding
// to a full list lets the oldest go; both say in the log what went.
TEST(SettingsKeepOff, AListLongerThanThePaneListsIsCutAndSaysSo) {
  constexpr std::size_t kMost = Settings::kMostKeptOffApps;
  constexpr std::size_t kStored = 20'000;
  const auto app = [](std::size_t i) { return "org.example.App" + std::to_string(i); };
  sim::SimDesktop desk;
  nlohmann::json apps = nlohmann::json::array();
  for (std::size_t i = 0; i < kStored; ++i) apps.push_back(app(i));
  desk.defaults->set("keepOffApps", std::move(apps));
  // Cleared before the settings are built, so the counts below cover only what the settings log.
  desk.log.clear();

  // The cut happens during construction, before any getter is called, and reaches the stored list
  // too, as the size check on the database shows.
  Settings s(*desk.defaults, desk.clock, &desk.log);
  const auto used = s.keepOffApps();
  ASSERT_EQ(used.size(), kMost);
  // The oldest are at the front, so the last entries survive: of 20000 stored, 19000 go and
  // App19000 becomes the first one kept.
  EXPECT_EQ(used.front(), app(kStored - kMost));
  EXPECT_EQ(used.back(), app(kStored - 1));
  EXPECT_EQ(desk.defaults->object("keepOffApps")->size(), kMost);
  // The message gives the full number but names only the first three, so a huge list cannot flood
  // the log.
  EXPECT_EQ(desk.log.count("let go of the oldest 19000 (org.example.App0, org.example.App1, org.example.App2, ...)"),
            1u);

  s.setKeepOff("org.example.New", true);
  EXPECT_EQ(s.keepOffApps().size(), kMost);
  // The list was full, so one more pushes out App19000 and App19001 moves to the front.
  EXPECT_EQ(s.keepOffApps().front(), app(kStored - kMost + 1));
  EXPECT_EQ(s.keepOffApps().back(), "org.example.New");
  EXPECT_EQ(desk.log.count("let go of the oldest 1 (" + app(kStored - kMost) + ")"), 1u);

  // One already listed moves to the end; nothing goes.
  s.setKeepOff(app(kStored - 1), true);
  EXPECT_EQ(s.keepOffApps().size(), kMost);
  EXPECT_EQ(s.keepOffApps().back(), app(kStored - 1));
  // One message from the cut at the start and one from the addition; moving an entry adds none.
  EXPECT_EQ(desk.log.count("let go of"), 2u);
}

// A compact file of 7.9 MB, nearly all of it a keep-off list of a million
// ids, no longer stops every save: what a start reads, a save writes back.
TEST(SettingsRestart, AMillionKeptOffIdsDoNotStopSaving) {
  namespace fs = std::filesystem;
  // Kept alive to the end of the test, as both database instances below work on a file inside it.
  const TempDir tmp("settings-big");
  const std::string path = tmp.file();
  std::string text = R"({"size":1,"keepOffApps":[)";
  // Writes the ids as short strings, with a comma before all but the first, until the text reaches
  // the target size.
  for (std::size_t i = 0; text.size() < 7'900'000; ++i) text += (i ? ",\"" : "\"") + std::to_string(i) + "\"";
  text += "]}";
  std::ofstream(path, std::ios::binary) << text;
  sim::SimClock clock;
  {
    Defaults db(std::make_unique<FileDefaultsStorage>(path), nullptr, nullptr);
    Settings s(db, clock);
    s.setSize(PetSize::large);
    // No flush is called here, so a clean database means that setSize() itself led to a save that
    // went through.
    EXPECT_FALSE(db.dirty());
  }
  // Measured after the first instance has gone. The ids are at most a few digits long, so the
  // shortened list fits well within 64 KiB; a larger file would mean the full list was written
  // back.
  EXPECT_LT(fs::file_size(path), 64u * 1024);
  {
    Defaults db(std::make_unique<FileDefaultsStorage>(path), nullptr, nullptr);
    Settings s(db, clock);
    // A second instance reads the file afresh, so this shows what was really saved and not what
    // the first one held in memory.
    EXPECT_EQ(s.size(), PetSize::large);
    EXPECT_EQ(s.keepOffApps().size(), Settings::kMostKeptOffApps);
  }
}

// Two instances (on two displays) over one stored domain: apps kept off or
// let back on in either are kept when the other saves, with its other keys.
TEST(SettingsShared, TwoInstancesKeepEachOthersKeepOffChanges) {
  // Both desktops hold this same store. The empty optional inside stands for a domain in which
  // nothing has been saved yet.
  auto bytes = std::make_shared<std::optional<std::string>>();
  sim::SimDesktop one(1, bytes);
  sim::SimDesktop two(2, bytes);
  Settings a(*one.defaults, one.clock);
  Settings b(*two.defaults, two.clock);
  a.setKeepOff("org.example.Mail", true);
  a.setKeepOff("org.example.Notes", true);
  one.defaults->flush();
  // Chat is added without first asking for the other instance's changes, so the flush has to join
  // the two lists: the entries already stored come first and Chat follows.
  b.setKeepOff("org.example.Chat", true);
  two.defaults->flush();
  EXPECT_EQ(b.keepOffApps(), (std::vector<std::string>{"org.example.Mail", "org.example.Notes", "org.example.Chat"}));

  // Both instances change the list before either saves. Merging has to go by single applications:
  // if the second save wrote its whole list, which still holds Mail, it would undo the first
  // instance's removal.
  a.setKeepOff("org.example.Mail", false);
  a.setSize(PetSize::large);
  b.setKeepOff("org.example.Notes", false);
  b.setSpeed(PetSpeed::fast);
  one.defaults->flush();
  two.defaults->flush();
  EXPECT_EQ(b.keepOffApps(), std::vector<std::string>{"org.example.Chat"});
  // The second save also took in the size written by the first, not just the list.
  EXPECT_EQ(b.size(), PetSize::large);
  // This instance saved first and has not seen the other's later save, so it must ask for it
  // before reading.
  one.defaults->takeInOutsideChanges();
  EXPECT_EQ(a.keepOffApps(), std::vector<std::string>{"org.example.Chat"});
  EXPECT_EQ(a.speed(), PetSpeed::fast);
}

TEST_F(SettingsTest, ResetRestoresTraitsAndMovesOnly) {
  // No trait has 0.99 as its default, so a trait that was reset can be told from one that was left
  // alone.
  for (Trait t : allTraits()) db.set(traitKey(t), 0.99);
  settings.setSpeed(PetSpeed::fast);
  settings.setJumpPower(JumpPower::high);
  settings.setSize(PetSize::large);
  settings.setColor(PetColor::presets()[4]);

  // With the second argument false only the listed traits go back; speed stays as the user set it.
  settings.reset({Trait::grip}, false);
  EXPECT_DOUBLE_EQ(db.doubleValue("trait_grip"), 0.5);
  EXPECT_DOUBLE_EQ(db.doubleValue("trait_webs"), 0.99);
  EXPECT_EQ(settings.speed(), PetSpeed::fast);

  // With true the speed and the jump power return to their defaults too. Size and colour are
  // outside a reset in either form.
  settings.reset(std::vector<Trait>(allTraits().begin(), allTraits().end()), true);
  for (Trait t : allTraits()) EXPECT_DOUBLE_EQ(db.doubleValue(traitKey(t)), traitDefault(t)) << traitKey(t);
  EXPECT_EQ(settings.speed(), PetSpeed::normal);
  EXPECT_EQ(settings.jumpPower(), JumpPower::medium);
  EXPECT_EQ(settings.size(), PetSize::large);
  EXPECT_EQ(settings.color(), PetColor::presets()[4]);
}

TEST(SettingsValues, PresetsSpeedsAndTraits) {
  EXPECT_EQ(PetColor::presetIndex({0.98, 0.45, 0.40}), 0);
  EXPECT_EQ(PetColor::presetIndex({0.7, 0.6, 0.95}), 4);
  // The last component is off by 0.01, which is no longer a preset: near matches are not rounded
  // to one.
  EXPECT_FALSE(PetColor::presetIndex({0.98, 0.45, 0.41}));
  EXPECT_STREQ(PetColor::presetNames()[2], "Sky");

  EXPECT_EQ(petSpeedFromRaw(3), PetSpeed::evenSlower);
  EXPECT_EQ(petSpeedFromRaw(0), PetSpeed::slow);
  EXPECT_FALSE(petSpeedFromRaw(4));
  EXPECT_FALSE(petSpeedFromRaw(-1));
  // The list runs from slowest to fastest, while the raw values do not: evenSlower is 3 and slow
  // is 0. Sorting by raw value would put the slowest last.
  EXPECT_EQ(allPetSpeeds(), (std::array<PetSpeed, 4>{PetSpeed::evenSlower, PetSpeed::slow, PetSpeed::normal,
                                                      PetSpeed::fast}));
  EXPECT_FALSE(petSizeFromRaw(3));
  EXPECT_FALSE(jumpPowerFromRaw(3));
  EXPECT_EQ(petSizeFromRaw(2), PetSize::large);

  // Names are matched exactly, capitals included.
  EXPECT_FALSE(traitFromRaw("Curiosity"));
  EXPECT_EQ(traitFromRaw("curiosity"), Trait::curiosity);
  // Writing a trait's name and reading it back must give the same trait, so two traits can never
  // share a stored name.
  for (Trait t : allTraits()) EXPECT_EQ(traitFromRaw(traitRawValue(t)), t);
  EXPECT_EQ(traitKey(Trait::loyalty), "trait_loyalty");
  EXPECT_STREQ(traitTitle(Trait::shyness), "Shyness");
  EXPECT_STREQ(traitEndLabels(Trait::grip)[0], "Slips off");
  EXPECT_STREQ(traitEndLabels(Trait::grip)[1], "Hangs on");
}

// What a user set survives a quit and a start, both in a real file and in
// the simulated desktop's shared store.
TEST(SettingsRestart, FileRoundTrip) {
  namespace fs = std::filesystem;
  // The process id keeps test programs running at the same time out of each other's directory.
  // Anything left there under a reused id is removed next, so the first start finds no file.
  const fs::path dir = fs::temp_directory_path() / ("mossbit-settings-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string path = (dir / "defaults.json").string();
  sim::SimClock clock;
  {
    // The directory does not exist at this point, so saving has to create it as well as the file.
    Defaults db(std::make_unique<FileDefaultsStorage>(path), nullptr, nullptr);
    EXPECT_TRUE(db.firstRun());
    Settings s(db, clock);
    s.setSize(PetSize::small);
    s.setColor({0.1, 0.2, 0.3});
    s.setFriendName("Pip");
    s.setKeepOff("org.example.App", true);
    s.setEnvWind(0.8);
  }
  {
    Defaults db(std::make_unique<FileDefaultsStorage>(path), nullptr, nullptr);
    // No longer a first run, because the file from the block above is there. That block never
    // calls flush, so its values were saved by the setters or on destruction.
    EXPECT_FALSE(db.firstRun());
    Settings s(db, clock);
    EXPECT_EQ(s.size(), PetSize::small);
    EXPECT_EQ(s.color(), (PetColor{0.1, 0.2, 0.3}));
    EXPECT_EQ(db.stringValue("friendName"), "Pip");
    // Both blocks use one simulated clock that is never moved, so today is still the day the
    // friend was named.
    EXPECT_DOUBLE_EQ(*s.friendNamedOn(), clock.startOfLocalDay(clock.wallNow()));
    EXPECT_EQ(s.keepOffApps(), std::vector<std::string>{"org.example.App"});
    EXPECT_DOUBLE_EQ(s.envWind(), 0.8);
    // Registered defaults were never written to the file.
    EXPECT_FALSE(db.hasPersisted("speed"));
    EXPECT_EQ(s.speed(), PetSpeed::normal);
  }
  fs::remove_all(dir);
}

TEST(SettingsRestart, SimulatedDesktopSharesStoredBytes) {
  auto bytes = std::make_shared<std::optional<std::string>>();
  {
    sim::SimDesktop first(1, bytes);
    Settings s(*first.defaults, first.clock);
    s.setSpeed(PetSpeed::evenSlower);
    s.setStandOnWindows(false);
  }
  // The first desktop is gone by now, so what the second one reads can only come through these
  // shared bytes.
  ASSERT_TRUE(bytes->has_value());
  sim::SimDesktop second(1, bytes);
  EXPECT_FALSE(second.defaults->firstRun());
  Settings s(*second.defaults, second.clock);
  EXPECT_EQ(s.speed(), PetSpeed::evenSlower);
  EXPECT_FALSE(s.standOnWindows());
  // Never set by the first desktop, so it still answers its registered default next to the two
  // restored values.
  EXPECT_TRUE(s.sneakBehindDock());
}

}  // namespace
}  // namespace mossbit
