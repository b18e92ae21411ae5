// The machine's facts are read on the main thread, between frames: what is
// planted where a file should be (a FIFO without a writer, put there by root
// or a bind mount) must neither block him nor be read. A read that blocks
// hangs rather than fails; ctest's short timeout for this program ends it.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/linux/proc_host.h"
#include "platform/log.h"

namespace mossbit::native {
namespace {

namespace fs = std::filesystem;

TEST(HostReads, AFifoInPlaceOfAFileReadsAsNothingWithoutBlocking) {
  const fs::path root = fs::temp_directory_path() / ("mossbit-fifo-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path cool = root / "sys/class/thermal/thermal_zone0", planted = root / "sys/class/thermal/thermal_zone1";
  fs::create_directories(cool);
  fs::create_directories(planted);
  fs::create_directories(root / "sys/class/dmi/id");
  fs::create_directories(root / "etc");
  std::ofstream(cool / "temp") << "45000\n";
  std::ofstream(cool / "trip_point_0_type") << "critical\n";
  std::ofstream(cool / "trip_point_0_temp") << "105000\n";
  // A second zone whose temperature is a FIFO, a trip point whose type is
  // one, and the model and release files as FIFOs.
  for (const fs::path& fifo : {planted / "temp", cool / "trip_point_1_type", root / "sys/class/dmi/id/product_name",
                               root / "etc/os-release"}) {
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
  }

  struct Lines : Log {
    std::vector<std::string> lines;
    void write(std::string_view line) override { lines.emplace_back(line); }
  } log;
  ProcHost host(root.string(), &log);
  EXPECT_EQ(host.thermalState(), ThermalState::nominal) << "the planted zone is left out";
  EXPECT_EQ(host.hardwareModel(), "");
  EXPECT_EQ(host.hardwareModel(), "");
  EXPECT_EQ(host.osVersion().rfind("Linux ", 0), 0u) << "the kernel alone: " << host.osVersion();
  // Each named once, however often it is asked for; a trip point that is not
  // there ends the zone's list without a word.
  EXPECT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                       "host: skipped " + (root / "sys/class/dmi/id/product_name").string() +
                           " (it is a FIFO, not a regular file)"),
            1);
  fs::remove_all(root);
}

}  // namespace
}  // namespace mossbit::native
