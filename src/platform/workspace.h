#pragma once
// The running applications and the installed ones. An application's
// identifier ("bundle id") is its desktop-entry id on Linux (the .desktop
// file's name without the extension, e.g. "org.gnome.Terminal"), derived
// from the window's own hints and matched against the installed entries.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mossbit {

struct RunningApplication {
  std::int32_t pid = 0;
  std::optional<std::string> bundleID;  // none when the application has no identifier
  std::string localizedName;            // its display name; empty when unknown
  bool regular = false;                 // an ordinary application with windows of its own
  std::string iconName;                 // a theme icon name or an absolute icon path; empty when unknown
};

struct InstalledApplication {
  std::string bundleID;
  std::string name;      // display name
  std::string iconName;  // a theme icon name or an absolute icon path; empty when unknown
  std::string path;      // the entry's file
};

class Workspace {
 public:
  virtual ~Workspace() = default;
  // The running application with this process id; none when there is none.
  virtual std::optional<RunningApplication> application(std::int32_t pid) = 0;
  // Every running application, in the workspace's order.
  virtual std::vector<RunningApplication> runningApplications() = 0;
  // The installed application with this identifier; none when not installed.
  virtual std::optional<InstalledApplication> installedApplication(std::string_view bundleID) = 0;
  // The application a file the user chose describes (a desktop entry), read
  // as data only: nothing of it is run or expanded. None when the file is no
  // application entry, cannot be read, is too large, or yields no identifier.
  virtual std::optional<InstalledApplication> applicationAt(const std::string& path) = 0;
  // The process of the application the user works in: the owner of the
  // active window, this program included. None when the desktop names no
  // active window or its owner is unknown; the caller then judges by the
  // stacking order. Asked when a menu opens, never in a frame.
  virtual std::optional<std::int32_t> activeApplicationPid() { return std::nullopt; }
};

}  // namespace mossbit
