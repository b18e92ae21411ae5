// Saving the settings on a real desktop when the system will not take them:
// a file size limit below the settings file, and a folder that cannot be
// written. He carries on, says so, and keeps what was changed in memory.
// And settings files no program of ours writes: nested deeper than any of
// ours, with numbers written shorter than the JSON library writes them, or
// with a timer list another program spoiled, in part or in whole.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits until the settings file holds `text`; false when it does not within 15 s.
bool waitForSaved(const std::string& file, const std::string& text) {
  return e2e::waitUntil([&] { return readFile(file).find(text) != std::string::npos; }, 15);
}

// The files kept aside next to the settings file.
std::vector<std::string> keptAside(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().rfind("defaults.json.broken-", 0) == 0) out.push_back(e.path().string());
  }
  return out;
}

// A settings file with `key` holding lists nested 60,000 deep (120 KB).
std::string nestedFile(const std::string& key) {
  return R"({"settingsPane":"general",")" + key + "\":" + std::string(60000, '[') + std::string(60000, ']') + "}";
}

// Writing such a file back (under "timers" at start, under any other key at
// the first change) recursed once a level and ended him with SIGSEGV, at
// every start, the file never kept aside. It is now broken like a file that
// does not parse: kept aside at start, logged, and his settings saved anew.
TEST(Saving, ASettingsFileNestedTooDeepIsKeptAsideAtStart) {
  for (const std::string key : {"timers", "notes"}) {
    SCOPED_TRACE(key);
    Desktop desk;
    ASSERT_TRUE(desk.ok()) << desk.error();
    const std::string folder = configFolder(desk);
    const std::string file = folder + "/defaults.json";
    const std::string stored = nestedFile(key);
    std::ofstream(file, std::ios::binary) << stored;

    auto app = desk.launchNamed();
    ASSERT_TRUE(app->waitForLine(R"(^defaults: .*defaults\.json could not be read \(it nests lists or objects )"
                                 R"(more than 64 levels deep\); kept aside as .*defaults\.json\.broken-)",
                                 15))
        << app->log().joined();
    ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
    ASSERT_EQ(keptAside(folder).size(), 1u);
    EXPECT_EQ(readFile(keptAside(folder)[0]), stored);

    // The first change is saved, in a file of his own.
    ASSERT_TRUE(app->process().writeLine("name Pip"));
    EXPECT_TRUE(waitForSaved(file, R"("friendName":"Pip")")) << app->log().joined();
    EXPECT_TRUE(app->process().running());
    EXPECT_EQ(app->quit(), 0) << app->log().joined();
  }
}

// The same file written by another program while he runs: his next save
// finds it, keeps it aside, and saves his own settings in its place.
TEST(Saving, ASettingsFileNestedTooDeepWrittenWhileHeRunsIsKeptAside) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string folder = configFolder(desk);
  const std::string file = folder + "/defaults.json";
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();

  const std::string stored = nestedFile("notes");
  std::ofstream(file + ".other", std::ios::binary) << stored;
  fs::rename(file + ".other", file);
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(app->waitForLine(R"(^defaults: .*defaults\.json was changed outside and could not be read )"
                               R"(\(it nests lists or objects more than 64 levels deep\); kept aside as )",
                               15))
      << app->log().joined();
  EXPECT_TRUE(waitForSaved(file, R"("friendName":"Pip")")) << app->log().joined();
  ASSERT_EQ(keptAside(folder).size(), 1u);
  EXPECT_EQ(readFile(keptAside(folder)[0]), stored);
  EXPECT_TRUE(app->process().running());
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
}

// A valid 4 MB file whose numbers read "1e5": each was written back as
// "100000.0", the whole went over the 8 MiB a settings file may hold, and
// every save of every session was refused. Numbers are now written as
// compactly as they read.
TEST(Saving, AFileOfShortNumbersIsSavedAfterAChange) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string file = configFolder(desk) + "/defaults.json";
  std::string stored = R"({"settingsPane":"general","samples":[)";
  while (stored.size() < 4'000'000) stored += "1e5,";
  stored += "1e5]}";
  std::ofstream(file, std::ios::binary) << stored;

  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(waitForSaved(file, R"("friendName":"Pip")")) << app->log().joined();
  const std::string saved = readFile(file);
  EXPECT_LT(saved.size(), stored.size() + 64);
  EXPECT_NE(saved.find("[1e5,1e5,"), std::string::npos);
  EXPECT_TRUE(app->log().matching("could not save").empty()) << app->log().joined();
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
}

