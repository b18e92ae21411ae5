/*
 * Answers lookups by linear search over two public vectors that a script may fill directly; each
 * hit is returned as a copy, so changing it leaves the stored entry as it was.
 */
#include "platform/sim/sim_workspace.h"

#include <algorithm>

namespace mossbit::sim {

std::optional<RunningApplication> SimWorkspace::application(std::int32_t pid) {
  // Counted before the search, so lookups that find nothing count too.
  ++lookups;
  auto it = std::find_if(running.begin(), running.end(), [&](const RunningApplication& a) { return a.pid == pid; });
  if (it == running.end()) return std::nullopt;
  return *it;
}

std::optional<InstalledApplication> SimWorkspace::installedApplication(std::string_view bundleID) {
  auto it = std::find_if(installed.begin(), installed.end(),
                         [&](const InstalledApplication& a) { return a.bundleID == bundleID; });
  if (it == installed.end()) return std::nullopt;
  return *it;
}

std::optional<InstalledApplication> SimWorkspace::applicationAt(const std::string& path) {
  auto it = std::find_if(installed.begin(), installed.end(), [&](const InstalledApplication& a) { return a.path == path; });
  if (it == installed.end()) return std::nullopt;
  return *it;
}

void SimWorkspace::addApplication(std::int32_t pid, std::optional<std::string> bundleID, std::string name,
                                  bool regular) {
  // Dropping the old entry first keeps a pid from appearing twice; otherwise application() would
  // go on finding the earlier one. An application added again therefore moves to the end of the
  // list.
  removeApplication(pid);
  running.push_back(RunningApplication{pid, std::move(bundleID), std::move(name), regular, {}});
}

void SimWorkspace::removeApplication(std::int32_t pid) {
  std::erase_if(running, [&](const RunningApplication& a) { return a.pid == pid; });
}

}  // namespace mossbit::sim
