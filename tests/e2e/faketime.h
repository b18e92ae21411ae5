#pragma once
// The program on a given date: its wall clock set by libfaketime (the frame
// clock is left alone), and quit as the user's session would quit it.

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace e2e {

// The library that sets a program's wall clock, preloaded into the program
// alone. No wrapper process: a killed wrapper leaves its named semaphore
// behind, and a later wrapper given the same process id then refuses to start.
inline std::string fakeTimeLibrary() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib", ec)) {
    const fs::path lib = entry.path() / "faketime" / "libfaketime.so.1";
    if (fs::exists(lib, ec)) return lib.string();
  }
  for (const char* lib : {"/usr/lib/faketime/libfaketime.so.1", "/usr/local/lib/faketime/libfaketime.so.1"})
    if (fs::exists(lib, ec)) return lib;
  return "libfaketime.so.1";
}

// His environment with the wall clock starting at `date` ("2026-10-15
// 12:00:00", local time) and running on; the frame clock is left alone.
inline Env fakeTimeEnv(const Desktop& desk, const std::string& date) {
  return desk.env({{"LD_PRELOAD", fakeTimeLibrary()}, {"FAKETIME", "@" + date}, {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}});
}

// The program with its wall clock set to `date`, given `args` after its path.
inline std::unique_ptr<App> launchOn(const Desktop& desk, const std::string& date, std::vector<std::string> args) {
  std::vector<std::string> argv{Desktop::mossbitPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<App>(ProcessOptions{argv, fakeTimeEnv(desk, date), false, desk.home()});
}

// Quits the program as the user's session would: the terminate signal, upon
// which it puts away what it holds and exits.
inline void quitUnderFaketime(App& app) {
  ::kill(app.process().pid(), SIGTERM);
  app.waitExit(20);
  app.quit();
}

}  // namespace e2e