// With `ulimit -f` below the settings file's size, the first save used to end
// the program (SIGXFSZ) and leave half a temporary file behind. The save now
// fails like any other: logged, no temporary file, the file as it was; the
// quit says that the change is lost.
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
  EXPECT_EQ(readFile(file), stored);
  EXPECT_EQ(app->quit(), 1) << app->log().joined();
  EXPECT_EQ(
      app->log().matching(R"(^defaults: quitting with changes that could not be saved \(.*File too large\); they are lost)").size(),
      1u)
      << app->log().joined();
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

  // Neither the next change nor the save at quit tells the user again; the
  // quit says that the changes are lost.
  const std::size_t mark = app->log().size();
  ASSERT_TRUE(app->process().writeLine("name Bo"));
  ASSERT_TRUE(app->waitForLine("^settings applied", 10, mark)) << app->log().joined();
  EXPECT_TRUE(app->process().running());
  EXPECT_EQ(app->quit(), 1) << app->log().joined();
  EXPECT_EQ(app->log().matching("^defaults: telling the user").size(), 1u) << app->log().joined();
}

// A timer record as the list stores it, due in a day: `id` ends in `n`.
std::string timerRecord(int n) {
  const double unixNow =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  char text[256];
  std::snprintf(text, sizeof text,
                R"({"id":"00000000-0000-4000-8000-%012d","label":"Tea for two %d","duration":300,)"
                R"("fireDate":%.3f,"notify":true,"rattle":false,"sound":""})",
                n, n, unixNow - 978307200.0 + 86400 + n);
  return text;
}

// The settings file's keys whose names begin with `prefix`, with their values.
std::vector<std::pair<std::string, nlohmann::json>> keysFrom(const std::string& file, const std::string& prefix) {
  std::vector<std::pair<std::string, nlohmann::json>> out;
  const auto saved = nlohmann::json::parse(readFile(file), nullptr, false);
  if (!saved.is_object()) return out;
  for (auto it = saved.begin(); it != saved.end(); ++it) {
    if (it.key().rfind(prefix, 0) == 0) out.emplace_back(it.key(), it.value());
  }
  return out;
}

// With two timers running, another program saves the file with the timer
// list unreadable: at his next change both timers were taken as cancelled
// there, and the list was kept nowhere. Now it cancels nothing, and is kept
// aside as one read at start is.
TEST(Saving, ATimerListAnotherProgramSpoiledCancelsNoTimer) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string file = configFolder(desk) + "/defaults.json";
  const std::string timers = "[" + timerRecord(1) + "," + timerRecord(2) + "]";
  std::ofstream(file, std::ios::binary) << nlohmann::json{{"settingsPane", "general"}, {"timers", timers}}.dump();
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();

  const std::string spoiled = std::string(60000, '[') + std::string(60000, ']');
  std::ofstream(file + ".other", std::ios::binary)
      << nlohmann::json{{"settingsPane", "general"}, {"timers", spoiled}}.dump();
  fs::rename(file + ".other", file);
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(waitForSaved(file, R"("friendName":"Pip")")) << app->log().joined();
  const auto list = keysFrom(file, "timers");
  ASSERT_EQ(list.size(), 2u) << readFile(file).substr(0, 300);
  EXPECT_EQ(list[0].first, "timers");
  EXPECT_EQ(nlohmann::json::parse(list[0].second.get<std::string>()), nlohmann::json::parse(timers));
  EXPECT_EQ(list[1].first.rfind("timers.unreadable-", 0), 0u);
  EXPECT_EQ(list[1].second, spoiled);
  EXPECT_TRUE(app->log().waitForLine("^timers: the timer list another program saved could not be read in full "
                                     "\\(lists or objects nested more than 64 levels deep\\); kept what could not "
                                     "be read under timers\\.unreadable-",
                                     1))
      << app->log().joined();
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
}

// 25,000 timers and one broken record, 4.3 MB: the whole list was copied
// aside at start beside the part read, the settings took twice the room, and
// every save of every session was refused as over 8 MiB. Only the broken
// record is kept aside now, and the file is saved again at the same size.
TEST(Saving, AFileWithOneBrokenTimerAmongThousandsIsSavedAgain) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string file = configFolder(desk) + "/defaults.json";
  std::string timers = "[";
  for (int n = 0; n < 25000; ++n) timers += timerRecord(n) + ",";
  timers += R"({"id":"BAD"}])";
  const std::string stored = nlohmann::json{{"settingsPane", "general"}, {"timers", timers}}.dump();
  ASSERT_GT(stored.size(), (8u << 20) / 2) << "twice the list must not fit";
  std::ofstream(file, std::ios::binary) << stored;

  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 30)) << app->log().joined();
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(waitForSaved(file, R"("friendName":"Pip")")) << app->log().joined();
  EXPECT_LE(readFile(file).size(), stored.size() + 128);
  const auto aside = keysFrom(file, "timers.unreadable-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].second, R"([{"id":"BAD"}])");
  EXPECT_EQ(nlohmann::json::parse(keysFrom(file, "timers")[0].second.get<std::string>()).size(), 25000u);
  EXPECT_TRUE(app->log().matching("could not save").empty()) << app->log().joined();
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
}

