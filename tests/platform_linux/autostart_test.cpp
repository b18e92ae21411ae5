// Launch at login through the autostart folder: the Exec= line quoted by the
// Desktop Entry rules whatever the program's path, the entry written whole
// with its permissions, and removing it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/linux/autostart_login_item.h"

namespace mossbit::native {
namespace {

namespace fs = std::filesystem;

// The process id keeps test runs going on at the same time apart; within one process each TempDir
// has the same path, so two must not be alive together.
struct TempDir {
  TempDir() : path(fs::temp_directory_path() / ("mossbit-autostart-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    // The calls below report into this instead of throwing: an exception leaving a destructor
    // would end the whole test program.
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
  }
  fs::path path;
};

std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DesktopExecValue, QuotesAndEscapesByTheDesktopEntryRules) {
  // Two layers of escaping meet here: quoting puts a backslash before ", `, $ and \, then the
  // entry's string rules double each backslash. So back\slash becomes back\\slash and then
  // back\\\\slash, while a quote ends up behind two backslashes. A tab or newline goes through the
  // second layer alone, as \t or \n, and % is doubled so that it starts no field code.
  const struct {
    std::string path;
    std::string value;
  } cases[] = {
      {"/usr/bin/mossbit", R"("/usr/bin/mossbit")"},
      {"/home/a b/bin/mossbit", R"("/home/a b/bin/mossbit")"},
      {"/opt/it's/mossbit", R"("/opt/it's/mossbit")"},
      {R"(/opt/"q"/mossbit)", R"("/opt/\\"q\\"/mossbit")"},
      {"/opt/$HOME/`id`/mossbit", R"("/opt/\\$HOME/\\`id\\`/mossbit")"},
      {R"(/opt/back\slash/mossbit)", R"("/opt/back\\\\slash/mossbit")"},
      {"/opt/100%/%f/mossbit", R"("/opt/100%%/%%f/mossbit")"},
      {"/opt/tab\there/line\nbreak", R"("/opt/tab\there/line\nbreak")"},
      {"/opt/;|&<>~*?#()/mossbit", R"("/opt/;|&<>~*?#()/mossbit")"},
      {"/opt/\xc3\xa9t\xc3\xa9/mossbit", "\"/opt/\xc3\xa9t\xc3\xa9/mossbit\""},
  };
  for (const auto& c : cases) EXPECT_EQ(desktopExecValue(c.path), c.value) << c.path;
  // Paths no entry can run: relative, with '=', other control characters, not UTF-8.
  for (const std::string& bad : std::vector<std::string>{"", "mossbit", "bin/mossbit", "/opt/a=b/mossbit",
                                                        "/opt/\x01/m", "/opt/\x7f/m", "/opt/\xff\xfe/m"})
    EXPECT_FALSE(desktopExecValue(bad)) << bad;
}

TEST(AutostartLoginItem, WritesAReadableEntryThatRunsThisPathAndRemovesIt) {
  TempDir dir;
  const fs::path folder = dir.path / "config/autostart";  // made when missing
  AutostartLoginItem item("/opt/My Apps/mossbit", folder.string());
  EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
  EXPECT_EQ(item.unregisterItem(), std::nullopt);  // nothing to remove is no failure

  const mode_t old = ::umask(077);  // the entry's mode does not depend on the user's umask
  // Held in a variable so that the umask is back before an ASSERT can leave the test; the mask
  // belongs to the process and would reach later tests.
  const auto failure = item.registerItem();
  ::umask(old);
  ASSERT_EQ(failure, std::nullopt);
  EXPECT_EQ(item.status(), LoginItem::Status::enabled);
  const fs::path entry = folder / "mossbit.desktop";
  // This is 0644: plain creation under the mask 077 would have left 0600.
  EXPECT_EQ(fs::status(entry).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  const std::string text = read(entry);
  // The newlines at both ends make this a match of the whole line: a key merely ending in Exec= or
  // an argument after the path would fail.
  EXPECT_NE(text.find("\nExec=\"/opt/My Apps/mossbit\"\n"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
  EXPECT_FALSE(fs::exists(entry.string() + ".tmp"));

  // The desktop's own checker accepts it.
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0) << text;
  }

  ASSERT_EQ(item.unregisterItem(), std::nullopt);
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
}

TEST(AutostartLoginItem, FailuresSayWhyAndLeaveWhatWasThere) {
  TempDir dir;
  // The autostart "folder" is a file: nothing can be written under it.
  std::ofstream(dir.path / "autostart") << "not a folder";
  AutostartLoginItem blocked("/usr/bin/mossbit", (dir.path / "autostart").string());
  const auto why = blocked.registerItem();
  // A value is the reason of a failure and nullopt is success, so true means the registration
  // failed.
  ASSERT_TRUE(why);
  EXPECT_NE(why->find("autostart"), std::string::npos) << *why;
  EXPECT_EQ(blocked.status(), LoginItem::Status::notRegistered);

  // This folder can be written, so the refusal comes from the relative path alone.
  AutostartLoginItem unnamed("relative/mossbit", dir.path.string());
  ASSERT_TRUE(unnamed.registerItem());
  EXPECT_FALSE(fs::exists(dir.path / "mossbit.desktop"));

  if (::geteuid() != 0) {  // root writes anywhere
    fs::create_directories(dir.path / "ro");
    AutostartLoginItem readOnly("/usr/bin/mossbit", (dir.path / "ro").string());
    ASSERT_EQ(readOnly.registerItem(), std::nullopt);
    // Removing a file needs write permission on its folder, while read and execute are enough to
    // see it: unregistering fails and the entry still counts as enabled.
    fs::permissions(dir.path / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_TRUE(readOnly.unregisterItem());
    EXPECT_EQ(readOnly.status(), LoginItem::Status::enabled);
  }
}

TEST(WriteFileAtomically, ReplacesWholeOrNotAtAll) {
  TempDir dir;
  const std::string path = (dir.path / "f").string();
  ASSERT_TRUE(writeFileAtomically(path, "one", 0600));
  // The second write must bring its own mode too: keeping the 0600 of the file it replaces would
  // fail below.
  ASSERT_TRUE(writeFileAtomically(path, "two", 0644));
  EXPECT_EQ(read(path), "two");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // A stale temporary file that is a link is never written through.
  fs::create_symlink(dir.path / "elsewhere", path + ".tmp");
  std::string error;
  EXPECT_FALSE(writeFileAtomically(path, "three", 0644, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(read(path), "two");
  // The link points at nothing yet, so writing through it would have created this file.
  EXPECT_FALSE(fs::exists(dir.path / "elsewhere"));
}

}  // namespace
}  // namespace mossbit::native
