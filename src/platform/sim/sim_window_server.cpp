/*
 * Keeps a scripted stack of windows, the front one first, and answers window-list and Dock queries
 * from it. Frames are stored with y growing upwards and flipped on the way out, using the first
 * screen's height. Scripting calls that touch the stack mark both cached lists dirty; windowList
 * refills a dirty list when it is next asked for and readable, and both lists also go stale when
 * that height changes. The other queries bypass the cache and work from the current state.
 */
#include "platform/sim/sim_window_server.h"

#include <algorithm>

namespace mossbit::sim {

std::uint32_t SimWindowServer::nextId() { return ++lastId_; }

// Without screens the height is 0, so a flipped y is then just the negated top edge.
double SimWindowServer::primaryHeight() const {
  const auto& s = screens_.screens();
  return s.empty() ? 0 : s.front().frame.height();
}

// The new y is the distance from the primary screen's top to the frame's top edge: with a height
// of 900, a frame at y 200 and 300 high lands at 900 - 500 = 400.
Rect SimWindowServer::toTopLeft(const Rect& r) const {
  return Rect(r.origin.x, primaryHeight() - (r.origin.y + r.size.height), r.size.width, r.size.height);
}

void SimWindowServer::fill(std::vector<WindowInfo>& out, bool onScreenOnly) const {
  // Entries are rewritten in place, as a real window server's cache would be.
  std::size_t n = 0;
  for (const SimWindow& w : windows_) {
    if (onScreenOnly && !w.onScreen) continue;
    if (n == out.size()) out.emplace_back();
    WindowInfo& info = out[n++];
    info.number = w.id;
    info.layer = w.layer;
    // A reused slot may still hold another window's bounds, so they are cleared in case this entry
    // has no frame.
    info.bounds.reset();
    if (w.frame) info.bounds = toTopLeft(*w.frame);
    info.ownerPid = w.pid;
    if (!w.owner)
      info.ownerName.reset();
    else if (info.ownerName)
      info.ownerName->assign(*w.owner);
    else
      info.ownerName = w.owner;
    info.alpha = w.alpha;
    info.fullScreen = w.fullScreen;
    info.notificationType = w.notificationType;
    info.popupsShown = w.popupsShown;
  }
  // Cuts the slots left from a longer earlier list: 5 old entries and 3 windows now leave n at 3.
  out.resize(n);
}

const std::vector<WindowInfo>* SimWindowServer::windowList(WindowListOption option) {
  // The lists are remade only after a change, as a real window server keeps
  // its list current from events.
  if (listHeight_ != primaryHeight()) {
    listHeight_ = primaryHeight();
    onScreenDirty_ = allDirty_ = true;
  }
  if (option == WindowListOption::onScreen) {
    ++onScreenListCalls;
    // Leaves before the dirty flag is cleared, so changes made while the list is unreadable show
    // up in the next readable one.
    if (!onScreenListReadable) return nullptr;
    if (onScreenDirty_) fill(onScreenList_, true);
    onScreenDirty_ = false;
    return &onScreenList_;
  }
  ++allListCalls;
  if (!allListReadable) return nullptr;
  if (allDirty_) fill(allList_, false);
  allDirty_ = false;
  return &allList_;
}

std::optional<WindowInfo> SimWindowServer::windowInfo(std::uint32_t number) {
  for (const SimWindow& w : windows_) {
    // An entry without an id is unequal to every number and is passed over.
    if (w.id != number) continue;
    WindowInfo info{w.id, w.layer, std::nullopt, w.pid, w.owner, w.alpha, w.fullScreen, w.notificationType,
                    w.popupsShown};
    if (w.frame) info.bounds = toTopLeft(*w.frame);
    return info;
  }
  return std::nullopt;
}

std::optional<DockRectAnswer> SimWindowServer::dockRect() {
  ++dockRectCalls;
  if (!dockLookupAvailable) return std::nullopt;
  // Status 1 says the source was asked and found no Dock, unlike the empty answer above.
  if (!dockFrame_) return DockRectAnswer{1, Rect()};
  return DockRectAnswer{0, toTopLeft(*dockFrame_)};
}

std::optional<Rect> SimWindowServer::dockStrutRect() {
  if (strutOverride) return toTopLeft(*strutOverride);
  if (!dockFrame_) return std::nullopt;
  // The reserved area: the Dock's width, from the screen bottom to its top.
  const Rect& d = *dockFrame_;
  for (const ScreenInfo& s : screens_.screens()) {
    // The screen's x range is half-open, so a centre on the edge between two screens belongs to
    // the right-hand one. With the screen's bottom at 0, a Dock at y 1 and 60 high reserves 61,
    // gap included; at y 2 it reserves nothing.
    if (d.midX() >= s.frame.minX() && d.midX() < s.frame.maxX() && d.minY() <= s.frame.minY() + 1 &&
        d.maxY() > s.frame.minY())
      return toTopLeft(Rect(d.minX(), s.frame.minY(), d.width(), d.maxY() - s.frame.minY()));
  }
  return std::nullopt;
}

std::vector<Rect> SimWindowServer::windowsWithin(const Rect& area) {
  const Rect loose = area.insetBy(-1, -1);
  std::vector<Rect> out;
  for (const SimWindow& w : windows_)
    if (w.onScreen && w.frame && loose.contains(toTopLeft(*w.frame))) out.push_back(toTopLeft(*w.frame));
  if (dockFrame_ && loose.contains(toTopLeft(*dockFrame_))) out.push_back(toTopLeft(*dockFrame_));
  for (const Rect& r : unlistedWindows)
    if (loose.contains(toTopLeft(r))) out.push_back(toTopLeft(r));
  return out;
}

void SimWindowServer::addEntry(SimWindow entry) {
  windows_.insert(windows_.begin(), std::move(entry));
  onScreenDirty_ = allDirty_ = true;
}

std::uint32_t SimWindowServer::addWindow(const Rect& frame, std::int32_t pid, std::string owner) {
  const std::uint32_t id = nextId();
  addEntry(SimWindow{id, 0, frame, pid, std::move(owner), 1.0, true});
  return id;
}

std::uint32_t SimWindowServer::addWindowBehind(const Rect& frame, std::int32_t pid, std::string owner) {
  const std::uint32_t id = nextId();
  windows_.push_back(SimWindow{id, 0, frame, pid, std::move(owner), 1.0, true});
  onScreenDirty_ = allDirty_ = true;
  return id;
}

std::uint32_t SimWindowServer::showBanner(const Rect& frame) {
  const std::uint32_t id = nextId();
  SimWindow banner{id, 25, frame, 77, std::string(kNotificationOwnerName), 1.0, true};
  banner.notificationType = true;
  addEntry(std::move(banner));
  return id;
}

SimWindow* SimWindowServer::window(std::uint32_t id) {
  // Whoever asks for an entry may change it.
  onScreenDirty_ = allDirty_ = true;
  // The pointer goes into windows_, so adding, removing or raising windows can leave it dangling
  // or on another entry.
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const SimWindow& w) { return w.id == id; });
  return it == windows_.end() ? nullptr : &*it;
}

