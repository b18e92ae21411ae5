#pragma once
// The simulated desktop: every facility of the platform, deterministic and
// scriptable, for tests, benchmarks and soak runs.
//
//   SimDesktop desk;
//   desk.clock.advance(0.5);
//   desk.runLoop.runFor(1.0);   // fires timers on the way
//   desk.log.contains("seen again");

#include <memory>

#include "platform/defaults.h"
#include "platform/facilities.h"
#include "platform/sim/sim_core.h"
#include "platform/sim/sim_panels.h"

namespace mossbit::sim {

class SimDesktop {
 public:
  // `defaultsBytes` shares stored defaults between two desktops, to test a
  // restart: pass the first one's defaultsStore() to the second.
  explicit SimDesktop(std::uint64_t seed = 1,
                      std::shared_ptr<std::optional<std::string>> defaultsBytes =
                          std::make_shared<std::optional<std::string>>());
  ~SimDesktop();
  SimDesktop(const SimDesktop&) = delete;
  SimDesktop& operator=(const SimDesktop&) = delete;

  Facilities& facilities() { return facilities_; }
  std::shared_ptr<std::optional<std::string>> defaultsStore() const { return defaultsBytes_; }

  SimClock clock;
  SimRunLoop runLoop{clock};
  SimRandom random;
  SimLog log;
  SimScreens screens;
  SimPointer pointer;
  SimHost host;
  SimSystemEvents systemEvents;
  SimPanels panels;
  std::unique_ptr<Defaults> defaults;

  // Further simulated facilities (window server, desktops, notifications ...)
  // are owned here too and wired into platform() by the constructor.
  struct Extras;
  std::unique_ptr<Extras> extras;

 private:
  std::shared_ptr<std::optional<std::string>> defaultsBytes_;
  Facilities facilities_;
};

}  // namespace mossbit::sim
