#include "platform/sim/sim_desktop.h"

#include <unistd.h>

#include "platform/sim/sim_extras.h"

namespace mossbit::sim {

SimDesktop::SimDesktop(std::uint64_t seed, std::shared_ptr<std::optional<std::string>> defaultsBytes)
    : random(seed), defaultsBytes_(std::move(defaultsBytes)) {
  defaults = std::make_unique<Defaults>(std::make_unique<MemoryDefaultsStorage>(defaultsBytes_), &runLoop, &log);
  extras = std::make_unique<Extras>(*this);
  platform_.clock = &clock;
  platform_.runLoop = &runLoop;
  platform_.random = &random;
  platform_.log = &log;
  platform_.defaults = defaults.get();
  platform_.screens = &screens;
  platform_.pointer = &pointer;
  platform_.host = &host;
  platform_.systemEvents = &systemEvents;
  platform_.panels = &panels;
  platform_.ownPid = static_cast<int>(::getpid());
  extras->wire(platform_);
}

SimDesktop::~SimDesktop() {
  if (defaults) defaults->flush();
}

}  // namespace mossbit::sim
