/*
 * Turns the window server's list into the creature's view of other programs' windows, the
 * notification banner and a running count of added banners. refresh() makes one pass over the
 * list, takes identifiers from a cache it prunes afterwards, and leaves the banner windows it met
 * for countAddedBanners() to compare with the previous refresh. refreshAll() runs it on each call
 * and the Dock and full-list reads at a slower pace.
 */
#include "sensing/window_tracker.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/facilities.h"
#include "platform/window_server.h"
#include "platform/workspace.h"

namespace mossbit {

namespace {

// Geometry from other programs is used only when every coordinate is finite.
bool readsAsRect(const std::optional<Rect>& r) { return r && isFinite(*r); }

}  // namespace

WindowTracker::WindowTracker(Facilities& sys) : ownPID(sys.ownPid), sys_(sys) {}

const std::array<std::string_view, 8>& WindowTracker::ignoredOwners() {
  static const std::array<std::string_view, 8> owners = {
      "Window Server", "Dock",       "Notification Center", "Control Center",
      "Spotlight",     "Screenshot", "WindowManager",       "SystemUIServer"};
  return owners;
}

// The first screen serves as the primary one, from whose height cocoaRect flips y. At height 1080,
// a window with top 100 and height 300 gets its lower edge at 1080 - 400 = 680.
double WindowTracker::primaryHeight() const {
  const auto& screens = sys_.screens->screens();
  return screens.empty() ? 0 : screens.front().frame.height();
}

Rect WindowTracker::cocoaRect(const Rect& quartz) const { return cocoaRect(quartz, primaryHeight()); }

void WindowTracker::refresh() {
  const std::vector<WindowInfo>* list =
      sys_.windowServer ? sys_.windowServer->windowList(WindowListOption::onScreen) : nullptr;
  if (!list) {
    // An unreadable list empties only the windows. The banner, its count and the identifier cache
    // keep their last state, so a failed read doesn't pass for banners going away.
    windows.clear();
    return;
  }

  // The list is built in the previous frame's storage, so that an unchanged
  // desktop costs no allocation: names and identifiers are assigned into
  // strings that already have the room.
  std::vector<TrackedWindow>& result = spare_;
  result.reserve(list->size());
  std::size_t count = 0;
  livePids_.clear();
  std::optional<Rect> banner;
  std::uint32_t bannerWindow = 0;
  bannerScratch_.clear();
  const double height = primaryHeight();
  const auto& ignored = ignoredOwners();

  for (const WindowInfo& entry : *list) {
    // A window that says it is a notification popup is a banner whatever
    // its width (a notification server may be set to draw narrow ones).
    if (entry.ownerName && *entry.ownerName == kNotificationOwnerName && entry.layer && *entry.layer > 0 &&
        readsAsRect(entry.bounds) && (entry.bounds->size.width >= 300 || entry.notificationType)) {
      // With several banners the last one in the list gives the rectangle, but all are counted.
      banner = cocoaRect(*entry.bounds, height);
      bannerWindow = entry.number.value_or(0);
      bannerScratch_.push_back(BannerWindow{bannerWindow, entry.popupsShown});
      continue;
    }
    if (!entry.layer || *entry.layer != 0) continue;
    if (!entry.ownerPid) continue;
    const std::int32_t pid = *entry.ownerPid;
    if (pid == ownPID) continue;
    // Noted before the tests below, so that a process whose only layer-0 window is nearly
    // transparent, ignored or too small still keeps its cached identifier.
    livePids_.push_back(pid);
    if (entry.alpha && *entry.alpha < 0.05) continue;
    const std::string_view owner = entry.ownerName ? std::string_view(*entry.ownerName) : std::string_view();
    if (std::find(ignored.begin(), ignored.end(), owner) != ignored.end()) continue;
    if (!readsAsRect(entry.bounds) || !(entry.bounds->size.width >= 60) || !(entry.bounds->size.height >= 40))
      continue;

    // Old slots are overwritten in order before new ones are added. A reused slot still holds
    // another window's values, so each field must be set.
    if (count == result.size()) result.emplace_back();
    TrackedWindow& w = result[count++];
    w.id = entry.number.value_or(0);
    w.pid = pid;
    w.owner.assign(owner);
    const std::string* bundle = cachedBundleID(pid);
    if (bundle && !bundle->empty()) {
      if (w.bundleID)
        w.bundleID->assign(*bundle);
      else
        w.bundleID.emplace(*bundle);
    } else {
      w.bundleID.reset();
    }
    w.frame = cocoaRect(*entry.bounds, height);
    w.fullScreen = entry.fullScreen;
  }
  // Slots past count are stale: with 7 stored and 5 kept now, the last 2 go. The swap then makes
  // the old list the next refresh's storage.
  result.erase(result.begin() + static_cast<std::ptrdiff_t>(count), result.end());
  windows.swap(result);

  // Forget the processes that showed no layer-0 window this time.
  std::sort(livePids_.begin(), livePids_.end());
  const auto live = [&](std::int32_t pid) { return std::binary_search(livePids_.begin(), livePids_.end(), pid); };
  if (std::any_of(bundleIDs.begin(), bundleIDs.end(), [&](const auto& kv) { return !live(kv.first); }))
    std::erase_if(bundleIDs, [&](const auto& kv) { return !live(kv.first); });

  notificationOverlay = banner;
  notificationWindow = bannerWindow;
  countAddedBanners();
}

void WindowTracker::countAddedBanners() {
  // Only while banners were showing: the first of a showing is the
  // banner's own appearance, which its reader sees for itself.
  if (!lastBanners_.empty()) {
    const auto in = [](const std::vector<BannerWindow>& list, std::uint32_t id) {
      return std::find_if(list.begin(), list.end(), [id](const BannerWindow& b) { return b.id == id; });
    };
    std::size_t came = 0, went = 0;
    for (const BannerWindow& now : bannerScratch_) {
      const auto before = in(lastBanners_, now.id);
      if (before == lastBanners_.end())
        ++came;
      else if (before->popupsShown != now.popupsShown)
        ++bannersAdded;
    }
    for (const BannerWindow& before : lastBanners_)
      if (in(bannerScratch_, before.id) == bannerScratch_.end()) ++went;
    // A banner that takes another's place adds nothing: going from window 5 to 6, came and went
    // are both 1. Going from 5 to 5 and 6, one is added.
    if (came > went) bannersAdded += came - went;
  }
  // Done even when no banner shows, so that the next one after a gap counts as a first appearance.
  lastBanners_.swap(bannerScratch_);
}

const std::string* WindowTracker::cachedBundleID(std::int32_t pid) {
  if (auto it = bundleIDs.find(pid); it != bundleIDs.end()) return &it->second;
  std::optional<RunningApplication> app = sys_.workspace->application(pid);
  if (!app) return nullptr;
  // A process without an identifier is stored as an empty string and not asked about again; an
  // unknown process isn't stored. The pointer holds until refresh() drops the entry, since map
  // nodes don't move.
  auto [it, inserted] = bundleIDs.emplace(pid, app->bundleID.value_or(std::string()));
  return &it->second;
}

std::optional<std::string> WindowTracker::bundleID(std::int32_t pid) {
  const std::string* id = cachedBundleID(pid);
  if (!id || id->empty()) return std::nullopt;
  return *id;
}

void WindowTracker::refreshAllWindowIDs() {
  const std::vector<WindowInfo>* list =
      sys_.windowServer ? sys_.windowServer->windowList(WindowListOption::all) : nullptr;
  // Unlike in refresh(), a failed read keeps the earlier identifiers.
  if (!list) return;
  allWindowIDs.refill([&](std::vector<std::uint32_t>& ids) {
    for (const WindowInfo& entry : *list)
      if (entry.layer && *entry.layer == 0 && entry.number) ids.push_back(*entry.number);
  });
}

void WindowTracker::refreshAll() {
  refresh();
  const double now = sys_.clock ? sys_.clock->now() : 0;
  if (now - lastDockRefresh > 1) {
    lastDockRefresh = now;
    refreshDock();
  }
  if (now - lastAllRefresh > 1) {
    lastAllRefresh = now;
    refreshAllWindowIDs();
  }
}

}  // namespace mossbit
