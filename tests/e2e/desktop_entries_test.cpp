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
#include <vector>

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

// An SVG of 1,000,000 bytes: one path of 172,322 points criss-crossing a
// picture 4096 pixels square. Drawn, even scaled down to 256 pixels, it
// takes seconds.
std::string heavySvg() {
  std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4096" height="4096" viewBox="0 0 48 48">)"
                    R"(<path fill="#3a7" d="M24 24)";
  unsigned seed = 7;
  for (int i = 1; i < 172322; ++i) {
    seed = seed * 1103515245u + 12345u;
    svg += " " + std::to_string((seed >> 16) % 48) + " " + std::to_string((seed >> 8) % 48);
  }
  svg += R"("/></svg>)";
  svg.resize(1000000 - 1, ' ');
  return svg + "\n";
}

// The longest wait between two of his frames in each second's trace line
// from `from` on; none when a line says none.
std::vector<double> frameGaps(e2e::App& app, std::size_t from) {
  std::vector<double> gaps;
  const char* kGap = "^trace: ticks [0-9]+ in the last second, longest gap ([0-9]+) ms";
  for (const std::string& line : app.log().matching("^trace: ticks", from)) {
    gaps.push_back(e2e::numberIn(line, kGap).value_or(1e9));
  }
  return gaps;
}

// Such an icon, named by the entries of two kept-off applications and of a
// running program, froze him for seconds each time the Windows & Dock pane
// or its "Add App" menu drew it, and again at each row removed (every row
// was made again, every icon decoded again). It is now measured before it
// is drawn and refused, and whatever icons are drawn are decoded on
// another thread, once each: the pane opens, a row comes and goes and the
// menu opens, with his frames going on.
TEST(DesktopEntries, AnIconThatTakesSecondsToDrawStopsNoFrame) {
  Desktop desk;
  ASSERT_TRUE(desk.ok()) << desk.error();
  const fs::path data = desk.env().at("XDG_DATA_HOME");
  fs::create_directories(data / "icons");
  fs::create_directories(data / "applications");
  const std::string icon = (data / "icons" / "heavy.svg").string();
  std::ofstream(icon, std::ios::binary) << heavySvg();
  ASSERT_EQ(fs::file_size(icon), 1000000u);
  for (const char* name : {"One", "Two", "Three"}) {
    std::ofstream(data / "applications" / ("org.example." + std::string(name) + ".desktop"))
        << "[Desktop Entry]\nType=Application\nName=" << name << "\nIcon=" << icon << "\n";
  }
  std::ofstream(data / "applications" / "org.example.Terminal.desktop")
      << "[Desktop Entry]\nType=Application\nName=Heavy Terminal\nStartupWMClass=XTerm\nIcon=" << icon << "\n";
  std::ofstream(desk.env().at("XDG_CONFIG_HOME") + "/mossbit/defaults.json")
      << R"({"settingsPane": "windows", "keepOffApps": ["org.example.One", "org.example.Two"]})";
  auto term = desk.openXterm(200, 300, 500, 300);
  ASSERT_FALSE(term.id.empty());

  auto app = desk.launchNamed({"--log-stderr"}, {{"MOSSBIT_TRACE_TICKS", "1"}});
  ASSERT_TRUE(app->waitForLine(kStarted, 15)) << app->log().joined();
  ASSERT_TRUE(app->waitForLine("^trace: ticks", 10)) << app->log().joined();
  const std::size_t mark = app->log().size();
  ASSERT_TRUE(app->process().writeLine("settings"));
  ASSERT_TRUE(app->waitForLine("^settings window: shown on the windows pane", 15, mark)) << app->log().joined();
  for (const char* change : {"keep-off org.example.Three", "let-on org.example.One"}) {
    const std::size_t before = app->log().size();
    ASSERT_TRUE(app->process().writeLine(change));
    ASSERT_TRUE(app->waitForLine("^settings applied", 10, before)) << change << "\n" << app->log().joined();
  }
  ASSERT_TRUE(app->process().writeLine("add-app-menu"));
  // Refused once, whoever showed it at whatever size.
  const std::string refused =
      "^applications: the icon " + icon + " is too complex for an icon \\(it asks for drawing [0-9,]+ shapes and "
      "numbers, more than the 100,000 an icon may\\); the generic icon stands in$";
  EXPECT_TRUE(app->waitForLine(refused, 15, mark)) << app->log().joined();
  // Two more whole seconds of frames after all that.
  const auto settled = app->log().waitForIndex("^trace: ticks", 10, app->log().size());
  ASSERT_TRUE(settled && app->log().waitForIndex("^trace: ticks", 10, *settled)) << app->log().joined();

  const std::vector<double> gaps = frameGaps(*app, mark);
  ASSERT_GE(gaps.size(), 2u);
  for (const double gap : gaps) EXPECT_LE(gap, 500) << app->log().joined();
  EXPECT_EQ(app->log().matching(refused).size(), 1u);
  EXPECT_TRUE(app->process().running());
  desk.xdotool({"key", "Escape"});
  EXPECT_EQ(app->quit(), 0) << app->log().joined();
}

}  // namespace
