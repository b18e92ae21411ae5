/*
 * Tells which applications are running, active or installed by joining the windows of other
 * processes with the .desktop entries on disk. The window server supplies a pid and window hints;
 * describe() matches the hints against the entries and falls back on the hints themselves where
 * none fits. The entries are read when first needed and kept in entries_, whereas applicationAt()
 * reads the one file it is given. Without a window server the running and active queries answer
 * nothing, but the installed ones still work.
 */
#include "platform/linux/x11_workspace.h"

#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <unordered_set>

#include "platform/linux/x11_window_server.h"
#include "platform/log.h"

namespace mossbit::native {

namespace {

constexpr std::size_t kMaxEntryBytes = 64 * 1024;
constexpr std::size_t kMaxEntries = 10000;
constexpr std::size_t kMostLooked = 200000;  // files and folders looked at, all folders together
constexpr int kMostDepth = 8;               // folders below an applications folder
constexpr std::size_t kMostSkipsNamed = 10;  // log lines naming an unreadable entry, per reading

// The fallback replaces only an unset or empty list, not one whose parts are all unusable. Empty
// and relative parts are dropped: "/a::b:/c" adds /a/applications and /c/applications.
void appendSplit(std::vector<std::string>& out, const char* list, const char* fallback) {
  const std::string all = (list && *list) ? list : fallback;
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t colon = all.find(':', start);
    const std::string part = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!part.empty() && part.front() == '/') out.push_back(part + "/applications");
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
}

// Letters, digits and "._-+" only, as desktop-file ids are written.
bool plainId(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-' || c == '+';
  });
}

}  // namespace

// The order is precedence: readDesktopEntries() keeps the first file of an id, so the user's own
// folder comes before the system ones. HOME counts only when XDG_DATA_HOME is unset or not
// absolute.
std::vector<std::string> applicationDirectories() {
  std::vector<std::string> dirs;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && *dataHome == '/') {
    dirs.push_back(std::string(dataHome) + "/applications");
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    dirs.push_back(std::string(home) + "/.local/share/applications");
  }
  appendSplit(dirs, std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
  return dirs;
}

std::vector<DesktopEntry> readDesktopEntries(const std::vector<std::string>& dirs, Log* log) {
  namespace fs = std::filesystem;
  std::vector<DesktopEntry> out;
  std::unordered_set<std::string> seen;
  // Both counts run across all the folders, so the limits bound the whole reading.
  std::size_t looked = 0, skipped = 0;
  const auto skip = [&](const std::string& what, const std::string& why) {
    if (log && ++skipped <= kMostSkipsNamed) log->write("applications: skipped " + shortenedPath(what) + " (" + why + ")");
  };
  for (const std::string& dir : dirs) {
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
    // A folder that cannot be walked to its end (a read error, a path too
    // long) keeps what was found in it before.
    for (; !ec && it != end && out.size() < kMaxEntries; it.increment(ec)) {
      if (++looked > kMostLooked) break;
      // Entries directly in the folder have depth 0, so files up to eight folders down are read,
      // and a folder found at depth 8 is not entered.
      if (it.depth() >= kMostDepth) it.disable_recursion_pending();
      const fs::path& path = it->path();
      if (path.extension() != ".desktop") continue;
      // Kept apart from ec, which ends the walk: a failed type query must cost no more than this
      // entry.
      std::error_code typeError;
      if (it->is_directory(typeError)) continue;
      // The id: the path below the directory with '/' turned into '-'.
      std::string id = path.lexically_relative(dir).replace_extension().generic_string();
      // For example kde/foo.desktop below the folder becomes kde-foo.
      std::replace(id.begin(), id.end(), '/', '-');
      if (seen.contains(id)) continue;
      // Anything may stand there: a link into /proc, a FIFO, a huge file.
      const FileRead file = readBoundedFile(path.string(), kMaxEntryBytes);
      if (!file.ok()) {
        if (file.result != FileRead::Result::missing) skip(path.string(), file.problem());
        continue;
      }
      // Claimed after the read but before the parse: an unreadable file leaves its id free for a
      // later folder, while one that parseDesktopEntry() refuses still hides its namesakes there.
      seen.insert(id);
      if (auto entry = parseDesktopEntry(file.bytes, id)) {
        entry->path = path.string();
        out.push_back(std::move(*entry));
      }
    }
    // A folder that is not there (most of XDG_DATA_DIRS on most systems) is no fault.
    if (ec && ec != std::errc::permission_denied && ec != std::errc::no_such_file_or_directory &&
        ec != std::errc::not_a_directory) {
      skip(dir, "stopped reading the folder: " + ec.message());
    }
    // The break inside the walk leaves one folder only; this one ends the reading.
    if (looked > kMostLooked) {
      skip(dir, "stopped after " + std::to_string(kMostLooked) + " files");
      break;
    }
  }
  if (log && skipped > kMostSkipsNamed) {
    log->write("applications: skipped " + std::to_string(skipped - kMostSkipsNamed) + " more unreadable entries");
  }
  return out;
}

