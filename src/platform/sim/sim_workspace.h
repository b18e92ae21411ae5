#pragma once
// The simulated workspace: running applications by process id, and the
// installed ones by identifier.
//
//   desk.extras->workspace.addApplication(4242, "org.example.Editor", "Editor");

#include <optional>
#include <string>
#include <vector>

#include "platform/workspace.h"

namespace mossbit::sim {

class SimWorkspace : public Workspace {
 public:
  std::optional<RunningApplication> application(std::int32_t pid) override;
  std::vector<RunningApplication> runningApplications() override { return running; }
  std::optional<InstalledApplication> installedApplication(std::string_view bundleID) override;
  // The installed application whose entry is the file `path`.
  std::optional<InstalledApplication> applicationAt(const std::string& path) override;

  void addApplication(std::int32_t pid, std::optional<std::string> bundleID, std::string name = "App",
                      bool regular = true);
  void removeApplication(std::int32_t pid);

  std::vector<RunningApplication> running;
  std::vector<InstalledApplication> installed;
  int lookups = 0;  // calls of application(pid)
};

}  // namespace mossbit::sim
