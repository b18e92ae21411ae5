#pragma once
// The program's start: its command line, the checks that come before Qt
// (an X display, one instance per display, a session bus that is running or
// none), the orderly quit on SIGTERM, SIGINT and SIGHUP, and the real
// desktop handed to the shell.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mossbit {

class AppDelegate;

struct CommandLine {
  bool logToStderr = false;
  std::optional<std::uint64_t> seed;
  // Seconds between census log lines; unset leaves the creature's own period.
  std::optional<double> censusPeriod;
  // Set when the program ends at once: the status and what to print (to
  // standard output for a status of 0, standard error otherwise).
  std::optional<int> exitStatus;
  std::string message;
};

// Reads the options after the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string helpText();

// Writes that fail end in an error, not in the signal that would end the
// program: SIGPIPE and SIGXFSZ are ignored.
void ignoreWriteSignals();
std::string versionText();

// The whole program: returns its exit status. `launched`, when given, is
// called once the shell has launched, before the event loop runs (the
// end-to-end tests' way in).
int runMossbit(int argc, char** argv, const std::function<void(AppDelegate&)>& launched = {});

}  // namespace mossbit
