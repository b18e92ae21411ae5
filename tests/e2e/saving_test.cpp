// Saving the settings on a real desktop when the system will not take them:
// a file size limit below the settings file, and a folder that cannot be
// written. He carries on, says so, and keeps what was changed in memory.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Desktop;

const char* kStarted = R"(^settings applied \(windows on\))";

std::string configFolder(const Desktop& desk) {
  const std::string dir = desk.env().at("XDG_CONFIG_HOME") + "/mossbit";
  fs::create_directories(dir);
  return dir;
}

// The test program that takes "name TEXT" on its standard input, started
// through `wrapper` (a command and its options before the program).
std::unique_ptr<e2e::App> launchNamedThrough(const Desktop& desk, std::vector<std::string> wrapper) {
  wrapper.push_back(Desktop::namedHelperPath());
  wrapper.push_back("--log-stderr");
  return std::make_unique<e2e::App>(e2e::ProcessOptions{wrapper, desk.env(), true, desk.home()});
}

// With `ulimit -f` below the settings file's size, the first save used to end
// the program (SIGXFSZ) and leave half a temporary file behind. The save now
// fails like any other: logged, no temporary file, the file as it was.
TEST(Saving, AFileSizeLimitCostsTheSaveNotTheProgram) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string file = configFolder(desk) + "/defaults.json";
  const std::string stored = R"({"settingsPane":"general","notes":")" + std::string(40 * 1024, 'x') + "\"}\n";
  std::ofstream(file) << stored;

  auto app = launchNamedThrough(desk, {"prlimit", "--fsize=16384"});
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(app->waitForLine(R"(^defaults: could not save the settings \(.*File too large\))", 10))
      << app->log().joined();
  EXPECT_TRUE(app->process().running());
  EXPECT_FALSE(fs::exists(fs::symlink_status(file + ".tmp")));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), stored);
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
}

// A folder the settings cannot be written to: the user is told once, in an
// alert naming the folder and the reason, not at every change.
TEST(Saving, AFolderThatTakesNoSaveIsToldOnce) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string folder = configFolder(desk);
  std::ofstream(folder + "/defaults.json") << R"({"settingsPane":"general"})";
  // Where the temporary file goes, a folder: no one, root included, can
  // write the settings there.
  fs::create_directories(folder + "/defaults.json.tmp/inside");

  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(app->waitForLine("^defaults: telling the user that the settings cannot be saved", 10))
      << app->log().joined();
  std::string alert;
  for (double end = e2e::seconds() + 10; alert.empty() && e2e::seconds() < end; e2e::sleepFor(0.1)) {
    std::istringstream out(desk.runCommand({"xdotool", "search", "--onlyvisible", "--name", "^Mossbit$"}).out);
    out >> alert;
  }
  EXPECT_FALSE(alert.empty()) << "no alert came";

  // Neither the next change nor the save at quit tells the user again.
  const std::size_t mark = app->log().size();
  ASSERT_TRUE(app->process().writeLine("name Bo"));
  ASSERT_TRUE(app->waitForLine("^settings applied", 10, mark)) << app->log().joined();
  EXPECT_TRUE(app->process().running());
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
  EXPECT_EQ(app->log().matching("^defaults: telling the user").size(), 1u) << app->log().joined();
}

}  // namespace
