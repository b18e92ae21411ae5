#pragma once
// Facts about the machine from /proc and /sys: processor ticks, thermal
// state, model name and the system's name and version. The parsers are
// separate functions so that they can be tested on sample text.

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace mossbit {
class Log;
}  // namespace mossbit

namespace mossbit::native {

class ProcHost : public Host {
 public:
  // `root` prefixes every path (tests point it at a directory of samples).
  // `log` (may be null) hears once of each file that stands there but
  // cannot be read (a FIFO, a device, one larger than any such file).
  explicit ProcHost(std::string root = "", Log* log = nullptr);
  ~ProcHost() override;
  ProcHost(const ProcHost&) = delete;
  ProcHost& operator=(const ProcHost&) = delete;
  std::optional<CpuTicks> cpuTicks() override;
  // Read at most every few seconds; the reading in between is the last one.
  // None when /sys/class/thermal holds no zone that reports a temperature.
  std::optional<ThermalState> thermalState() override;
  std::string hardwareModel() override;
  std::string osVersion() override;

 private:
  std::optional<ThermalState> readThermal();
  // A small file's bytes, read without blocking and never past `limit`.
  std::optional<std::string> read(const std::string& path, std::size_t limit);
  static constexpr std::size_t kMostPathsLogged = 32;
  std::string root_;
  Log* log_;
  std::set<std::string> loggedPaths_;
  int statFd_ = -1;  // /proc/stat, kept open
  std::optional<ThermalState> thermal_;
  std::chrono::steady_clock::time_point thermalReadAt_{};
  bool thermalRead_ = false;
};

// The aggregate "cpu" line of /proc/stat: user and nice as they are; system
// with irq and softirq; idle with iowait. None when the line is missing or malformed.
std::optional<CpuTicks> parseProcStat(std::string_view text);

// One thermal zone: its temperature and its trip points, millidegrees.
struct ThermalZone {
  long temperature = 0;
  std::optional<long> passive;   // where the system starts to slow down
  std::optional<long> hot;
  std::optional<long> critical;  // where it shuts down
};
// The state of the hottest zone against its own trip points (or fixed
// temperatures where it has none); none without a zone.
std::optional<ThermalState> thermalStateOf(const std::vector<ThermalZone>& zones);

// PRETTY_NAME of an os-release file, else NAME and VERSION; "" when neither.
std::string parseOsRelease(std::string_view text);

}  // namespace mossbit::native