// The number of timers in the saved list; -1 when it cannot be read.
long savedTimers(const std::string& file) {
  const auto saved = nlohmann::json::parse(readFile(file), nullptr, false);
  if (!saved.is_object() || !saved.contains("timers") || !saved["timers"].is_string()) return -1;
  const auto list = nlohmann::json::parse(saved["timers"].get<std::string>(), nullptr, false);
  return list.is_array() ? static_cast<long>(list.size()) : -1;
}

// With 1,002 timers running, another program writes a readable 8.3 MB file
// whose timer list is no JSON. Kept aside in the file beside his own list,
// it took the settings past 8 MiB: every save was refused, the quit lost
// them all and the next start had none. The copy now goes first (the file
// as it stood kept whole beside the settings), and his timers are saved.
TEST(Saving, AListSpoiledAtTheSizeLimitCostsNoTimerAcrossAQuitAndAStart) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string folder = configFolder(desk);
  const std::string file = folder + "/defaults.json";
  std::string timers = "[";
  for (int n = 0; n < 1000; ++n) timers += (n ? "," : "") + timerRecord(n);
  timers += "]";
  std::ofstream(file, std::ios::binary) << nlohmann::json{{"settingsPane", "general"}, {"timers", timers}}.dump();

  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 30)) << app->log().joined();
  ASSERT_TRUE(app->process().writeLine("timer 30"));
  ASSERT_TRUE(app->process().writeLine("timer 45"));
  ASSERT_TRUE(e2e::waitUntil([&] { return savedTimers(file) == 1002; }, 15)) << app->log().joined();

  const std::string spoiled =
      nlohmann::json{{"settingsPane", "general"}, {"timers", std::string(8'300'000, 'x')}}.dump();
  std::ofstream(file + ".other", std::ios::binary) << spoiled;
  fs::rename(file + ".other", file);
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(waitForSaved(file, R"("friendName":"Pip")")) << app->log().joined();
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
  EXPECT_EQ(savedTimers(file), 1002);
  EXPECT_TRUE(app->log().matching("could not save").empty()) << app->log().joined();
  ASSERT_EQ(keptAside(folder).size(), 1u);
  EXPECT_EQ(readFile(keptAside(folder)[0]), spoiled) << "what the other program wrote is kept";

  // The next start has them all: one more makes 1,003.
  auto again = desk.launchNamed();
  ASSERT_TRUE(again->waitForLine(kStarted, 30)) << again->log().joined();
  ASSERT_TRUE(again->process().writeLine("timer 60"));
  EXPECT_TRUE(e2e::waitUntil([&] { return savedTimers(file) == 1003; }, 15)) << again->log().joined();
  EXPECT_EQ(again->quit(), 0) << again->log().joined();
}

// The settings file as it stands, without its timer list, put in its place
// as another program replaces a file (a new file renamed over it).
void replaceWithoutTimers(const std::string& file) {
  auto saved = nlohmann::json::parse(readFile(file));
  saved.erase("timers");
  std::ofstream(file + ".other", std::ios::binary) << saved.dump();
  fs::rename(file + ".other", file);
}

// With three timers running, a dotfile manager puts its template in place:
// the settings without the timer list. His next save took that for another
// Mossbit's that had ended them all ("took in what another Mossbit saved
// (timers)"), and a quit left the file without them. No Mossbit saves
// without the list: his timers stay, are saved back at his next save, and
// are written back at the quit.
TEST(Saving, ASettingsFileWithoutTheTimerListCostsNoRunningTimer) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const std::string file = configFolder(desk) + "/defaults.json";
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  for (const char* minutes : {"30", "45", "60"}) ASSERT_TRUE(app->process().writeLine(std::string("timer ") + minutes));
  ASSERT_TRUE(e2e::waitUntil([&] { return savedTimers(file) == 3; }, 15)) << app->log().joined();

  replaceWithoutTimers(file);
  ASSERT_TRUE(app->process().writeLine("name Pip"));
  ASSERT_TRUE(waitForSaved(file, R"("friendName":"Pip")")) << app->log().joined();
  EXPECT_EQ(savedTimers(file), 3) << readFile(file);
  EXPECT_TRUE(app->log().waitForLine("^timers: the settings were saved by another program without the timer list; "
                                     "no Mossbit does that, so the 3 running timers stay and are saved again",
                                     1))
      << app->log().joined();

  replaceWithoutTimers(file);
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
  EXPECT_EQ(savedTimers(file), 3) << readFile(file);
  EXPECT_TRUE(app->log().matching(R"(took in what another Mossbit saved .*timers)").empty()) << app->log().joined();
  EXPECT_TRUE(app->log().matching("saved ends").empty()) << app->log().joined();
}

}  // namespace
