/*
 * Builds the simulated desktop and fills the facilities table with pointers to its own members, so
 * the table is valid only while the desktop lives.
 */
#include "platform/sim/sim_desktop.h"

#include <unistd.h>

#include "platform/sim/sim_extras.h"

namespace mossbit::sim {

SimDesktop::SimDesktop(std::uint64_t seed, std::shared_ptr<std::optional<std::string>> defaultsBytes)
    : random(seed), defaultsBytes_(std::move(defaultsBytes)) {
  defaults = std::make_unique<Defaults>(std::make_unique<MemoryDefaultsStorage>(defaultsBytes_), &runLoop, &log);
  // Must follow `defaults`, which the accessibility member of Extras dereferences while being
  // built.
  extras = std::make_unique<Extras>(*this);
  facilities_.clock = &clock;
  facilities_.runLoop = &runLoop;
  facilities_.random = &random;
  facilities_.log = &log;
  facilities_.defaults = defaults.get();
  facilities_.screens = &screens;
  facilities_.pointer = &pointer;
  facilities_.host = &host;
  facilities_.systemEvents = &systemEvents;
  facilities_.panels = &panels;
  facilities_.ownPid = static_cast<int>(::getpid());
  extras->wire(facilities_);
}

SimDesktop::~SimDesktop() {
  // Members outlive this body, so the run loop and log are still there.
  if (defaults) defaults->flush();
}

}  // namespace mossbit::sim
