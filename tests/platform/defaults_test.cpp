// The defaults database against outside text, a storage that fails, a
// settings file that cannot be read, and an exit without unwinding.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>

#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ordinary_user.h"
#include "platform/defaults.h"
#include "platform/json_numbers.h"
#include "platform/sim/sim_core.h"
#include "temp_dir.h"

namespace mossbit {
namespace {

namespace fs = std::filesystem;

// Entries kept aside next to the settings file.
std::vector<fs::path> keptAside(const TempDir& tmp) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(tmp.dir)) {
    if (e.path().filename().string().rfind("defaults.json.broken-", 0) == 0) out.push_back(e.path());
  }
  return out;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DefaultsSave, TextThatIsNotUtf8IsSavedWithReplacements) {
  auto bytes = std::make_shared<std::optional<std::string>>();
  {
    Defaults d(std::make_unique<MemoryDefaultsStorage>(bytes), nullptr, nullptr);
    d.set("keepOffApps", nlohmann::json::array({"Caf\xE9", "org.example.App"}));
    EXPECT_FALSE(d.dirty());
  }
  ASSERT_TRUE(bytes->has_value());
  Defaults again(std::make_unique<MemoryDefaultsStorage>(bytes), nullptr, nullptr);
  EXPECT_FALSE(again.firstRun());
  EXPECT_EQ(*again.object("keepOffApps"), nlohmann::json::array({"Caf\xEF\xBF\xBD", "org.example.App"}));
}

// Readers that keep a value until the generation moves must see every way a
// value can change, and reads alone must not move it.
TEST(DefaultsGeneration, MovesWithEveryChangeAndOnlyThen) {
  Defaults d(std::make_unique<MemoryDefaultsStorage>(), nullptr, nullptr);
  auto g = d.generation();
  const auto moved = [&] {
    const bool m = d.generation() != g;
    g = d.generation();
    return m;
  };
  (void)d.boolValue("reactToCPU");
  (void)d.object("friendName");
  EXPECT_FALSE(moved()) << "reading";
  d.registerDefaults({{"env_wind", 0.12}});
  EXPECT_TRUE(moved()) << "registering";
  d.set("friendName", "Pip");
  EXPECT_TRUE(moved()) << "writing";
  d.set("friendName", "Pip");
  EXPECT_TRUE(moved()) << "writing the same again";
  d.remove("friendName");
  EXPECT_TRUE(moved()) << "removing";
  d.set("env_wind", std::nan(""));
  EXPECT_FALSE(moved()) << "a refused write";
}

TEST(DefaultsSave, AStorageThatThrowsIsLoggedAndTriedAgain) {
  struct ThrowingStorage : MemoryDefaultsStorage {
    bool throws = true;
    void save(const std::string& bytes) override {
      if (throws) throw std::runtime_error("disk gone");
      MemoryDefaultsStorage::save(bytes);
    }
  };
  sim::SimLog log;
  auto storage = std::make_unique<ThrowingStorage>();
  auto* raw = storage.get();
  Defaults d(std::move(storage), nullptr, &log);
  d.set("size", 2);  // saves at once without a run loop
  EXPECT_TRUE(log.contains("defaults: could not save the settings (disk gone)"));
  EXPECT_TRUE(d.dirty());
  raw->throws = false;
  d.set("speed", 1);
  EXPECT_FALSE(d.dirty());
  EXPECT_EQ(nlohmann::json::parse(**raw->bytes()), (nlohmann::json{{"size", 2}, {"speed", 1}}));
}

// A quit that cannot save reports the user's changes lost; the program's
// own (the pane the welcome opens on, a copy kept aside) are no loss of his.
TEST(DefaultsSave, OnlyTheUsersChangesCountAsUnsaved) {
  auto storage = std::make_unique<MemoryDefaultsStorage>();
  auto* raw = storage.get();
  raw->failSaves = true;
  Defaults d(std::move(storage), nullptr, nullptr);
  d.set("settingsPane", "appearance", Defaults::By::program);
  EXPECT_TRUE(d.dirty());
  EXPECT_FALSE(d.unsavedUserChanges());
  d.set("size", 2);
  EXPECT_TRUE(d.unsavedUserChanges());
  d.set("settingsPane", "general", Defaults::By::program);
  EXPECT_TRUE(d.unsavedUserChanges()) << "still unsaved";
  raw->failSaves = false;
  d.remove("speed", Defaults::By::program);
  EXPECT_FALSE(d.dirty());
  EXPECT_FALSE(d.unsavedUserChanges());
}