void SimWindowServer::moveWindow(std::uint32_t id, const Rect& frame) {
  SimWindow* w = window(id);
  if (!w) return;
  // The old height is compared before the frame is overwritten: 60 to 72 counts as a popup, 60 to
  // 71 does not.
  if (w->notificationType && w->onScreen && w->frame && grewByAPopup(w->frame->height(), frame.height()))
    ++w->popupsShown;
  w->frame = frame;
  if (moved) moved(id);
}

void SimWindowServer::setOnScreen(std::uint32_t id, bool onScreen) {
  SimWindow* w = window(id);
  if (!w) return;
  if (onScreen && !w->onScreen) ++w->popupsShown;
  w->onScreen = onScreen;
}

void SimWindowServer::removeWindow(std::uint32_t id) {
  std::erase_if(windows_, [&](const SimWindow& w) { return w.id == id; });
  onScreenDirty_ = allDirty_ = true;
}

void SimWindowServer::raiseWindow(std::uint32_t id) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const SimWindow& w) { return w.id == id; });
  if (it == windows_.end()) return;
  // Brings the entry to the front and keeps the order of the rest: A B C with C raised becomes C A
  // B.
  std::rotate(windows_.begin(), it, it + 1);
  onScreenDirty_ = allDirty_ = true;
}

void SimWindowServer::removeAll() {
  windows_.clear();
  onScreenDirty_ = allDirty_ = true;
}

// The lists hold no Dock entry, so they need no refill here.
void SimWindowServer::setDock(const Rect& frame) {
  if (frame.isNull())
    dockFrame_.reset();
  else
    dockFrame_ = frame;
}

}  // namespace mossbit::sim
