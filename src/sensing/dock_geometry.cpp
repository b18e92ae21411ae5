// The Dock's rectangle: the Dock's own rectangle, then the area it reserves,
// then an estimate: from the Dock's preferences where the desktop keeps them,
// otherwise from the bar that fills the screen's reserved bottom strip.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/facilities.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

// The exact source, as the debug line names it.
constexpr const char* kDockLookup = "dock window";

// A coordinate as a whole number (truncated), or its plain reading when it
// has none; such a rectangle is refused anyway.
std::string wholeNumber(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  if (v >= 9.2e18 || v <= -9.2e18) return v > 0 ? "huge" : "-huge";
  return std::to_string(static_cast<long long>(v));
}

// How the Dock's preferences read a Boolean: true, or a non-zero number.
bool readsTrue(const nlohmann::json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  return false;
}

}  // namespace

bool hasNoWayRound(const DockGeometry& dock, double bodyWidth) {
  const double room = kWayRoundWidths * bodyWidth;
  const Rect& f = dock.screen.frame;
  // A reading that is no number compares false: that Dock keeps its ends.
  return dock.frame.minX() - f.minX() < room && f.maxX() - dock.frame.maxX() < room;
}

bool WindowTracker::dockRectFits(const Rect& rect, const ScreenInfo& screen, double gap) {
  const Rect& f = screen.frame;
  return rect.minY() >= f.minY() - 1 && rect.minY() < f.minY() + gap && rect.minX() >= f.minX() - 1 &&
         rect.maxX() <= f.maxX() + 1;
}

void WindowTracker::refreshDock() {
  const ScreenInfo* screen = nullptr;
  for (const ScreenInfo& s : sys_.screens->screens()) {
    if (s.visibleFrame.minY() > s.frame.minY() + 1) {
      screen = &s;
      break;
    }
  }
  if (!screen) {
    dock.reset();
    return;
  }
  const double gap = screen->visibleFrame.minY() - screen->frame.minY();

  if (std::optional<Rect> r = coreDockRect(); r && dockRectFits(*r, *screen, gap)) {
    dock = DockGeometry{*r, *screen, true, "dock"};
    return;
  }
  if (std::optional<Rect> r = axDockRect(); r && dockRectFits(*r, *screen, gap)) {
    dock = DockGeometry{*r, *screen, true, "accessibility"};
    return;
  }
  const Rect& f = screen->frame;
  if (const std::optional<double> estimated = estimatedDockWidth()) {
    const double width = std::min(f.width(), *estimated);
    dock = DockGeometry{Rect(f.midX() - width / 2, f.minY(), width, gap), *screen, false, "estimate"};
    return;
  }
  // No preferences (X11): the strip is reserved by a bar that is no Dock
  // window, such as icewm's taskbar or fluxbox's toolbar. The bar spans the
  // width of the widest window that fills the strip; without one, the strip
  // is taken across the whole screen, as the work area reserves it so.
  const Rect strip(f.minX(), f.minY(), f.width(), gap);
  double minX = f.minX(), maxX = f.maxX(), widest = 0;
  for (const Rect& found : sys_.windowServer->windowsWithin(cocoaRect(strip))) {
    if (!isFinite(found)) continue;
    const Rect r = cocoaRect(found);
    const double left = std::max(r.minX(), f.minX()), right = std::min(r.maxX(), f.maxX());
    // Less than half the strip high, or no wider than the exact source
    // allows, it is something lying on the bar (a tooltip), not the bar.
    if (r.height() < gap / 2 || !(right - left > 50) || right - left <= widest) continue;
    widest = right - left;
    minX = left;
    maxX = right;
  }
  dock = DockGeometry{Rect(minX, f.minY(), maxX - minX, gap), *screen, false, "estimate"};
}

std::optional<Rect> WindowTracker::coreDockRect() {
  const std::optional<DockRectAnswer> answer =
      sys_.windowServer->dockRect();
  if (!answer) {
    dockDebug = std::string(kDockLookup) + " lookup not available";
    return std::nullopt;
  }
  const Rect& r = answer->rect;
  dockDebug = std::string(kDockLookup) + " status=" + std::to_string(answer->status) + " rect=" +
              wholeNumber(r.minX()) + "," + wholeNumber(r.minY()) + " " + wholeNumber(r.width()) + "x" +
              wholeNumber(r.height());
  if (!isFinite(r) || !(r.width() > 50) || !(r.height() > 10) || !(r.height() < 400)) return std::nullopt;
  // A DOCK window draws to the top of its frame: that top is where he
  // stands, with nothing of the desktop showing under his feet.
  return cocoaRect(r);
}

std::optional<Rect> WindowTracker::axDockRect() {
  const std::optional<Rect> r = sys_.windowServer->dockStrutRect();
  if (!r || !isFinite(*r) || !(r->size.width > 0) || !(r->size.height > 0)) return std::nullopt;
  return cocoaRect(*r);
}

std::optional<double> WindowTracker::estimatedDockWidth() {
  const std::optional<DockPreferences> prefs =
      sys_.windowServer->dockPreferences();
  if (!prefs) return std::nullopt;

  double tile = 48;
  std::size_t pinnedApps = 0;
  std::set<std::string> pinnedIDs;
  std::size_t others = 0;
  double recents = 3;
  if (prefs->opened && prefs->values.is_object()) {
    const nlohmann::json& v = prefs->values;
    if (auto it = v.find("tilesize"); it != v.end() && it->is_number()) {
      const double t = it->get<double>();
      if (t > 0) tile = t;
    }
    if (auto it = v.find("persistent-apps"); it != v.end() && it->is_array() &&
        std::all_of(it->begin(), it->end(), [](const nlohmann::json& e) { return e.is_object(); })) {
      pinnedApps = it->size();
      for (const nlohmann::json& entry : *it) {
        auto data = entry.find("tile-data");
        if (data == entry.end() || !data->is_object()) continue;
        auto id = data->find("bundle-identifier");
        if (id != data->end() && id->is_string()) pinnedIDs.insert(id->get<std::string>());
      }
    }
    if (auto it = v.find("persistent-others"); it != v.end() && it->is_array()) others = it->size();
    if (auto it = v.find("show-recents"); it != v.end() && !readsTrue(*it)) recents = 0;
  }

  std::size_t ownTiles = 0;
  for (const RunningApplication& app : sys_.workspace->runningApplications())
    if (app.regular && !pinnedIDs.contains(app.bundleID.value_or(std::string()))) ++ownTiles;
  const double n = static_cast<double>(ownTiles + pinnedApps + others) + recents;
  return tile * 0.35 * 2 + (tile + 2) * (n + 1);
}

}  // namespace mossbit
