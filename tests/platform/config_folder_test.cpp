// The settings folder: the user's own, made where missing, and told to the
// user when it cannot be used; and the lock on it that another process may
// hold past the tries.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ordinary_user.h"
#include "platform/defaults.h"
#include "platform/sim/sim_core.h"
#include "temp_dir.h"

namespace mossbit {
namespace {

namespace fs = std::filesystem;

// Environment variables set for one test and put back afterwards.
struct EnvScope {
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvScope() {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      if (it->second) ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else ::unsetenv(it->first.c_str());
    }
  }
};

// The settings folder is the user's own: never a shared folder such as /tmp,
// and made for the user only.
TEST(ConfigDirectory, IsTheUsersOwnFolder) {
  {
    EnvScope env;
    env.set("XDG_CONFIG_HOME", nullptr);
    env.set("HOME", nullptr);
    const passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(configDirectoryPath(), std::string(me->pw_dir) + "/.config/mossbit");
    env.set("HOME", "relative/home");
    EXPECT_EQ(configDirectoryPath(), std::string(me->pw_dir) + "/.config/mossbit");
  }

  TempDir tmp("config-dir");
  EnvScope env;
  env.set("XDG_CONFIG_HOME", nullptr);
  env.set("HOME", (tmp.dir / "home").c_str());
  const auto made = configDirectory();
  ASSERT_EQ(made, (tmp.dir / "home" / ".config" / "mossbit").string());
  for (const fs::path& folder : {tmp.dir / "home", tmp.dir / "home" / ".config", tmp.dir / "home" / ".config" / "mossbit"}) {
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
}

// What stands where the folder should be is refused with the folder and the
// reason in words the user can act on. Another user's folder is shown with
// an owner check that takes our own folder for someone else's.
TEST(ConfigDirectory, AFolderThatCannotBeUsedSaysWhichAndWhy) {
  TempDir tmp("config-unusable");
  const fs::path file = tmp.dir / "file", loop = tmp.dir / "loop", dangling = tmp.dir / "dangling",
                 theirs = tmp.dir / "theirs";
  std::ofstream(file) << "x";
  fs::create_symlink("loop", loop);
  fs::create_symlink(tmp.dir / "gone" / "away", dangling);
  fs::create_directories(theirs);
  struct Case {
    fs::path dir;
    unsigned owner;
    std::string folder, reason;
  };
  const unsigned me = ::geteuid();
  const Case cases[] = {
      {file, me, file.string(), "it is a file, not a folder"},
      {loop, me, loop.string(), "it is a symbolic link that loops"},
      {dangling, me, dangling.string(), "it is a symbolic link to nothing"},
      {theirs, me + 1, theirs.string(), "it belongs to another user (uid " + std::to_string(me) + ")"},
      {file / "mossbit", me, (file / "mossbit").string(), "cannot create " + (file / "mossbit").string() + ": Not a directory"},
  };
  for (const Case& c : cases) {
    FolderProblem problem;
    EXPECT_FALSE(usableFolder(c.dir.string(), c.owner, &problem)) << c.dir;
    EXPECT_EQ(problem.folder, c.folder);
    EXPECT_EQ(problem.reason, c.reason);
  }
  EXPECT_EQ(usableFolder(theirs.string(), me), theirs.string());

  // The same through the environment, as a start finds it.
  EnvScope env;
  env.set("XDG_CONFIG_HOME", tmp.dir.c_str());
  fs::create_symlink("mossbit", tmp.dir / "mossbit");
  FolderProblem problem;
  EXPECT_FALSE(configDirectory(&problem));
  EXPECT_EQ(problem.folder, (tmp.dir / "mossbit").string());
  EXPECT_EQ(problem.reason, "it is a symbolic link that loops");
}

// A folder he may not search (mode 600 or 000, as after `chmod -R 600
// ~/.config`) holds nothing he could open: it is told as unusable, with the
// reason, as any folder he cannot use. Tried as an ordinary user: root passes
// every permission check.
TEST(ConfigDirectory, AFolderWhoseFilesCannotBeOpenedIsUnusable) {
  TempDir tmp("config-unsearchable");
  ASSERT_EQ(::chown(tmp.dir.c_str(), ordinaryUser(), ordinaryUser()), 0);
  const std::string result = asOrdinaryUser([&]() -> std::string {
    std::string failures;
    const fs::path config = tmp.dir / "config", folder = config / "mossbit";
    fs::create_directories(folder);
    std::ofstream(folder / "defaults.json") << R"({"friendName":"Pip"})";
    const struct {
      const char* name;
      fs::path chmodded;
      mode_t mode;
      std::string reason;
    } cases[] = {
        {"the folder 600", folder, 0600, "its files cannot be opened: permission denied"},
        {"the folder 000", folder, 0000, "its files cannot be opened: permission denied"},
        {"the configuration home 600", config, 0600, "a folder above it cannot be opened (permission denied)"},
    };
    EnvScope env;
    env.set("XDG_CONFIG_HOME", config.c_str());
    for (const auto& c : cases) {
      ::chmod(c.chmodded.c_str(), c.mode);
      FolderProblem problem;
      const auto dir = configDirectory(&problem);
      if (dir) failures += std::string(c.name) + ": taken as usable; ";
      if (problem.folder != folder.string() || problem.reason != c.reason) {
        failures += std::string(c.name) + ": told '" + problem.folder + "' (" + problem.reason + "); ";
      }
      ::chmod(c.chmodded.c_str(), 0700);
    }
    if (configDirectory() != folder.string()) failures += "the mended folder is not taken; ";
    return failures;
  });
  EXPECT_EQ(result, "");
}

// With no folder to keep them in, the settings live in memory; the user is
// told once, with the folder and the reason, whether at start or at the
// first change, and no save is tried.
TEST(ConfigDirectory, AnUnusableFolderIsToldOnceAsAFailedSave) {
  sim::SimLog log;
  Defaults d(std::make_unique<UnusableFolderStorage>("/home/pat/.config/mossbit", "it is a file, not a folder"),
             nullptr, &log);
  EXPECT_TRUE(d.firstRun());
  std::vector<Defaults::SaveFailure> told;
  d.onSaveFailed = [&](const Defaults::SaveFailure& f) { told.push_back(f); };
  d.tellIfNothingIsSaved();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].folder, "/home/pat/.config/mossbit");
  EXPECT_EQ(told[0].reason, "it is a file, not a folder");
  EXPECT_FALSE(told[0].triedAgain);

