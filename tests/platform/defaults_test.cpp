// The defaults database against outside text, a storage that fails, a
// settings file that cannot be read, and an exit without unwinding.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/defaults.h"
#include "platform/sim/sim_core.h"

namespace mossbit {
namespace {

namespace fs = std::filesystem;

// A fresh directory for one test, removed afterwards.
struct TempDir {
  fs::path dir;
  explicit TempDir(const char* name)
      : dir(fs::temp_directory_path() / (std::string("mossbit-") + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~TempDir() {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }
  std::string file() const { return (dir / "defaults.json").string(); }
  // Entries kept aside next to the settings file.
  std::vector<fs::path> keptAside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.path().filename().string().rfind("defaults.json.broken-", 0) == 0) out.push_back(e.path());
    }
    return out;
  }
};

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
    bool save(const std::string& bytes) override {
      if (throws) throw std::runtime_error("disk gone");
      return MemoryDefaultsStorage::save(bytes);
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

// A file that is there but cannot be read still holds the user's settings:
// it is kept aside, never saved over as if nothing were stored.
TEST(FileDefaultsStorage, AFileThatCannotBeReadIsKeptAside) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool needsNonRoot;
  };
  const Case cases[] = {
      {"directory", [](const std::string& p) {
         fs::create_directory(p);
         std::ofstream(p + "/inside") << "x";
       }, false},
      {"symlink loop", [](const std::string& p) { fs::create_symlink(p, p); }, false},
      {"no read permission", [](const std::string& p) {
         std::ofstream(p) << R"({"friendName":"Pip"})";
         fs::permissions(p, fs::perms::none);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && ::geteuid() == 0) continue;  // root reads it regardless
    TempDir tmp("defaults-unreadable");
    c.make(tmp.file());
    sim::SimLog log;
    {
      Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
      EXPECT_TRUE(d.firstRun());
      EXPECT_EQ(log.count("could not be read"), 1u);
      d.set("size", 2);
    }
    ASSERT_EQ(tmp.keptAside().size(), 1u);
    const fs::path aside = tmp.keptAside()[0];
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
    EXPECT_TRUE(log.contains(aside.string()));
    EXPECT_EQ(nlohmann::json::parse(readAll(tmp.file())), (nlohmann::json{{"size", 2}}));
  }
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
  EXPECT_TRUE(tmp.keptAside().empty());
  EXPECT_FALSE(fs::exists(tmp.file() + ".tmp"));
  Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
  EXPECT_FALSE(d.firstRun());
  EXPECT_EQ(d.integerValue("size"), 0);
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

}  // namespace
}  // namespace mossbit
