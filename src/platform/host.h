#pragma once
// Facts about the machine: processor ticks, thermal state, model and system.

#include <cstdint>
#include <optional>
#include <string>

namespace mossbit {

struct CpuTicks {
  std::uint64_t user = 0;
  std::uint64_t system = 0;
  std::uint64_t idle = 0;
  std::uint64_t nice = 0;
};

enum class ThermalState { nominal = 0, fair = 1, serious = 2, critical = 3 };

class Host {
 public:
  virtual ~Host() = default;
  // Cumulative ticks of all processors; none when they cannot be read.
  virtual std::optional<CpuTicks> cpuTicks() = 0;
  // How hot the machine runs; none where it has no temperature sensor.
  virtual std::optional<ThermalState> thermalState() = 0;
  // Hardware model name, for the feedback mail ("" when unknown).
  virtual std::string hardwareModel() = 0;
  // Operating system and version, for the feedback mail.
  virtual std::string osVersion() = 0;
};

}  // namespace mossbit