// A family of copies kept among the settings keeps its newest three, by the
// date and then the count in their names; one just made stays even when the
// clock went back, and keys of the family's prefix in another form are no
// copies of ours.
TEST(DefaultsKeptAside, AFamilyKeepsItsNewestCopies) {
  const nlohmann::json stored = {{"size", 2},
                                 {"copy-20240101-120000", "a"},
                                 {"copy-20240101-120000-2", "b"},
                                 {"copy-20240101-120000-10", "c"},
                                 {"copy-20231231-235959", "d"},
                                 {"copy-20240102-000000", "e"},
                                 {"copy-mine", "f"}};
  auto bytes = std::make_shared<std::optional<std::string>>(stored.dump());
  sim::SimLog log;
  Defaults d(std::make_unique<MemoryDefaultsStorage>(bytes), nullptr, &log);
  d.keepAsideUnder("copy-");
  const auto kept = [&] {
    std::vector<std::string> out;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
      if (d.hasPersisted(it.key()) && it.key() != "size") out.push_back(it.key());
    }
    if (d.hasPersisted("copy-20200101-000000")) out.push_back("copy-20200101-000000");
    return out;
  };
  EXPECT_EQ(kept(), (std::vector<std::string>{"copy-20240101-120000-10", "copy-20240101-120000-2",
                                               "copy-20240102-000000", "copy-mine"}));
  EXPECT_EQ(log.count("defaults: let go of copy-"), 2u);
  EXPECT_TRUE(log.contains(
      "defaults: let go of copy-20231231-235959, an older copy kept aside (1 bytes; the newest 3 are kept)"));
  EXPECT_EQ(nlohmann::json::parse(**bytes).size(), 5u) << "saved at once: no run loop";

  d.keepAside("copy-20200101-000000", "g");
  EXPECT_EQ(kept(), (std::vector<std::string>{"copy-20240101-120000-10", "copy-20240102-000000", "copy-mine",
                                               "copy-20200101-000000"}));
  EXPECT_FALSE(d.unsavedUserChanges());
}

