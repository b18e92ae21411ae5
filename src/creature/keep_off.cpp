// Keeping him off windows: the record the status menu shows, keeping an
// application off or letting it back on, the ids kept off at each census,
// and his getting off a window he stands on when it is kept off.

#include <algorithm>
#include <string>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/window_server.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

bool onWindowTop(const PetController& pet) {
  return isGroundState(pet.state) && pet.standing && pet.standing->kind == geo::Platform::Kind::window;
}

}  // namespace

// The desktop's stacking order stands in for the active application: the
// window the user works in is raised to the front of the ordinary windows.
std::optional<std::int32_t> PetController::frontmostPid() const {
  const std::vector<WindowInfo>* list =
      sys.windowServer->windowList(WindowListOption::onScreen);
  if (!list) return std::nullopt;
  const auto& ignored = WindowTracker::ignoredOwners();
  for (const WindowInfo& e : *list) {
    if (!e.layer || *e.layer != 0 || !e.ownerPid) continue;
    if (e.alpha && *e.alpha < 0.05) continue;
    if (e.ownerName && std::find(ignored.begin(), ignored.end(), *e.ownerName) != ignored.end()) continue;
    return *e.ownerPid;
  }
  return std::nullopt;
}

std::optional<PetController::KeepOffTarget> PetController::keepOffTarget() {
  const TrackedWindow* w = nullptr;
  if (onWindowTop(*this)) {
    w = trackedWindow(standing->windowID);
  } else {
    const auto pid = frontmostPid();
    if (!pid || *pid == tracker->ownPID) return std::nullopt;
    for (const auto& t : tracker->windows) {
      if (t.pid == *pid) {
        w = &t;
        break;
      }
    }
  }
  if (!w) return std::nullopt;

  KeepOffTarget target;
  target.windowID = w->id;
  target.app = w->owner;
  target.bundleID = w->bundleID;
  target.windowKept = keepOffOnce.contains(w->id);
  if (w->bundleID) {
    const auto apps = settings.keepOffApps();
    target.appKept = std::find(apps.begin(), apps.end(), *w->bundleID) != apps.end();
  }
  return target;
}

void PetController::toggleKeepOff(const std::string& bundleID, bool kept) {
  settings.setKeepOff(bundleID, kept);
  keepOffAppsReadAt = 0;
  if (kept) {
    log("keep off " + bundleID);
    return;
  }
  // Single-window marks of the application go with it.
  for (const auto& w : tracker->windows)
    if (w.bundleID && *w.bundleID == bundleID) keepOffOnce.erase(w.id);
  log("let back on " + bundleID);
}

void PetController::rereadKeptOffApps() { keepOffAppsReadAt = 0; }

void PetController::applyKeepOff() {
  const double now = sys.clock->now();
  if (now - keepOffAppsReadAt > 1) {
    keepOffAppsReadAt = now;
    const auto apps = settings.keepOffApps();
    keepOffApps = std::set<std::string>(apps.begin(), apps.end());
    // Closed windows are forgotten.
    std::erase_if(keepOffOnce, [&](std::uint32_t id) { return windowClosed(id); });
  }

  if (keepOffApps.empty() && keepOffOnce.empty()) {
    keepOffIDs.clear();
  } else {
    const auto kept = [&](const TrackedWindow& w) {
      return keepOffOnce.contains(w.id) || (w.bundleID && keepOffApps.contains(*w.bundleID));
    };
    // Rebuilt only when it changed, so that a steady desktop costs no allocation.
    std::size_t count = 0;
    bool same = true;
    for (const auto& w : tracker->windows) {
      if (!kept(w)) continue;
      ++count;
      if (!keepOffIDs.contains(w.id)) {
        same = false;
        break;
      }
    }
    if (!same || count != keepOffIDs.size()) {
      keepOffIDs.clear();
      for (const auto& w : tracker->windows)
        if (kept(w)) keepOffIDs.insert(w.id);
    }
  }

  if (homeWindowID && keepOffIDs.contains(*homeWindowID)) {
    log("home window is kept off now, free to roam");
    homeWindowID.reset();
  }

  if (leavingWindowID) {
    if (onWindowTop(*this) && standing->windowID == *leavingWindowID) return;
    log("off the kept-off window");
    leavingWindowID.reset();
    leaveLookLeft.reset();
  }

  if (onWindowTop(*this) && keepOffIDs.contains(standing->windowID)) {
    const std::uint32_t id = standing->windowID;
    leavingWindowID = id;
    leaveTries = 0;
    leaveLookLeft = 0.9;
    glanceAt = Point{x, y - unit()};
    glanceLeft = 0.9;
    if (state == State::napping) startledLeft = 1;
    const TrackedWindow* w = trackedWindow(id);
    log("kept off " + (w ? w->owner : std::string("a")) + " window he's on: a look, then off");
  }
}

void PetController::leaveKeptOffWindow(double dt) {
  if (!leavingWindowID || alarm || !isGroundState(state)) return;
  if (leaveLookLeft) {
    *leaveLookLeft -= dt;
    if (*leaveLookLeft > 0) return;
    leaveLookLeft.reset();
  } else if (goal) {
    return;  // the goal walks him off
  }

  ++leaveTries;
  const TrackedWindow* w = trackedWindow(*leavingWindowID);
  if (leaveTries <= 2 && w) {
    if (auto target = hopTargetOffKeptWindow(*w)) {
      setGoal(target->first, target->second);
      return;
    }
  }

  log("no way off the kept-off window: hops off");
  if (w) facing = (x - w->frame.minX() < w->frame.maxX() - x) ? -1 : 1;
  startFall(FallCause::planned, walkSpeed() * pace * facing * 1.5);
  vy = unit() / 44 * 190;
}

std::optional<std::pair<geo::Platform, double>> PetController::hopTargetOffKeptWindow(
    const TrackedWindow& window) const {
  const Rect& f = window.frame;
  const bool leftFirst = x - f.minX() < f.maxX() - x;
  const double below = f.maxY() - unit();
  for (const bool left : {leftFirst, !leftFirst}) {
    const double spot = left ? f.minX() - bodyWidth() : f.maxX() + bodyWidth();
    for (const auto* list : {&visiblePlatforms, &platforms}) {
      const geo::Platform* best = nullptr;
      for (const auto& p : *list) {
        if (!(p.y < below) || !(p.minX <= spot && spot <= p.maxX)) continue;
        if (!best || p.y > best->y) best = &p;
      }
      if (best) return std::pair{*best, spot};
    }
  }
  return std::nullopt;
}

}  // namespace mossbit
