// The settings folder on a real desktop when it cannot be used: a file in its
// place, a symbolic link that loops, another user's folder, a folder he may
// not open. He runs, tells the user at start in the alert of a failed save,
// keeps changes in memory and leaves what stands there alone; a quit that
// loses changes says so and ends with status 1. The folder unusable for a
// while he runs (closed, or a file for a moment): each save is tried again at
// the next change and goes through once it is back. And a folder whose lock
// another process holds: the save goes through and the log says so.
//
// Permissions are tried as an ordinary user (nobody, through setpriv, when
// the test runs as root, as CI does): root passes every permission check.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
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

// The ordinary user he runs as: nobody when the test runs as root, else
// the test's own user, an ordinary one already.
uid_t ordinaryUser() { return ::geteuid() == 0 ? 65534 : ::geteuid(); }

// Gives the test's home, and all in it, to that user.
void giveHomeToOrdinaryUser(const Desktop& desk) {
  std::error_code ec;
  ::lchown(desk.home().c_str(), ordinaryUser(), ordinaryUser());
  for (auto it = fs::recursive_directory_iterator(desk.home(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    ::lchown(it->path().c_str(), ordinaryUser(), ordinaryUser());
  }
}

// The test program, run as that user in the home given to him.
std::unique_ptr<e2e::App> launchAsOrdinaryUser(const Desktop& desk,
                                               const std::vector<std::string>& args = {"--log-stderr"},
                                               const e2e::Env& extra = {}) {
  std::vector<std::string> argv;
  giveHomeToOrdinaryUser(desk);
  if (ordinaryUser() != ::geteuid()) {
    const std::string id = std::to_string(ordinaryUser());
    argv = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
  }
  argv.push_back(Desktop::namedHelperPath());
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<e2e::App>(e2e::ProcessOptions{argv, desk.env(extra), true, desk.home()});
}

// A desktop without a session bus: one started by root would not let
// nobody in, and he carries on without one.
Desktop::Options ordinaryUserDesktop(bool firstRun = false) {
  Desktop::Options options;
  options.sessionBus = false;
  options.firstRun = firstRun;
  return options;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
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
  bool asOrdinaryUser = false;
};

void runUnusable(const UnusableCase& c) {
  SCOPED_TRACE(c.name);
  Desktop desk(ordinaryUserDesktop(/*firstRun=*/true));  // no folder made for him
  ASSERT_TRUE(desk.ok()) << desk.error();
  const fs::path folder = fs::path(desk.env().at("XDG_CONFIG_HOME")) / "mossbit";
  ASSERT_FALSE(fs::exists(fs::symlink_status(folder)));
  if (c.asOrdinaryUser) giveHomeToOrdinaryUser(desk);
  c.plant(folder);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());

  auto app = c.asOrdinaryUser ? launchAsOrdinaryUser(desk) : desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  // Told at start, before any change, with the folder and the reason.
  ASSERT_TRUE(app->waitForLine("^defaults: telling the user that the settings cannot be saved \\(" +
                                   literally(folder.string() + ": " + c.reason) + "\\)",
                               10))
      << app->log().joined();
  EXPECT_TRUE(alertShows(desk)) << "no alert came";

  // A change shows and is kept in memory; the user is not told again, and
  // the quit is orderly, but no success: what changed is lost.
  const std::size_t mark = app->log().size();
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(app->waitForLine("^settings applied", 10, mark)) << app->log().joined();
  const std::size_t second = app->log().size();
  ASSERT_TRUE(app->process().writeLine("name Bo"));
  ASSERT_TRUE(app->waitForLine("^settings applied", 10, second)) << app->log().joined();
  EXPECT_EQ(app->quit(), 1) << app->log().joined();
  EXPECT_EQ(app->log().matching("^defaults: quitting with changes that could not be saved \\(" +
                                literally(folder.string() + ": " + c.reason) + "\\); they are lost")
                .size(),
            1u)
      << app->log().joined();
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

// A folder he may not open (mode 600 or 000, or `chmod -R 600 ~/.config`)
// ended him at every start (SIGABRT, a filesystem call that threw) before
// his first frame. He now runs, and it is told as any folder he cannot use.
TEST(ConfigFolder, AFolderHeMayNotOpenIsToldAtStart) {
  const std::string settings = R"({"friendName":"Bo"})";
  const auto planted = [&](mode_t mode) {
    return [&settings, mode](const fs::path& folder) {
      fs::create_directories(folder);
      std::ofstream(folder / "defaults.json") << settings;
      ASSERT_EQ(::chown(folder.c_str(), ordinaryUser(), ordinaryUser()), 0);
      ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
    };
  };
  const auto unchanged = [&](const fs::path& folder) {
    ::chmod(folder.parent_path().c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(readFile(folder / "defaults.json"), settings);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << "nothing written beside it";
  };
  runUnusable({"mode 600", planted(0600), "its files cannot be opened: permission denied", unchanged, true});
  runUnusable({"mode 000", planted(0000), "its files cannot be opened: permission denied", unchanged, true});
  runUnusable({"chmod -R 600 ~/.config",
               [&](const fs::path& folder) {
                 planted(0600)(folder);
                 ASSERT_EQ(::chmod(folder.parent_path().c_str(), 0600), 0);
               },
               "a folder above it cannot be opened (permission denied)", unchanged, true});
}

// A folder he cannot use, and the user changes nothing: the quit said
// "quitting with changes that could not be saved" and ended with status 1,
// for the pane the welcome opened on, which he stores himself. Only the
// user's changes count as lost.
TEST(ConfigFolder, AQuitWithoutAChangeOfTheUsersLosesNothing) {
  Desktop desk(ordinaryUserDesktop(/*firstRun=*/true));
  ASSERT_TRUE(desk.ok()) << desk.error();
  const fs::path folder = fs::path(desk.env().at("XDG_CONFIG_HOME")) / "mossbit";
  std::ofstream(folder) << "mine\n";
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine("^settings window: shown on the appearance pane with the welcome", 15))
      << app->log().joined();
  ASSERT_TRUE(app->waitForLine("^defaults: telling the user that the settings cannot be saved", 10))
      << app->log().joined();
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
  EXPECT_TRUE(app->log().matching("^defaults: quitting with changes").empty()) << app->log().joined();
}

// Settings kept under a configuration folder some 4,000 characters long
// that he cannot use: the log line saying so was cut at 4 KB inside the
// path, and the reason never showed. Long paths are shown shortened in the
// middle, so that each line ends with its reason.
TEST(ConfigFolder, AVeryLongFolderLeavesRoomForTheReason) {
  Desktop desk(ordinaryUserDesktop(/*firstRun=*/true));
  ASSERT_TRUE(desk.ok()) << desk.error();
  fs::path home = desk.home() + "/deep";
  while (home.string().size() < 3990) home /= std::string(100, 'd');
  fs::create_directories(home);
  giveHomeToOrdinaryUser(desk);
  struct Reopen {
    fs::path folder;
    ~Reopen() { ::chmod(folder.c_str(), 0700); }  // so that the desktop's home can be removed
  } reopen{home};
  ASSERT_EQ(::chmod(home.c_str(), 0600), 0);  // the folder above his cannot be opened
  auto app = launchAsOrdinaryUser(desk, {"--log-stderr"}, {{"XDG_CONFIG_HOME", home.string()}});
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  const std::string reason = "a folder above it cannot be opened \\(permission denied\\)";
  const auto told = app->waitForLine("^defaults: telling the user that the settings cannot be saved \\(.*/mossbit: " +
                                         reason + "\\)$",
                                     10);
  EXPECT_TRUE(told) << app->log().joined().substr(0, 20000);
  const auto line = app->log().matching("^defaults: cannot keep the settings in ");
  ASSERT_EQ(line.size(), 1u) << app->log().joined().substr(0, 20000);
  EXPECT_TRUE(std::regex_search(line[0], std::regex("\\(" + reason + "\\); settings are not saved in this run$")))
      << line[0];
  EXPECT_LT(line[0].size(), 1024u) << line[0];
  EXPECT_EQ(app->quit(), 0) << app->log().joined().substr(0, 20000);
}

// The folder closed while he runs (chmod 000) and a quick timer set: the
// timed save a second later ended him (SIGABRT) and the timer was lost. The
// save now fails, is told once and is tried again at the next change, which
// keeps the timer once the folder is mended.
TEST(ConfigFolder, AFolderClosedWhileHeRunsCostsOnlyTheSave) {
  Desktop desk(ordinaryUserDesktop());
  ASSERT_TRUE(desk.ok()) << desk.error();
  const fs::path folder = fs::path(desk.env().at("XDG_CONFIG_HOME")) / "mossbit";
  auto app = launchAsOrdinaryUser(desk, {"--log-stderr", "--census-period", "0.5"});
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();

  ASSERT_EQ(::chmod(folder.c_str(), 0), 0);
  const std::size_t mark = app->log().size();
  ASSERT_TRUE(app->process().writeLine("timer 5"));
  ASSERT_TRUE(app->waitForLine("^defaults: telling the user that the settings cannot be saved \\(" +
                                   literally(folder.string()) + ": Permission denied\\)",
                               10, mark))
      << app->log().joined();
  EXPECT_TRUE(alertShows(desk)) << "no alert came";
  // Past the timed save, a second after the change: he is still living.
  const std::size_t told = app->log().size();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(app->waitForLine("^census: ", 10, app->log().size())) << app->log().joined();
  }
  EXPECT_TRUE(app->process().running()) << app->log().joined();
  EXPECT_TRUE(app->log().matching("^defaults: could not save", told).empty()) << "logged once per reason";

  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  const auto saved = [&] { return readFile(folder / "defaults.json"); };
  EXPECT_TRUE(e2e::waitUntil([&] { return saved().find(R"("friendName":"Pip")") != std::string::npos; }, 15))
      << app->log().joined();
  EXPECT_NE(saved().find(R"(\"duration\":300)"), std::string::npos) << saved();
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
  EXPECT_EQ(app->log().matching("^defaults: telling the user").size(), 1u) << app->log().joined();
}

// The folder made a file for a moment while he runs, then put back: every
// later save was refused ("the unreadable settings file could not be kept
// aside"), no second alert came, and the quit reported success over the lost
// changes. The save is now tried again at the next change and goes through.
TEST(ConfigFolder, AFolderAFileForAMomentIsSavedToOnceItIsBack) {
  Desktop desk(ordinaryUserDesktop());
  ASSERT_TRUE(desk.ok()) << desk.error();
  const fs::path folder = fs::path(desk.env().at("XDG_CONFIG_HOME")) / "mossbit";
  const fs::path away = folder.parent_path() / "mossbit.away";
  auto app = launchAsOrdinaryUser(desk);
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();

  fs::rename(folder, away);
  std::ofstream(folder) << "not a folder\n";
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(app->waitForLine("^defaults: telling the user that the settings cannot be saved \\(" +
                                   literally(folder.string()) + ": Not a directory\\)",
                               10))
      << app->log().joined();
  EXPECT_TRUE(alertShows(desk)) << "no alert came";

  fs::remove(folder);
  fs::rename(away, folder);
  const auto saved = [&] { return readFile(folder / "defaults.json"); };
  ASSERT_TRUE(app->process().writeLine("name Bo"));
  EXPECT_TRUE(e2e::waitUntil([&] { return saved().find(R"("friendName":"Bo")") != std::string::npos; }, 15))
      << app->log().joined();
  ASSERT_TRUE(app->process().writeLine("timer 15"));
  EXPECT_TRUE(e2e::waitUntil([&] { return saved().find(R"(\"duration\":900)") != std::string::npos; }, 15))
      << app->log().joined();
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
  EXPECT_TRUE(app->log().matching("could not be kept aside").empty()) << app->log().joined();
  EXPECT_TRUE(app->log().matching("^defaults: quitting with changes").empty()) << app->log().joined();
}

// A quit while the folder is unusable loses what changed since the last
// save: it says so and ends with status 1, not 0.
TEST(ConfigFolder, AQuitThatLosesChangesSaysSo) {
  Desktop desk(ordinaryUserDesktop());
  ASSERT_TRUE(desk.ok()) << desk.error();
  const fs::path folder = fs::path(desk.env().at("XDG_CONFIG_HOME")) / "mossbit";
  auto app = launchAsOrdinaryUser(desk);
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  fs::rename(folder, folder.parent_path() / "mossbit.away");
  std::ofstream(folder) << "not a folder\n";
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(app->waitForLine("^defaults: could not save the settings", 10)) << app->log().joined();
  EXPECT_EQ(app->quit(), 1) << app->log().joined();
  EXPECT_EQ(app->log()
                .matching("^defaults: quitting with changes that could not be saved \\(creating " +
                          literally(folder.string()) + "/defaults\\.json\\.tmp: Not a directory\\); they are lost")
                .size(),
            1u)
      << app->log().joined();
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
