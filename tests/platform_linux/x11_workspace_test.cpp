/*
 * Reads desktop entries from real directory trees built in a temporary folder, and derives the
 * application directories from changed environment variables. The reading tests plant files below
 * home and system, pass those directories in order of precedence, and gather the result into a map
 * from id to name, so the order in which entries come back does not matter. One of them also hands
 * in a log and compares its lines. The environment test touches no files but changes state of the
 * whole process, which it puts back at its end.
 */
#include "platform/linux/x11_workspace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/sim/sim_core.h"

namespace mossbit::native {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so every test starts with an empty root_ of its
// own, removed again afterwards.
class DesktopEntriesTest : public ::testing::Test {
 protected:
  DesktopEntriesTest() {
    std::string tmpl = (fs::temp_directory_path() / "mossbit-entries-XXXXXX").string();
    // mkdtemp replaces the six X's within the buffer it is given, hence the writable string.
    root_ = ::mkdtemp(tmpl.data());
  }
  ~DesktopEntriesTest() override {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void write(const std::string& relative, const std::string& text) {
    const fs::path p = fs::path(root_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  static std::string app(const std::string& name) { return "[Desktop Entry]\nType=Application\nName=" + name + "\n"; }
  std::string root_;
};

TEST_F(DesktopEntriesTest, IdsFromPathsAndTheFirstDirectoryWins) {
  write("home/org.example.Editor.desktop", app("Mine"));
  write("system/org.example.Editor.desktop", app("System's"));
  write("system/kde4/konsole.desktop", app("Konsole"));
  write("system/notes.txt", app("Not an entry"));
  // 70 KiB of padding puts this entry above the 65536-byte limit, though its start is a valid
  // entry.
  write("system/big.desktop", app("Big") + std::string(70 * 1024, '#'));
  const auto entries = readDesktopEntries({root_ + "/home", root_ + "/system", root_ + "/missing"});
  std::map<std::string, std::string> names;
  // A later duplicate would overwrite the earlier name: were both Editor entries returned in
  // directory order, the map would hold "System's" and the comparison would fail.
  for (const auto& e : entries) names[e.id] = e.name;
  EXPECT_EQ(names, (std::map<std::string, std::string>{{"org.example.Editor", "Mine"}, {"kde4-konsole", "Konsole"}}));
}

// Whatever stands among the entries in place of a file is passed over and
// named in the log, and the entries beside it are read: a link to
// /proc/self/mem (whose first read fails) ended the program with an uncaught
// stream exception, and a link to /proc/self/pagemap (which reports no size)
// was read without end. One that cannot be read lets the next directory's
// entry of the same id in.
TEST_F(DesktopEntriesTest, WhatCannotBeReadIsPassedOverAndLogged) {
  write("home/before.desktop", app("Before"));
  fs::create_symlink("/proc/self/mem", fs::path(root_) / "home/org.example.Shadowed.desktop");
  fs::create_symlink("/proc/self/pagemap", fs::path(root_) / "home/pagemap.desktop");
  ASSERT_EQ(::mkfifo((fs::path(root_) / "home/fifo.desktop").c_str(), 0600), 0);
  write("home/big.desktop", app("Big"));
  // Growing the file sets its size to 100 MiB without writing that much data.
  fs::resize_file(fs::path(root_) / "home/big.desktop", 100u << 20);
  write("home/zz/after.desktop", app("After"));
  write("system/org.example.Shadowed.desktop", app("System's"));

  sim::SimLog log;
  const auto entries = readDesktopEntries({root_ + "/home", root_ + "/system"}, &log);
  std::map<std::string, std::string> names;
  for (const auto& e : entries) names[e.id] = e.name;
  EXPECT_EQ(names, (std::map<std::string, std::string>{
                       {"before", "Before"}, {"zz-after", "After"}, {"org.example.Shadowed", "System's"}}));
  const std::pair<const char*, const char*> skipped[] = {
      {"org.example.Shadowed.desktop", "(Input/output error)"},
      {"pagemap.desktop", "(Invalid argument)"},
      {"fifo.desktop", "(it is a FIFO, not a regular file)"},
      {"big.desktop", "(it holds more than 65536 bytes)"},
  };
  for (const auto& [file, why] : skipped) {
    EXPECT_EQ(log.count("applications: skipped " + root_ + "/home/" + file + " " + why), 1u) << file;
  }
  // Four in total: nothing is logged beyond the skipped files matched above.
  EXPECT_EQ(log.lines().size(), 4u);
}

TEST_F(DesktopEntriesTest, DirectoriesFollowTheBaseDirectorySpecification) {
  const char* oldHome = std::getenv("XDG_DATA_HOME");
  const char* oldDirs = std::getenv("XDG_DATA_DIRS");
  // Copied before the first setenv, which may invalidate the pointers getenv returned; afterwards
  // those only tell whether a variable was set.
  const std::string keepHome = oldHome ? oldHome : "", keepDirs = oldDirs ? oldDirs : "";
  setenv("XDG_DATA_HOME", "/h", 1);
  // Of the four parts, the relative and the empty one are dropped, leaving /a and /b in their
  // order.
  setenv("XDG_DATA_DIRS", "/a:relative::/b", 1);
  EXPECT_EQ(applicationDirectories(), (std::vector<std::string>{"/h/applications", "/a/applications", "/b/applications"}));
  unsetenv("XDG_DATA_DIRS");
  EXPECT_EQ(applicationDirectories(),
            (std::vector<std::string>{"/h/applications", "/usr/local/share/applications", "/usr/share/applications"}));
  oldHome ? setenv("XDG_DATA_HOME", keepHome.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  oldDirs ? setenv("XDG_DATA_DIRS", keepDirs.c_str(), 1) : unsetenv("XDG_DATA_DIRS");
}

}  // namespace
}  // namespace mossbit::native