// A file that is there but cannot be read still holds the user's settings:
// it is kept aside, never saved over as if nothing were stored.
TEST(FileDefaultsStorage, AFileThatCannotBeReadIsKeptAside) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
  };
  const Case cases[] = {
      {"directory", [](const std::string& p) {
         fs::create_directory(p);
         std::ofstream(p + "/inside") << "x";
       }},
      {"symlink loop", [](const std::string& p) { fs::create_symlink(p, p); }},
      {"no read permission", [](const std::string& p) {
         std::ofstream(p) << R"({"friendName":"Pip"})";
         fs::permissions(p, fs::perms::none);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp("defaults-unreadable");
    // Root reads a file of mode 000 regardless: every case runs as an
    // ordinary user, in a folder of that user's.
    ASSERT_EQ(::chown(tmp.dir.c_str(), ordinaryUser(), ordinaryUser()), 0);
    const std::string result = asOrdinaryUser([&]() -> std::string {
      std::string failures;
      const auto fail = [&](const std::string& what) { failures += what + "; "; };
      c.make(tmp.file());
      sim::SimLog log;
      {
        Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
        if (!d.firstRun()) fail("not a first run");
        if (log.count("could not be read") != 1u) fail("not logged once as unreadable");
        d.set("size", 2);
      }
      const auto aside = keptAside(tmp);
      if (aside.size() != 1u) return failures + std::to_string(aside.size()) + " files kept aside";
      if (!fs::exists(fs::symlink_status(aside[0]))) fail("the file kept aside is gone");
      if (!log.contains(aside[0].string())) fail("the log does not name " + aside[0].string());
      if (nlohmann::json::parse(readAll(tmp.file())) != nlohmann::json{{"size", 2}}) fail("saved: " + readAll(tmp.file()));
      return failures;
    });
    EXPECT_EQ(result, "");
  }
}

// A number too large for a double costs its own key, not the whole file: the
// rest is read and written back, and the file as it was is kept aside.
TEST(FileDefaultsStorage, ANumberTooLargeToReadCostsOnlyItsKey) {
  TempDir tmp("defaults-overflow");
  const std::string original =
      R"({"friendName": "Pip", "env_wind": 1e999, "keepOffApps": ["org.example.Mail"], "size": 2,)"
      R"( "tossRecord": -7e400, "timer_minutes": 1e-999})";
  std::ofstream(tmp.file()) << original;
  sim::SimLog log;
  {
    Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
    EXPECT_FALSE(d.firstRun());
    EXPECT_EQ(d.stringValue("friendName"), "Pip");
    EXPECT_EQ(d.integerValue("size"), 2);
    EXPECT_FALSE(d.hasPersisted("env_wind"));
    EXPECT_FALSE(d.hasPersisted("tossRecord"));
    // Too small for a double is 0, which the parser takes by itself.
    EXPECT_EQ(d.numberValue("timer_minutes"), 0.0);
    EXPECT_EQ(log.count("2 numbers too large to read (env_wind, tossRecord read as unset)"), 1u)
        << (log.lines().empty() ? std::string() : log.lines().back());
    EXPECT_EQ(log.count("could not be read"), 0u);
  }
  ASSERT_EQ(keptAside(tmp).size(), 1u);
  EXPECT_EQ(readAll(keptAside(tmp)[0].string()), original);
  const auto saved = nlohmann::json::parse(readAll(tmp.file()));
  EXPECT_EQ(saved.value("friendName", ""), "Pip");
  EXPECT_EQ(saved.at("keepOffApps"), nlohmann::json::array({"org.example.Mail"}));
  EXPECT_FALSE(saved.contains("env_wind"));
}

// Wherever such a number stands, the log names where: a key that held one is
// unset, one inside a list or an object reads as null there.
TEST(FileDefaultsStorage, ANumberTooLargeToReadIsNamedWhereverItStands) {
  TempDir tmp("defaults-overflow-deep");
  std::ofstream(tmp.file()) << R"({"w": [1e999, 2], "pane": "general", "a": {"b\u00e9": [3, {"c": -1e999}]},)"
                            << R"( "tossRecord": 7e400})";
  sim::SimLog log;
  Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
  EXPECT_EQ(
      log.count("holds 3 numbers too large to read (tossRecord read as unset; w[0], a.b\u00e9[1].c read as null)"),
      1u)
      << (log.lines().empty() ? std::string() : log.lines().back());
  EXPECT_EQ(*d.object("w"), nlohmann::json::parse("[null, 2]"));
  EXPECT_EQ(d.stringValue("pane"), "general");
}

// Lists nested far deeper than anything the program writes: writing such a
// tree back (or copying it) recursed once a level and overflowed the stack,
// at start when under "timers", at the first change under any other key.
// Such a file is broken: kept aside before any tree is built.
TEST(FileDefaultsStorage, AFileNestedTooDeepIsKeptAside) {
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  const struct {
    const char* name;
    std::string text;
    bool keptAside;
  } cases[] = {
      {"under timers", R"({"settingsPane":"general","timers":)" + deep + "}", true},
      {"under another key", R"({"settingsPane":"general","notes":)" + deep + "}", true},
      {"with a number too large to read", R"({"notes":)" + deep + R"(,"env_wind":1e999})", true},
      {"just deep enough", R"({"notes":)" + std::string(kMostJsonDepth - 1, '[') +
                               std::string(kMostJsonDepth - 1, ']') + "}",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp("defaults-deep");
    std::ofstream(tmp.file(), std::ios::binary) << c.text;
    sim::SimLog log;
    {
      Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
      EXPECT_EQ(d.firstRun(), c.keptAside);
      EXPECT_EQ(log.count("nests lists or objects more than 64 levels deep"), c.keptAside ? 1u : 0u)
          << (log.lines().empty() ? std::string() : log.lines().front());
      d.set("size", 2);
      EXPECT_FALSE(d.dirty());
    }
    ASSERT_EQ(keptAside(tmp).size(), c.keptAside ? 1u : 0u);
    if (c.keptAside) {
      EXPECT_EQ(readAll(keptAside(tmp)[0].string()), c.text);
      EXPECT_EQ(nlohmann::json::parse(readAll(tmp.file())), (nlohmann::json{{"size", 2}}));
    }
  }
}

// The same file written by another program while he runs: taken for broken
// when his next save looks for outside changes, kept aside, and his settings
// saved in its place.
TEST(DefaultsSave, AFileNestedTooDeepWrittenOutsideIsKeptAside) {
  auto bytes = std::make_shared<std::optional<std::string>>();
  auto storage = std::make_unique<MemoryDefaultsStorage>(bytes);
  MemoryDefaultsStorage* stored = storage.get();
  sim::SimLog log;
  Defaults d(std::move(storage), nullptr, &log);
  d.set("friendName", "Pip");
  const std::string outside =
      R"({"friendName":"Bo","notes":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
  *bytes = outside;
  d.set("size", 2);
  EXPECT_TRUE(log.contains("was changed outside and could not be read (it nests lists or objects more than 64"));
  EXPECT_EQ(stored->aside, outside);
  EXPECT_EQ(nlohmann::json::parse(**bytes), (nlohmann::json{{"friendName", "Pip"}, {"size", 2}}));
  EXPECT_FALSE(d.dirty());
}

// Numbers are written back as compactly as they were read: a file of 4 MB
// whose numbers read "1e5" was written back as "100000.0" each, over the
// limit, and then no save of any session went through.
TEST(FileDefaultsStorage, AFileIsNotLongerWrittenBackThanItWasRead) {
  TempDir tmp("defaults-numbers");
  std::string text = R"({"settingsPane":"general","env_wind":0.25,"tossRecord":1.5e-7,"samples":[)";
  while (text.size() < (4u << 20)) text += "1e5,-2.5e3,";
  text += "0]}";
  std::ofstream(tmp.file(), std::ios::binary) << text;
  const auto read = nlohmann::json::parse(text);
  sim::SimLog log;
  {
    Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
    d.set("friendName", "Pip");
    EXPECT_FALSE(d.dirty());
  }
  EXPECT_FALSE(log.contains("could not save")) << log.lines().front();
  const std::string saved = readAll(tmp.file());
  EXPECT_LE(saved.size(), text.size() + std::string(R"(,"friendName":"Pip")").size() + 1);
  auto expected = read;
  expected["friendName"] = "Pip";
  EXPECT_EQ(nlohmann::json::parse(saved), expected);  // every number reads back the same
}

TEST(FileDefaultsStorage, OnlyAMissingFileIsNothingStored) {
  TempDir tmp("defaults-missing");
  sim::SimLog log;
  {
    Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
    EXPECT_TRUE(d.firstRun());
    d.set("size", 0);
  }
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(keptAside(tmp).empty());
  EXPECT_FALSE(fs::exists(tmp.file() + ".tmp"));
  Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
  EXPECT_FALSE(d.firstRun());
  EXPECT_EQ(d.integerValue("size"), 0);
}

// What a failed save says names the file and the reason, once per reason;
// nothing larger than a start would read back is ever written.
TEST(DefaultsSave, AFailedSaveSaysWhereAndWhyOnce) {
  TempDir tmp("defaults-failing");
  // A folder where the temporary file goes: not even root can write there.
  fs::create_directories(tmp.file() + ".tmp/inside");
  sim::SimLog log;
  Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
  d.set("size", 2);
  d.set("size", 0);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines().front(), "defaults: could not save the settings (creating " + tmp.file() +
                                     ".tmp: Is a directory); will try again at the next change");

  auto bytes = std::make_shared<std::optional<std::string>>();
  Defaults big(std::make_unique<MemoryDefaultsStorage>(bytes), nullptr, &log);
  big.set("size", 1);
  big.set("label", std::string(kMaxStoredBytes, 'x'));
  EXPECT_TRUE(log.contains("more than the 8 MiB a settings file may hold"));
  EXPECT_EQ(nlohmann::json::parse(**bytes), (nlohmann::json{{"size", 1}}));
  EXPECT_TRUE(big.dirty());
}

// The user hears of a failed save once, with the folder and the reason, and
// again only after a save went through in between; the changes stay in
// memory meanwhile.
TEST(DefaultsSave, AFailedSaveIsToldOnceUntilASaveGoesThrough) {
  TempDir tmp("defaults-told");
  fs::create_directories(tmp.file() + ".tmp/inside");
  sim::SimLog log;
  Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
  std::vector<Defaults::SaveFailure> told;
  d.onSaveFailed = [&](const Defaults::SaveFailure& f) { told.push_back(f); };
  d.set("size", 2);
  d.set("size", 0);
  d.remove("speed");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].folder, tmp.dir.string());
  EXPECT_EQ(told[0].reason, "Is a directory");
  EXPECT_EQ(d.integerValue("size"), 0);
  EXPECT_TRUE(d.dirty());

  fs::remove_all(tmp.file() + ".tmp");
  d.set("speed", 1);
  EXPECT_FALSE(d.dirty());
  EXPECT_EQ(told.size(), 1u);
  fs::create_directories(tmp.file() + ".tmp/inside");
  d.set("speed", 2);
  EXPECT_EQ(told.size(), 2u);
}

