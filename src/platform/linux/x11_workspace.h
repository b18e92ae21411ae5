#pragma once
// Running applications on an X11 desktop: the processes behind other
// applications' windows, each named after the XDG .desktop entry its
// window's hints match (_GTK_APPLICATION_ID, _KDE_NET_WM_DESKTOP_FILE,
// WM_CLASS). Without a matching entry the raw hint serves as identifier.
// Entries are read as data only: nothing of theirs is run or expanded.

#include <string>
#include <vector>

#include "platform/linux/x11_window_parse.h"
#include "platform/workspace.h"

namespace mossbit {
class Log;
}  // namespace mossbit

namespace mossbit::native {

class X11WindowServer;

class X11Workspace : public Workspace {
 public:
  // `windows` null: no running application is known. `log` (may be null)
  // hears of entries that could not be read.
  explicit X11Workspace(X11WindowServer* windows, Log* log = nullptr) : windows_(windows), log_(log) {}

  std::optional<RunningApplication> application(std::int32_t pid) override;
  std::vector<RunningApplication> runningApplications() override;
  std::optional<InstalledApplication> installedApplication(std::string_view bundleID) override;
  // Reads a chosen .desktop file: a regular file of at most 64 KiB whose
  // [Desktop Entry] is of type Application. Its id is its desktop-file id
  // when it lies under an application directory, else its file name without
  // ".desktop"; an id with other characters than letters, digits and
  // "._-+" gives none. Never blocks on a FIFO or a device; a file that
  // cannot be read is named in the log.
  std::optional<InstalledApplication> applicationAt(const std::string& path) override;
  std::optional<std::int32_t> activeApplicationPid() override;

  // The application entries under the XDG data directories; read on first
  // need. Earlier directories win over later ones for the same id.
  const std::vector<DesktopEntry>& entries();

 private:
  RunningApplication describe(std::int32_t pid, const AppHints& hints, bool regular);
  X11WindowServer* windows_;
  Log* log_;
  std::vector<DesktopEntry> entries_;
  bool loaded_ = false;
};

// The directories holding .desktop files, most important first.
std::vector<std::string> applicationDirectories();
// Reads every .desktop file under `dirs` (ids from the path below each dir).
// Each is read without blocking, up to 64 KiB: one that cannot be read (a
// FIFO, a link into /proc, a larger file) is passed over, the next file
// with the same id taking its place, and named in `log` (the first few of
// each reading, then how many more).
std::vector<DesktopEntry> readDesktopEntries(const std::vector<std::string>& dirs, Log* log = nullptr);

}  // namespace mossbit::native
