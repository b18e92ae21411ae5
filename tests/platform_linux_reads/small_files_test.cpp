// Small system files are read by what they hold, not by the size the file
// system reports: sysfs reports a whole page for every attribute (16 or
// 64 KiB on some ARM kernels), more than the reader's limit.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/linux/small_files.h"
#include "temp_dir.h"

namespace mossbit::native {
namespace {

// A sysfs attribute reports a page (4 KiB here) and holds a few bytes: with
// a limit below the page, it stands for the larger pages of other kernels.
TEST(SmallFiles, AFileIsReadByWhatItHoldsNotByItsReportedSize) {
  const std::string attribute = "/sys/devices/system/cpu/online";
  struct stat st {};
  ASSERT_EQ(::stat(attribute.c_str(), &st), 0) << "sysfs is not mounted";
  std::ifstream in(attribute);
  const std::string held((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(held.empty());
  const std::size_t limit = held.size() + 1;
  ASSERT_GT(static_cast<std::size_t>(st.st_size), limit) << "the reported size says more than the file holds";
  EXPECT_EQ(readSmallFile(attribute, limit), held);
  EXPECT_EQ(readSmallFile(attribute, held.size()), held) << "exactly the limit";
  EXPECT_EQ(readSmallFile(attribute, held.size() - 1), std::nullopt) << "one byte more than the limit";
}

// A regular file that holds more than the limit is still refused, never cut:
// a cut desktop entry or release file would read as another one.
TEST(SmallFiles, AFileHoldingMoreThanTheLimitIsRefused) {
  TempDir tmp("small-files");
  const std::string path = (tmp.dir / "big").string();
  std::ofstream(path) << std::string(20000, 'x');
  EXPECT_EQ(readSmallFile(path, 19999), std::nullopt);
  EXPECT_EQ(readSmallFile(path, 20000), std::string(20000, 'x'));
  EXPECT_EQ(readSmallFile(tmp.dir.string(), 20000), std::nullopt) << "a folder";
  EXPECT_EQ(readSmallFile((tmp.dir / "missing").string(), 20000), std::nullopt);
}

}  // namespace
}  // namespace mossbit::native
