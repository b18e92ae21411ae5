#pragma once
// How hard the machine works: the share of processor time spent busy, over
// the last second (`cpu`) and smoothed so that it rises slowly and falls
// faster (`sustained`), and how hot it runs. Asked every frame, it reads the
// system at most once a second.
//
//   MacLoad load(sys);
//   load.sample();                 // every frame
//   if (load.sustained > 0.9) ...  // the heat reaction reads the fields

#include <optional>

#include "platform/host.h"

namespace mossbit {

struct Facilities;

class MacLoad {
 public:
  explicit MacLoad(Facilities& sys) : sys_(sys) {}

  // Reads the processor counters and the thermal state when a second has
  // passed since the last reading; otherwise does nothing.
  void sample();

  double cpu = 0;        // busy share of the last interval, 0...1
  double sustained = 0;  // smoothed busy share, 0...1
  std::optional<CpuTicks> last;  // the previous reading; none when it failed
  double lastSample = 0;         // clock time of the last reading; 0: never
  // The thermal state as last read; nominal where the machine has no sensor
  // (then `thermalMeasured` is false).
  ThermalState thermal = ThermalState::nominal;
  bool thermalMeasured = true;

 private:
  Facilities& sys_;
};

}  // namespace mossbit