const std::vector<DesktopEntry>& X11Workspace::entries() {
  // A flag rather than a test for emptiness, so that a system without entries is not walked again
  // at each call.
  if (!loaded_) {
    entries_ = readDesktopEntries(applicationDirectories(), log_);
    loaded_ = true;
  }
  return entries_;
}

RunningApplication X11Workspace::describe(std::int32_t pid, const AppHints& hints, bool regular) {
  RunningApplication app;
  app.pid = pid;
  app.regular = regular;
  if (const DesktopEntry* e = matchDesktopEntry(hints, entries())) {
    app.bundleID = e->id;
    app.localizedName = e->name;
    app.iconName = e->icon;
  } else {
    // The first hint that is not empty becomes the id, in this order; with none, the id stays
    // empty.
    for (const std::string* hint : {&hints.gtkApplicationId, &hints.kdeDesktopFile, &hints.wmClass}) {
      if (!hint->empty()) {
        app.bundleID = *hint;
        break;
      }
    }
  }
  // Also covers a matched entry that has no name.
  if (app.localizedName.empty()) app.localizedName = !hints.wmClass.empty() ? hints.wmClass : hints.wmInstance;
  return app;
}

std::optional<RunningApplication> X11Workspace::application(std::int32_t pid) {
  if (!windows_) return std::nullopt;
  // A regular window of the process names it best; any window will do.
  std::optional<X11WindowServer::AppWindow> best;
  windows_->appWindows([&](const X11WindowServer::AppWindow& w) {
    if (w.pid != pid) return;
    // The first window seen stands until a regular one replaces it; later regular ones change
    // nothing.
    if (!best || (w.regular && !best->regular)) best = w;
  });
  if (!best) return std::nullopt;
  return describe(pid, *best->hints, best->regular);
}

// One answer per process, in the order its first window is listed. Windows of pids 10 (not
// regular), 20 (regular) and 10 (regular) give 10, described by its second window, then 20.
std::vector<RunningApplication> X11Workspace::runningApplications() {
  std::vector<RunningApplication> out;
  if (!windows_) return out;
  std::vector<X11WindowServer::AppWindow> windows;
  windows_->appWindows([&](const X11WindowServer::AppWindow& w) { windows.push_back(w); });
  std::set<std::int32_t> done;
  for (const auto& w : windows) {
    if (done.contains(w.pid)) continue;
    done.insert(w.pid);
    const X11WindowServer::AppWindow* best = &w;
    for (const auto& other : windows)
      if (other.pid == w.pid && other.regular && !best->regular) best = &other;
    out.push_back(describe(w.pid, *best->hints, best->regular));
  }
  return out;
}

std::optional<InstalledApplication> X11Workspace::applicationAt(const std::string& path) {
  namespace fs = std::filesystem;
  // Normalised by its text alone, without following links, so the id depends on the path as
  // spelled.
  const fs::path file = fs::path(path).lexically_normal();
  if (file.extension() != ".desktop") return std::nullopt;
  const FileRead text = readBoundedFile(path, kMaxEntryBytes);
  if (!text.ok()) {
    if (log_) log_->write("applications: skipped " + shortenedPath(path) + " (" + text.problem() + ")");
    return std::nullopt;
  }
  // Its desktop-file id where it is installed; else the name it was given.
  std::string id = file.stem().string();
  for (const std::string& dir : applicationDirectories()) {
    const fs::path below = file.lexically_relative(fs::path(dir).lexically_normal());
    // A file outside the folder gives a path starting with "..", and paths that cannot be related
    // give an empty one. /tmp/foo.desktop thus keeps the id foo.
    if (below.empty() || *below.begin() == "..") continue;
    id = fs::path(below).replace_extension().generic_string();
    std::replace(id.begin(), id.end(), '/', '-');
    break;
  }
  if (!plainId(id)) return std::nullopt;
  const auto entry = parseDesktopEntry(text.bytes, id);
  if (!entry) return std::nullopt;
  return InstalledApplication{entry->id, entry->name, entry->icon, path};
}

std::optional<InstalledApplication> X11Workspace::installedApplication(std::string_view bundleID) {
  for (const DesktopEntry& e : entries())
    if (e.id == bundleID) return InstalledApplication{e.id, e.name, e.icon, e.path};
  return std::nullopt;
}

// May be this process's own pid, unlike the lists above, which cover other processes only.
std::optional<std::int32_t> X11Workspace::activeApplicationPid() {
  return windows_ ? windows_->activeWindowPid() : std::nullopt;
}

}  // namespace mossbit::native