// The folder taken away while he runs (made a file, then put back): each save
// meanwhile fails and is told once, and the first change after the folder is
// back saves everything, without refusing it as a file that cannot be kept aside.
TEST(DefaultsSave, AFolderUnusableForAMomentIsSavedToOnceItIsBack) {
  TempDir tmp("defaults-folder-back");
  const fs::path folder = tmp.dir / "mossbit", away = tmp.dir / "away";
  fs::create_directories(folder);
  const std::string file = (folder / "defaults.json").string();
  sim::SimLog log;
  Defaults d(std::make_unique<FileDefaultsStorage>(file), nullptr, &log);
  std::vector<Defaults::SaveFailure> told;
  d.onSaveFailed = [&](const Defaults::SaveFailure& f) { told.push_back(f); };
  d.set("friendName", "Pip");
  ASSERT_FALSE(d.dirty());

  fs::rename(folder, away);
  std::ofstream(folder) << "not a folder\n";
  d.set("size", 2);
  d.set("size", 0);
  EXPECT_TRUE(d.dirty());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].folder, folder.string());
  EXPECT_EQ(told[0].reason, "Not a directory");
  EXPECT_TRUE(told[0].triedAgain);
  EXPECT_TRUE(log.contains("could not save the settings (creating " + file + ".tmp: Not a directory)"));

  fs::remove(folder);
  fs::rename(away, folder);
  d.set("speed", 3);
  EXPECT_FALSE(d.dirty());
  d.set("jumpPower", 2);
  EXPECT_FALSE(d.dirty());
  EXPECT_EQ(nlohmann::json::parse(readAll(file)),
            (nlohmann::json{{"friendName", "Pip"}, {"size", 0}, {"speed", 3}, {"jumpPower", 2}}));
  EXPECT_FALSE(log.contains("could not be kept aside")) << log.lines().back();
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << "only the settings file";
}

