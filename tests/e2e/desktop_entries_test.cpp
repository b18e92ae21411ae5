// Files among the desktop entries that cannot be read as entries: links into
// /proc (mem fails its first read, pagemap reports no size and reads without
// end), a FIFO nobody writes to, a file of 100 MB. A link to /proc/self/mem
// ended him with SIGABRT (an uncaught stream exception) the first time he
// named another program's application: at every start with an application
// kept off and its window open, and otherwise once such a window came,
// before his menu could open over it. Each is passed over with a log line,
// and the entries beside them are read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Desktop;

const char* kStarted = R"(^settings applied \(windows on\))";

// The test tray: a bar at the top right of the 1280-pixel screen, its icon
// 24 pixels square, 4 in from its top left corner.
constexpr int kTrayX = 1080, kTrayY = 0, kTrayW = 200, kTrayH = 32;

// Plants the unreadable files among the user's desktop entries, beside an
// entry for xterm (by its window class) that is read.
void plant(const Desktop& desk) {
  const fs::path dir = fs::path(desk.env().at("XDG_DATA_HOME")) / "applications";
  fs::create_directories(dir);
  fs::create_symlink("/proc/self/mem", dir / "mem.desktop");
  fs::create_symlink("/proc/self/pagemap", dir / "pagemap.desktop");
  ASSERT_EQ(::mkfifo((dir / "fifo.desktop").c_str(), 0600), 0);
  std::ofstream(dir / "big.desktop") << "[Desktop Entry]\nType=Application\nName=Big\n";
  fs::resize_file(dir / "big.desktop", 100u << 20);
  std::ofstream(dir / "org.example.Planted.desktop")
      << "[Desktop Entry]\nType=Application\nName=Planted Terminal\nStartupWMClass=XTerm\n";
}

// How many windows of his are on screen (his panel, his icon, an open menu).
std::size_t visibleWindows(const Desktop& desk) {
  std::istringstream out(desk.runCommand({"xdotool", "search", "--onlyvisible", "--classname", "mossbit"}).out);
  std::size_t n = 0;
  for (std::string id; out >> id;) ++n;
  return n;
}

// Each planted file is named once, with why it was passed over.
void expectSkipped(e2e::App& app, const Desktop& desk) {
  const std::string dir = desk.env().at("XDG_DATA_HOME") + "/applications/";
  const std::pair<const char*, const char*> skipped[] = {
      {"mem", "Input/output error"},
      {"pagemap", "Invalid argument"},
      {"fifo", "it is a FIFO, not a regular file"},
      {"big", "it holds more than 65536 bytes"},
  };
  for (const auto& [name, why] : skipped) {
    const std::string line = "^applications: skipped " + dir + name + "\\.desktop \\(" + why + "\\)$";
    EXPECT_TRUE(app.waitForLine(line, 10)) << name << "\n" << app.log().joined();
    EXPECT_EQ(app.log().matching(line).size(), 1u) << name;
  }
  EXPECT_EQ(app.log().matching("^applications: ").size(), std::size(skipped)) << app.log().joined();
}

TEST(DesktopEntries, WhatCannotBeReadEndsHimNeitherWithTheMenuOverAWindowNorAtStart) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  plant(desk);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  auto& tray = desk.spawn({std::string(MOSSBIT_BINARY_DIR) + "/mossbit-e2e-tray", std::to_string(kTrayX),
                           std::to_string(kTrayY), std::to_string(kTrayW), std::to_string(kTrayH), "202124"},
                          {}, true);
  ASSERT_TRUE(tray.out().waitForLine("^ready$", 10)) << tray.err().joined();

  // Started with no other program's window, he reads the entries when one
  // comes (a terminal), to name its application; his menu then opens from
  // the tray over it.
  auto app = desk.launchNamed();
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  ASSERT_TRUE(tray.out().waitForLine("^docked", 30)) << app->log().joined();
  EXPECT_TRUE(app->log().matching("^applications: ").empty()) << "nothing to name yet";
  auto term = desk.openXterm(200, 300, 500, 300);
  ASSERT_FALSE(term.id.empty());
  ASSERT_EQ(desk.xdotool({"windowactivate", "--sync", term.id}), 0);
  expectSkipped(*app, desk);
  const std::size_t shown = visibleWindows(desk);
  const int iconX = kTrayX + 4 + (kTrayH - 8) / 2, iconY = kTrayY + 4 + (kTrayH - 8) / 2;
  ASSERT_EQ(desk.xdotool({"mousemove", std::to_string(iconX), std::to_string(iconY), "click", "1"}), 0);
  EXPECT_TRUE(e2e::waitUntil([&] { return visibleWindows(desk) > shown; }, 10)) << "the menu did not open";
  ASSERT_TRUE(app->process().writeLine("target"));
  EXPECT_TRUE(app->process().out().waitForLine("^target: ", 10)) << app->log().joined();
  EXPECT_TRUE(app->process().running()) << app->log().joined();
  desk.xdotool({"key", "Escape"});
  EXPECT_EQ(app->quit(), 0) << app->log().joined();

  // Kept off the terminal, he reads the entries at once at start: the one
  // beside the planted files names the terminal's application, so he keeps
  // off its window.
  std::ofstream(desk.env().at("XDG_CONFIG_HOME") + "/mossbit/defaults.json")
      << R"({"settingsPane": "general", "keepOffApps": ["org.example.Planted"]})";
  auto again = desk.launchNamed({"--log-stderr", "--census-period", "0.5"});
  ASSERT_TRUE(again->waitForLine(kStarted, 15)) << again->log().joined();
  expectSkipped(*again, desk);
  EXPECT_TRUE(again->waitForLine("^census: .* 1 kept off", 10)) << again->log().joined();
  EXPECT_TRUE(again->process().running()) << again->log().joined();
  EXPECT_EQ(again->quit(), 0) << again->log().joined();
}

}  // namespace
