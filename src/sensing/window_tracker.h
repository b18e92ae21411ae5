#pragma once
// The creature's view of other applications' windows: each frame the
// on-screen list, front to back, with the windows he could stand on or hide
// behind; the notification banner's rectangle; at most once a second the
// Dock's rectangle and the identifiers of every window. The controller owns
// one tracker and reads its fields directly.

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/screens.h"
#include "sensing/dock_geometry.h"

namespace mossbit {

struct Facilities;

// Window numbers, sorted in one reused buffer: refilled every second without
// allocating once it has grown to the desktop's size.
class WindowIDSet {
 public:
  bool contains(std::uint32_t id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }
  bool empty() const { return ids_.empty(); }
  // Whether a list was ever read into it: an empty set that was read means
  // no windows at all, one never read means nothing is known.
  bool everRead() const { return read_; }
  std::size_t size() const { return ids_.size(); }
  void clear() { ids_.clear(); }
  // Refills from any range of numbers, dropping repeats.
  template <typename Fill>
  void refill(Fill&& fill) {
    read_ = true;
    ids_.clear();
    fill(ids_);
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
  }
  const std::vector<std::uint32_t>& sorted() const { return ids_; }

 private:
  std::vector<std::uint32_t> ids_;
  bool read_ = false;
};

// One window of another application.
struct TrackedWindow {
  std::uint32_t id = 0;                 // the window's number; 0 when its entry had none
  std::int32_t pid = 0;                 // the owning process
  std::string owner;                    // the owning application's name; empty when missing
  std::optional<std::string> bundleID;  // the application's identifier, from the tracker's cache
  Rect frame;                           // program coordinates
  bool fullScreen = false;              // the window asked to be shown full screen
};

class WindowTracker {
 public:
  // Reads the window server, workspace, screens and clock of `platform`; a
  // missing facility makes its reads answer empty or none.
  explicit WindowTracker(Facilities& sys);

  // ---- what callers read ----
  std::vector<TrackedWindow> windows;            // kept windows of the last refresh, front to back
  std::optional<DockGeometry> dock;              // from the last refreshDock
  WindowIDSet allWindowIDs;                      // every layer-0 window, on screen or not
  std::optional<Rect> notificationOverlay;       // the banner seen by the last readable refresh
  std::uint32_t notificationWindow = 0;          // the number of that banner's window; 0 none or unknown
  // Counts the popups shown in banners that were already showing: a banner
  // window that grew by a popup or went and came back between two reads,
  // and banner windows that came while others stayed (beyond those that
  // took the place of one that went). A reader keeps the count it saw.
  std::uint64_t bannersAdded = 0;
  const std::int32_t ownPID;                     // windows of this process are never kept
  double lastDockRefresh = 0;                    // clock time of the last Dock refresh
  std::map<std::int32_t, std::string> bundleIDs; // identifier cache; "" = a process without one
  double lastAllRefresh = 0;                     // clock time of the last refreshAllWindowIDs
  std::string dockDebug = "not asked yet";       // how the last exact Dock lookup went

  // ---- window list ----
  void refresh();
  void refreshAllWindowIDs();
  std::optional<std::string> bundleID(std::int32_t pid);
  // refresh(), then the Dock and the full list when more than 1 s has passed.
  void refreshAll();

  // Top-left window-server coordinates to program coordinates, against the
  // primary screen's height (0 without a screen).
  Rect cocoaRect(const Rect& quartz) const;
  static Rect cocoaRect(const Rect& quartz, double primaryHeight) {
    return Rect(quartz.origin.x, primaryHeight - (quartz.origin.y + quartz.size.height), quartz.size.width,
                quartz.size.height);
  }

  // The owner names whose windows are never kept (exact, case-sensitive).
  static const std::array<std::string_view, 8>& ignoredOwners();

  // ---- the Dock (dock_geometry.cpp) ----
  void refreshDock();
  std::optional<Rect> coreDockRect();   // the exact Dock source; writes dockDebug
  std::optional<Rect> axDockRect();     // the reserved-area source
  // The Dock's width from its preferences; none when the desktop keeps none.
  std::optional<double> estimatedDockWidth();
  static bool dockRectFits(const Rect& rect, const ScreenInfo& screen, double gap);

 private:
  // The cached identifier of a process (looked up on a miss); null for none
  // and not cached.
  const std::string* cachedBundleID(std::int32_t pid);
  double primaryHeight() const;
  // Counts into bannersAdded what the banner windows of this refresh
  // (bannerScratch_) show beyond those of the last one, then keeps them.
  void countAddedBanners();

  Facilities& sys_;
  std::vector<TrackedWindow> spare_;     // the previous list, reused to keep a frame free of allocation
  std::vector<std::int32_t> livePids_;   // scratch of one refresh
  // The banner windows of the last readable refresh, and of this one.
  struct BannerWindow {
    std::uint32_t id = 0;
    std::uint32_t popupsShown = 0;
  };
  std::vector<BannerWindow> lastBanners_, bannerScratch_;
};

}  // namespace mossbit
