// Small system files are read by what they hold, not by the size the file
// system reports: sysfs reports a whole page for every attribute (16 or
// 64 KiB on some ARM kernels), more than the reader's limit.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bounded_file.h"
#include "temp_dir.h"

namespace mossbit {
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

// What may stand in place of a small file, each read without blocking,
// without throwing and without reading past the limit: /proc/self/mem fails
// its first read, /proc/self/pagemap reports no size and reads without end
// (until the read of the one byte past the limit, which it refuses: it
// reads only whole entries of 8 bytes), a FIFO has no writer, a sparse file
// reports 100 MB.
TEST(SmallFiles, WhatStandsInPlaceOfAFileIsRefusedWithoutBlockingOrReadingOn) {
  TempDir tmp("small-files-hostile");
  const auto at = [&](const char* name) { return (tmp.dir / name).string(); };
  std::filesystem::create_symlink("/proc/self/mem", at("mem"));
  std::filesystem::create_symlink("/proc/self/pagemap", at("pagemap"));
  std::filesystem::create_symlink("/dev/zero", at("zero"));
  std::filesystem::create_symlink(at("nowhere"), at("dangling"));
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  std::ofstream(at("big")) << "[Desktop Entry]\n";
  std::filesystem::resize_file(at("big"), 100u << 20);
  struct Case {
    const char* name;
    FileRead::Result result;
    const char* problem;
  };
  const Case cases[] = {
      {"mem", FileRead::Result::failed, "Input/output error"},
      {"pagemap", FileRead::Result::failed, "Invalid argument"},
      {"zero", FileRead::Result::notRegular, "it is a character device, not a regular file"},
      {"fifo", FileRead::Result::notRegular, "it is a FIFO, not a regular file"},
      {"big", FileRead::Result::tooLarge, "it holds more than 65536 bytes"},
      {"dangling", FileRead::Result::missing, "there is no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileRead r = readBoundedFile(at(c.name), 64 * 1024);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.problem(), c.problem);
    EXPECT_TRUE(r.bytes.empty()) << "nothing of it is handed on";
    EXPECT_EQ(readSmallFile(at(c.name), 64 * 1024), std::nullopt);
  }
}

}  // namespace
}  // namespace mossbit