  d.set("friendName", "Pip");
  d.set("size", 2);
  d.tellIfNothingIsSaved();
  EXPECT_EQ(told.size(), 1u);
  EXPECT_EQ(d.stringValue("friendName"), "Pip");
  EXPECT_EQ(log.count("could not save the settings"), 1u);
  EXPECT_EQ(log.count("nothing is saved in this run"), 1u);

  // Not told at start, it is told at the first change.
  Defaults later(std::make_unique<UnusableFolderStorage>("/x/mossbit", "it belongs to another user (uid 1001)"),
                 nullptr, nullptr);
  later.onSaveFailed = [&](const Defaults::SaveFailure& f) { told.push_back(f); };
  later.set("size", 2);
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1].reason, "it belongs to another user (uid 1001)");

  // A storage that can save tells nothing at start.
  Defaults fine(std::make_unique<MemoryDefaultsStorage>(), nullptr, nullptr);
  fine.onSaveFailed = [&](const Defaults::SaveFailure& f) { told.push_back(f); };
  fine.tellIfNothingIsSaved();
  EXPECT_EQ(told.size(), 2u);
}

// Another process holding the folder's lock past the tries: the save still
// goes through, and the log says so once while it lasts, again only after
// the lock was had in between.
TEST(FileDefaultsStorage, ASaveWithoutTheFoldersLockIsLoggedOnce) {
  TempDir tmp("defaults-lock");
  sim::SimLog log;
  Defaults d(std::make_unique<FileDefaultsStorage>(tmp.file()), nullptr, &log);
  // flock locks belong to the open file: a second open here stands for another process.
  const auto hold = [&] {
    const int fd = ::open(tmp.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
  };
  const char* kLine = "going on without the settings folder's lock (another process has held the lock on ";

  int held = hold();
  d.set("size", 1);
  EXPECT_FALSE(d.dirty()) << "saved without the lock";
  d.set("size", 2);
  ASSERT_EQ(log.count(kLine), 1u);
  EXPECT_NE(log.matching(kLine)[0].find(tmp.dir.string() + " for more than 200 ms)"), std::string::npos)
      << log.matching(kLine)[0];

  ::close(held);
  d.set("size", 3);
  EXPECT_EQ(log.count(kLine), 1u);
  held = hold();
  d.set("size", 4);
  EXPECT_EQ(log.count(kLine), 2u);
  ::close(held);
  EXPECT_FALSE(d.dirty());
}

}  // namespace
}  // namespace mossbit
