// The settings folder on a real desktop when it cannot be used: a file in its
// place, a symbolic link that loops, another user's folder. He runs, tells
// the user at start in the alert of a failed save, keeps changes in memory
// and leaves what stands there alone. And a folder whose lock another
// process holds: the save goes through and the log says so.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "e2e/harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Desktop;

const char* kStarted = R"(^settings applied \(windows on\))";

// A regular expression matching `text` as it stands.
std::string literally(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

// The alert (a window titled "Mossbit") is on screen within a few seconds.
bool alertShows(const Desktop& desk) {
  std::string alert;
  for (double end = e2e::seconds() + 10; alert.empty() && e2e::seconds() < end; e2e::sleepFor(0.1)) {
    std::istringstream out(desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Mossbit$"}).out);
    out >> alert;
  }
  return !alert.empty();
}

struct UnusableCase {
  const char* name;
  std::function<void(const fs::path& folder)> plant;  // puts it where the folder belongs
  std::string reason;
  std::function<void(const fs::path& folder)> unchanged;  // checks it is as planted
};

void runUnusable(const UnusableCase& c) {
  SCOPED_TRACE(c.name);
  Desktop::Options options;
  options.firstRun = true;  // no folder made for him
  Desktop desk(options);
  ASSERT_TRUE(desk.ok()) << desk.error();
  const fs::path folder = fs::path(desk.env().at("XDG_CONFIG_HOME")) / "mossbit";
  ASSERT_FALSE(fs::exists(fs::symlink_status(folder)));
  c.plant(folder);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  // Told at start, before any change, with the folder and the reason.
  ASSERT_TRUE(app->waitForLine("^defaults: telling the user that the settings cannot be saved \\(" +
                                   literally(folder.string() + ": " + c.reason) + "\\)",
                               10))
      << app->log().joined();
  EXPECT_TRUE(alertShows(desk)) << "no alert came";

  // A change shows and is kept in memory; the user is not told again, and
  // the quit is orderly.
  const std::size_t mark = app->log().size();
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(app->waitForLine("^settings applied", 10, mark)) << app->log().joined();
  const std::size_t second = app->log().size();
  ASSERT_TRUE(app->process().writeLine("name Bo"));
  ASSERT_TRUE(app->waitForLine("^settings applied", 10, second)) << app->log().joined();
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
  EXPECT_EQ(app->log().matching("^defaults: telling the user").size(), 1u) << app->log().joined();
  c.unchanged(folder);
}

TEST(ConfigFolder, AFileInItsPlaceIsToldAtStart) {
  runUnusable({"a file",
               [](const fs::path& folder) { std::ofstream(folder) << "mine\n"; },
               "it is a file, not a folder",
               [](const fs::path& folder) {
                 std::ifstream in(folder);
                 std::stringstream text;
                 text << in.rdbuf();
                 EXPECT_EQ(text.str(), "mine\n");
               }});
}

TEST(ConfigFolder, ASymbolicLinkThatLoopsIsToldAtStart) {
  runUnusable({"a loop",
               [](const fs::path& folder) { fs::create_symlink("mossbit", folder); },
               "it is a symbolic link that loops",
               [](const fs::path& folder) { EXPECT_EQ(fs::read_symlink(folder), "mossbit"); }});
}

// Giving the folder to another user takes root; as another user the test
// cannot be set up (the owner check itself is tested in test_platform).
TEST(ConfigFolder, AnotherUsersFolderIsToldAtStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  runUnusable({"another user's folder",
               [](const fs::path& folder) {
                 fs::create_directories(folder);
                 ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
               },
               "it belongs to another user (uid 65534)",
               [](const fs::path& folder) { EXPECT_TRUE(fs::is_empty(folder)) << "nothing written into it"; }});
}

// Another process holds the folder's lock for longer than a save waits: the
// save goes through without it, and the log says so once, not at every save.
TEST(ConfigFolder, ASaveWithoutTheFoldersLockIsLogged) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const fs::path folder = fs::path(desk.env().at("XDG_CONFIG_HOME")) / "mossbit";
  ASSERT_TRUE(fs::is_directory(folder));
  e2e::Process& holder = desk.spawn({"flock", "--exclusive", folder.string(), "sh", "-c", "echo held; exec sleep 120"});
  ASSERT_TRUE(holder.out().waitForLine("^held$", 10)) << holder.err().joined();

  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(app->waitForLine("^defaults: going on without the settings folder's lock \\(another process has held the "
                               "lock on " +
                                   literally(folder.string()) + " for more than",
                               10))
      << app->log().joined();
  // Saved all the same.
  const auto saved = [&] {
    std::ifstream in(folder / "defaults.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  for (double end = e2e::seconds() + 10; saved().find("\"Pip\"") == std::string::npos && e2e::seconds() < end;) {
    e2e::sleepFor(0.1);
  }
  EXPECT_NE(saved().find("\"Pip\""), std::string::npos) << saved();

  ASSERT_TRUE(app->process().writeLine("name Bo"));
  for (double end = e2e::seconds() + 10; saved().find("\"Bo\"") == std::string::npos && e2e::seconds() < end;) {
    e2e::sleepFor(0.1);
  }
  EXPECT_NE(saved().find("\"Bo\""), std::string::npos) << saved();
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
  EXPECT_EQ(app->log().matching("^defaults: going on without").size(), 1u) << app->log().joined();
}

}  // namespace