// A stored file that could be neither read nor kept aside is never saved
// over; each change tries again, and the first that finds it readable or
// gone saves.
TEST(DefaultsSave, AFileThatCouldNotBeKeptAsideIsTriedAgainAtEveryChange) {
  struct Stubborn : MemoryDefaultsStorage {
    using MemoryDefaultsStorage::MemoryDefaultsStorage;
    bool unreadable = true, keptAside = false;
    std::optional<std::string> load() override {
      if (unreadable) throw std::runtime_error("it may not be read");
      return MemoryDefaultsStorage::load();
    }
    std::string moveAside() override { return keptAside ? MemoryDefaultsStorage::moveAside() : std::string(); }
  };
  const struct {
    const char* name;
    std::function<void(Stubborn&)> mend;
    nlohmann::json saved;
  } cases[] = {
      {"made readable", [](Stubborn& s) { s.unreadable = false; },
       {{"friendName", "Bo"}, {"size", 2}, {"speed", 0}, {"color", 3}}},  // his, then ours over it
      {"could be kept aside", [](Stubborn& s) { s.keptAside = true; }, {{"size", 2}, {"color", 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = std::make_shared<std::optional<std::string>>(R"({"friendName":"Bo","speed":0})");
    auto storage = std::make_unique<Stubborn>(bytes);
    Stubborn& stubborn = *storage;
    sim::SimLog log;
    Defaults d(std::move(storage), nullptr, &log);
    int told = 0;
    d.onSaveFailed = [&](const Defaults::SaveFailure&) { ++told; };
    d.set("size", 2);
    d.set("size", 2);
    EXPECT_TRUE(d.dirty());
    EXPECT_EQ(**bytes, R"({"friendName":"Bo","speed":0})");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(log.count("could not save the settings (the stored settings could not be read (it may not be read) "
                        "nor kept aside); will try again at the next change"),
              1u);

    c.mend(stubborn);
    d.set("color", 3);
    EXPECT_FALSE(d.dirty());
    EXPECT_EQ(nlohmann::json::parse(**bytes), c.saved);
  }
}

// Under a file size limit (ulimit -f) below the file's size, with SIGXFSZ
// ignored as the program ignores it, a save fails like any other and leaves
// no temporary file behind.
TEST(FileDefaultsStorage, AFileSizeLimitFailsTheSaveAndLeavesNoTemporaryFile) {
  TempDir tmp("defaults-fsize");
  std::ofstream(tmp.file()) << R"({"notes":")" << std::string(64 * 1024, 'x') << R"("})";
  const auto save = [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 * 1024, 16 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    sim::SimLog log;
    Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
    std::string reason;
    d.onSaveFailed = [&](const Defaults::SaveFailure& f) { reason = f.reason; };
    d.set("size", 2);
    const bool failed = d.dirty() && reason == "File too large" && log.contains("File too large");
    const bool clean = !fs::exists(fs::symlink_status(tmp.file() + ".tmp"));
    const bool kept = readAll(tmp.file()).size() > 64 * 1024;
    std::exit(failed && clean && kept ? 0 : 1);
  };
  EXPECT_EXIT(save(), ::testing::ExitedWithCode(0), "");
}

// Whatever a start reads, a save writes back: a compact file close to the
// most a start reads still fits once a setting changes.
TEST(FileDefaultsStorage, AFileCloseToTheLimitIsStillSaved) {
  TempDir tmp("defaults-large");
  std::string text = R"({"size":1,"history":[)";
  std::size_t entries = 0;
  while (text.size() < kMaxStoredBytes - 64) {
    text += (entries ? ",\"" : "\"") + std::string("org.example.App") + std::to_string(entries) + "\"";
    ++entries;
  }
  text += "]}";
  std::ofstream(tmp.file(), std::ios::binary) << text;
  sim::SimLog log;
  {
    Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
    ASSERT_EQ(d.integerValue("size"), 1);
    d.set("size", 2);
    EXPECT_FALSE(d.dirty());
  }
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_LE(fs::file_size(tmp.file()), text.size() + 1);
  Defaults again(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, nullptr);
  EXPECT_EQ(again.integerValue("size"), 2);
  EXPECT_EQ(again.object("history")->size(), entries);
}

// A folder he may not open while he runs (chmod 000): a save ended him
// (SIGABRT, a filesystem call that throws) and took the timer just set with
// it. Each save now fails and is told once, what changed stays in memory,
// and the first change after the folder is mended saves it all. As an
// ordinary user: root opens the folder regardless.
TEST(FileDefaultsStorage, AFolderThatCannotBeOpenedWhileHeRunsCostsOnlyTheSave) {
  TempDir tmp("defaults-unsearchable");
  ASSERT_EQ(::chown(tmp.dir.c_str(), ordinaryUser(), ordinaryUser()), 0);
  const std::string result = asOrdinaryUser([&]() -> std::string {
    std::string failures;
    const auto fail = [&](const std::string& what) { failures += what + "; "; };
    const fs::path folder = tmp.dir / "mossbit";
    fs::create_directories(folder);
    const std::string file = (folder / "defaults.json").string();
    std::ofstream(file) << R"({"friendName":"Pip"})";
    sim::SimLog log;
    Defaults d(std::make_unique<FileDefaultsStorage>(file), nullptr, &log);
    std::vector<Defaults::SaveFailure> told;
    d.onSaveFailed = [&](const Defaults::SaveFailure& f) { told.push_back(f); };
    for (const mode_t mode : {0000, 0600}) {
      ::chmod(folder.c_str(), mode);
      d.set("timers", "[]");
      d.set("size", mode == 0 ? 2 : 0);
      if (!d.dirty()) fail("saved into a folder he may not open");
      ::chmod(folder.c_str(), 0700);
      if (std::distance(fs::directory_iterator(folder), {}) != 1 || !fs::exists(file)) fail("the file was moved");
      d.set("speed", 3);
      if (d.dirty()) fail("not saved once the folder is mended");
    }
    if (told.size() != 2 || told[0].folder != folder.string() || told[0].reason != "Permission denied" ||
        !told[0].triedAgain) {
      fail("told " + std::to_string(told.size()) + " times");
    }
    const auto saved = nlohmann::json::parse(readAll(file));
    if (saved != nlohmann::json{{"friendName", "Pip"}, {"timers", "[]"}, {"size", 0}, {"speed", 3}}) {
      fail("saved " + saved.dump());
    }
    return failures;
  });
  EXPECT_EQ(result, "");
}

// Two instances (on two displays) sharing the configuration folder: a key
// one changed is kept when the other saves, a key both changed keeps the
// later save's value, and the other's changes are heard as any change.
TEST(FileDefaultsStorage, TwoInstancesSharingTheFolderKeepEachOthersChanges) {
  TempDir tmp("defaults-shared");
  sim::SimLog log;
  Defaults one(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
  Defaults two(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
  int heardByOne = 0;
  one.addObserver([&] { ++heardByOne; });

  one.set("size", 2);
  one.set("jumpPower", 0);
  two.set("speed", 0);  // takes in size and jumpPower first
  EXPECT_EQ(two.integerValue("size"), 2);
  two.remove("size");
  two.set("jumpPower", 2);
  heardByOne = 0;
  one.set("friendName", "Pip");  // takes in speed, the removed size and the later jumpPower
  EXPECT_EQ(heardByOne, 2);      // its own change, then the other's
  EXPECT_EQ(one.integerValue("speed"), 0);
  EXPECT_FALSE(one.hasPersisted("size"));
  EXPECT_EQ(one.integerValue("jumpPower"), 2);
  EXPECT_TRUE(log.contains("took in what another Mossbit saved"));

  // A change only the other saved is taken in without saving anything.
  two.set("color", 3);
  one.takeInOutsideChanges();
  EXPECT_EQ(one.integerValue("color"), 3);
  EXPECT_FALSE(one.dirty());

  // Written meanwhile by something else, unreadable: kept aside, never saved over.
  std::ofstream(tmp.file()) << "{ not json";
  one.set("size", 1);
  ASSERT_EQ(keptAside(tmp).size(), 1u);
  EXPECT_EQ(readAll(keptAside(tmp)[0].string()), "{ not json");

  Defaults fresh(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, nullptr);
  EXPECT_EQ(fresh.integerValue("size"), 1);
  EXPECT_EQ(fresh.integerValue("speed"), 0);
  EXPECT_EQ(fresh.integerValue("jumpPower"), 2);
  EXPECT_EQ(fresh.integerValue("color"), 3);
  EXPECT_EQ(fresh.stringValue("friendName"), "Pip");
}

// A settings file that does not parse is logged with what is wrong and where.
TEST(FileDefaultsStorage, AnUnreadableFileIsLoggedWithWhatAndWhere) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string says;  // a pattern
  };
  const Case cases[] = {
      {"cut short", R"({"size": 2, "friendName": "Pip")", R"(parse error at line 1, column 3[0-9]: .*end of input)"},
      {"not UTF-8", "{\n  \"friendName\": \"Caf\xE9\"\n}", R"(parse error at line 2, column [0-9]+: .*UTF-8)"},
      {"a list", "[1, 2]", R"(it holds a JSON array, not an object)"},
      {"empty", "\n", R"(the file is empty)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp("defaults-parse");
    std::ofstream(tmp.file(), std::ios::binary) << c.bytes;
    sim::SimLog log;
    Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines().front();
    EXPECT_EQ(line.rfind("defaults: " + tmp.file() + " could not be read (", 0), 0u) << line;
    EXPECT_TRUE(std::regex_search(line, std::regex(c.says))) << line;
    EXPECT_EQ(line.find("last read"), std::string::npos) << line;
  }
}

// Only a regular file of a sane size is read, and opening it never blocks:
// a FIFO, a device or a huge file is kept aside as unreadable.
TEST(FileDefaultsStorage, OnlyARegularFileOfASaneSizeIsRead) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* says;
  };
  const Case cases[] = {
      {"FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "is a FIFO, not a regular file"},
      {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       "is a character device, not a regular file"},
      {"link to /dev/urandom", [](const std::string& p) { fs::create_symlink("/dev/urandom", p); },
       "is a character device, not a regular file"},
      {"too large",
       [](const std::string& p) {
         std::ofstream(p) << "{";
         fs::resize_file(p, kMaxStoredBytes + 1);
       },
       "is larger than the 8 MiB a settings file may hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp("defaults-special");
    c.make(tmp.file());
    // In a child with an alarm: a start that blocks or reads without end fails
    // here instead of hanging the run.
    const auto start = [&] {
      ::alarm(10);
      sim::SimLog log;
      Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
      const bool said = log.contains(c.says);
      const bool aside = keptAside(tmp).size() == 1;
      d.set("size", 2);
      const bool saved = nlohmann::json::parse(readAll(tmp.file())) == nlohmann::json{{"size", 2}};
      std::exit(d.firstRun() && said && aside && saved ? 0 : 1);
    };
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(0), "");
  }
}

// Saving writes a fresh temporary file: a link planted in its place is
// removed, never written through.
TEST(FileDefaultsStorage, ALinkInPlaceOfTheTemporaryFileIsNeverWrittenThrough) {
  TempDir tmp("defaults-planted");
  const fs::path victim = tmp.dir / "victim";
  std::ofstream(victim) << "precious";
  fs::create_symlink(victim, tmp.file() + ".tmp");
  {
    Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, nullptr);
    d.set("size", 2);
  }
  EXPECT_EQ(readAll(victim.string()), "precious");
  EXPECT_EQ(nlohmann::json::parse(readAll(tmp.file())), (nlohmann::json{{"size", 2}}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(tmp.file() + ".tmp")));
}

// A settings file kept in a folder of dotfiles through a link stays a link:
// the file it names is replaced, in its own folder.
TEST(FileDefaultsStorage, ASettingsFileThatIsALinkStaysOne) {
  struct Case {
    const char* name;
    bool relative;
    bool chained;
    bool targetExists;
  };
  const Case cases[] = {
      {"absolute", false, false, true},
      {"relative", true, false, true},
      {"a link to a link", true, true, true},
      {"to a file not made yet", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp("defaults-linked");
    fs::create_directories(tmp.dir / "dotfiles");
    fs::create_directories(tmp.dir / "config");
    const fs::path real = tmp.dir / "dotfiles" / "defaults.json";
    if (c.targetExists) std::ofstream(real) << R"({"size": 2})";
    fs::path link = tmp.dir / "config" / "defaults.json";
    fs::path target = c.relative ? fs::path("../dotfiles/defaults.json") : real;
    if (c.chained) {
      fs::create_symlink(target, tmp.dir / "config" / "middle");
      target = "middle";
    }
    fs::create_symlink(target, link);
    {
      Defaults d(std::make_unique<FileDefaultsStorage>(link.string()), nullptr, nullptr);
      EXPECT_EQ(d.integerValue("size"), c.targetExists ? std::optional<std::int64_t>(2) : std::nullopt);
      d.set("size", 0);
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(nlohmann::json::parse(readAll(real.string())), (nlohmann::json{{"size", 0}}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(real.string() + ".tmp")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link.string() + ".tmp")));
  }
}

// The X connection breaking at logout ends the process through exit(): a
// write still waiting for its coalesced save must reach the file.
TEST(FileDefaultsStorage, APendingSaveIsWrittenWhenTheProcessExits) {
  TempDir tmp("defaults-exit");
  const std::string path = tmp.file();
  EXPECT_EXIT(
      {
        // exit() unwinds nothing: none of these is destroyed.
        sim::SimClock clock;
        sim::SimRunLoop loop(clock);
        Defaults d(std::make_unique<FileDefaultsStorage>(path), &loop, nullptr);
        d.set("friendName", "Pip");
        if (!fs::exists(path)) std::exit(0);  // still waiting for the run loop
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
  Defaults d(std::make_unique<FileDefaultsStorage>(path), nullptr, nullptr);
  EXPECT_EQ(d.stringValue("friendName"), "Pip");
}

// At the end of the process the save still takes in what another instance
// saved meanwhile, but calls nobody: the observers' objects may be gone.
TEST(FileDefaultsStorage, TheSaveAtExitTakesInTheOthersSaveAndCallsNobody) {
  TempDir tmp("defaults-exit-shared");
  const std::string path = tmp.file();
  EXPECT_EXIT(
      {
        sim::SimClock clock;
        sim::SimRunLoop loop(clock);
        Defaults d(std::make_unique<FileDefaultsStorage>(path), &loop, nullptr);
        d.set("friendName", "Pip");  // waits for the run loop
        d.addObserver([] { std::_Exit(4); });
        d.onTakenIn = [] { std::_Exit(5); };
        Defaults(std::make_unique<FileDefaultsStorage>(path), nullptr, nullptr).set("size", 2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  Defaults d(std::make_unique<FileDefaultsStorage>(path), nullptr, nullptr);
  EXPECT_EQ(d.stringValue("friendName"), "Pip");
  EXPECT_EQ(d.integerValue("size"), 2);
}

}  // namespace
}  // namespace mossbit
