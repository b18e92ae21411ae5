// The machine's facts read from sample /proc and /sys text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/proc_host.h"

namespace mossbit::native {
namespace {

TEST(ProcStat, ReadsTheAggregateLine) {
  const char* text =
      "cpu  4705 356 584 3699176 23 0 37 0 0 0\n"
      "cpu0 1393280 32966 572056 13343292 6130 0 17875 0 23933 0\n"
      "intr 114930548 113199788 3 0 5 263 0 4 [... lots more numbers ...]\n";
  auto t = parseProcStat(text);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->user, 4705u);
  EXPECT_EQ(t->nice, 356u);
  EXPECT_EQ(t->system, 584u + 0 + 37);  // with irq and softirq
  EXPECT_EQ(t->idle, 3699176u + 23);    // with iowait
  // An old kernel's four fields are enough.
  auto old = parseProcStat("cpu 1 2 3 4\n");
  ASSERT_TRUE(old);
  EXPECT_EQ(old->idle, 4u);
  // Counters past 32 bits.
  EXPECT_EQ(parseProcStat("cpu 8589934592 0 0 0\n")->user, 8589934592ull);
}

TEST(ProcStat, RefusesWhatIsNotTheLine) {
  for (const char* bad : {"", "cpu0 1 2 3 4\n", "cpu 1 2 3\n", "cpu 1 -2 3 4\n", "cpu 1 2 x 4\n",
                          "cpu 99999999999999999999999 0 0 0\n"}) {
    EXPECT_FALSE(parseProcStat(bad)) << bad;
  }
}

ThermalZone zone(long t, std::optional<long> passive = std::nullopt, std::optional<long> critical = std::nullopt) {
  ThermalZone z;
  z.temperature = t;
  z.passive = passive;
  z.critical = critical;
  return z;
}

TEST(Thermal, HottestZoneAgainstItsOwnTripPoints) {
  using S = ThermalState;
  struct Case {
    std::vector<ThermalZone> zones;
    std::optional<S> expected;
  };
  const Case cases[] = {
      {{}, std::nullopt},  // no sensor: not measured
      {{zone(45'000, 85'000, 105'000)}, S::nominal},
      {{zone(78'000, 85'000, 105'000)}, S::fair},
      {{zone(86'000, 85'000, 105'000)}, S::serious},
      {{zone(103'000, 85'000, 105'000)}, S::critical},
      // Without trip points: fixed temperatures.
      {{zone(60'000)}, S::nominal},
      {{zone(72'000)}, S::fair},
      {{zone(88'000)}, S::serious},
      {{zone(99'000)}, S::critical},
      // The hottest zone decides, against its own trip points: a cooler zone
      // past its low passive point does not.
      {{zone(40'000), zone(88'000)}, S::serious},
      {{zone(60'000, 55'000), zone(70'000, 95'000, 105'000)}, S::nominal},
  };
  for (const Case& c : cases) EXPECT_EQ(thermalStateOf(c.zones), c.expected) << c.zones.size();
}

TEST(OsRelease, PrettyNameElseNameAndVersion) {
  EXPECT_EQ(parseOsRelease("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(parseOsRelease("NAME=Fedora\nVERSION='39 (Workstation)'\n"), "Fedora 39 (Workstation)");
  EXPECT_EQ(parseOsRelease("ID=arch\n"), "");
  EXPECT_EQ(parseOsRelease("PRETTY_NAME=\"Evil\x1b[2J\tOS\"\n"), "Evil [2J OS");
}

TEST(ProcHost, ReadsFromItsRoot) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("mossbit-host-" + std::to_string(::getpid()));
  fs::create_directories(root / "proc");
  fs::create_directories(root / "sys/class/dmi/id");
  fs::create_directories(root / "sys/class/thermal/thermal_zone0");
  fs::create_directories(root / "etc");
  std::ofstream(root / "proc/stat") << "cpu  10 0 5 100 0 0 0 0 0 0\n";
  std::ofstream(root / "sys/class/dmi/id/product_name") << "ThinkPad X1\n";
  std::ofstream(root / "sys/class/thermal/thermal_zone0/temp") << "101000\n";
  std::ofstream(root / "sys/class/thermal/thermal_zone0/trip_point_0_type") << "critical\n";
  std::ofstream(root / "sys/class/thermal/thermal_zone0/trip_point_0_temp") << "103000\n";
  std::ofstream(root / "etc/os-release") << "PRETTY_NAME=\"Test OS 1\"\n";
  ProcHost host(root.string());
  EXPECT_EQ(host.cpuTicks()->user, 10u);
  EXPECT_EQ(host.hardwareModel(), "ThinkPad X1");
  EXPECT_EQ(host.thermalState(), ThermalState::critical);
  EXPECT_EQ(host.osVersion().rfind("Test OS 1 (", 0), 0u);
  // The counters file is kept open: each reading sees what it holds now.
  std::ofstream(root / "proc/stat") << "cpu  12 0 6 130 0 0 0 0 0 0\n";
  EXPECT_EQ(host.cpuTicks()->user, 12u);
  std::ofstream(root / "proc/stat") << "";
  EXPECT_FALSE(host.cpuTicks());
  std::ofstream(root / "proc/stat") << "cpu  14 0 6 150 0 0 0 0 0 0\n";
  EXPECT_EQ(host.cpuTicks()->user, 14u);
  fs::remove_all(root);
  // Gone: nothing known, the last thermal reading kept for a while.
  EXPECT_FALSE(ProcHost(root.string()).cpuTicks());
  EXPECT_EQ(host.hardwareModel(), "");
  EXPECT_EQ(host.thermalState(), ThermalState::critical);
  // A machine without any thermal zone: not measured.
  EXPECT_EQ(ProcHost(root.string()).thermalState(), std::nullopt);
}

}  // namespace
}  // namespace mossbit::native
