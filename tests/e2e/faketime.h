#pragma once
// The program on a given date: started through faketime, which sets its wall
// clock (the frame clock is left alone), and quit as the user's session
// would quit it.

#include <unistd.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace e2e {

// The program with its wall clock set to `date` ("2026-10-15 12:00:00", then
// running on), given `args` after its path.
inline std::unique_ptr<App> launchOn(const Desktop& desk, const std::string& date, std::vector<std::string> args) {
  std::vector<std::string> argv{"faketime", date, Desktop::mossbitPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<App>(ProcessOptions{argv, desk.env({{"FAKETIME_DONT_FAKE_MONOTONIC", "1"}}), false, desk.home()});
}

// Quits the program started through faketime as the user's session would:
// the terminate signal goes to the program itself, which puts away what it
// holds and exits, and faketime, waiting on it, follows. (Signalled too,
// faketime would die at once, and the harness would then kill the group with
// the program still putting things away.)
inline void quitUnderFaketime(App& app) {
  const pid_t wrapper = app.process().pid();
  std::ifstream children("/proc/" + std::to_string(wrapper) + "/task/" + std::to_string(wrapper) + "/children");
  pid_t program = 0;
  if (children >> program && program > 0) ::kill(program, SIGTERM);
  app.waitExit(20);
  app.quit();
}

}  // namespace e2e
