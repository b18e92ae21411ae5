// Keeping him off windows: the record the status menu shows, keeping an
// application off or letting it back on, the ids kept off at each census,
// and his getting off a window he stands on when it is kept off.

#include <algorithm>
#include <string>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

// Callers read ground.standing without a further check once this is true, so the test for a
// platform has to stay in it.
bool onWindowTop(const PetController& pet) {
  return isGroundState(pet.state) && pet.ground.standing && pet.ground.standing->kind == geo::Platform::Kind::window;
}

}  // namespace

// The owner of the active window; where the desktop names none, the stacking
// order stands in for it: the window the user works in is raised to the
// front of the ordinary windows.
std::optional<std::int32_t> PetController::frontmostPid() const {
  if (const auto active = sys.workspace->activeApplicationPid()) return active;
  // The list is walked from its start and the first window that passes the filters names the
  // owner, so the answer depends on the list being in front-to-back order.
  const std::vector<WindowInfo>* list =
      sys.windowServer->windowList(WindowListOption::onScreen);
  if (!list) return std::nullopt;
  const auto& ignored = WindowTracker::ignoredOwners();
  for (const WindowInfo& e : *list) {
    // A window without a layer or an owner is skipped, but one without an alpha passes: only a
    // known alpha below 0.05 counts as invisible.
    if (!e.layer || *e.layer != 0 || !e.ownerPid) continue;
    if (e.alpha && *e.alpha < 0.05) continue;
    if (e.ownerName && std::find(ignored.begin(), ignored.end(), *e.ownerName) != ignored.end()) continue;
    return *e.ownerPid;
  }
  return std::nullopt;
}

std::optional<PetController::KeepOffTarget> PetController::keepOffTarget() {
  const TrackedWindow* w = nullptr;
  // The window under his feet wins over the one the user works in. Only when he stands on no
  // window does the frontmost application's first tracked window become the target.
  if (onWindowTop(*this)) {
    w = trackedWindow(ground.standing->windowID);
  } else {
    const auto pid = frontmostPid();
    // With his own process in front there is nothing to keep him off.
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
  target.windowKept = keepOff.keepOffOnce.contains(w->id);
  if (w->bundleID) {
    const auto apps = settings.keepOffApps();
    target.appKept = std::find(apps.begin(), apps.end(), *w->bundleID) != apps.end();
  }
  return target;
}

void PetController::toggleKeepOff(const std::string& bundleID, bool kept) {
  settings.setKeepOff(bundleID, kept);
  // Makes the next applyKeepOff read the settings again instead of working from a copy up to a
  // second old.
  keepOff.keepOffAppsReadAt = 0;
  if (kept) {
    log("keep off " + bundleID);
    return;
  }
  // Single-window marks of the application go with it.
  for (const auto& w : tracker->windows)
    if (w.bundleID && *w.bundleID == bundleID) keepOff.keepOffOnce.erase(w.id);
  log("let back on " + bundleID);
}

void PetController::rereadKeptOffApps() { keepOff.keepOffAppsReadAt = 0; }

// Works in a fixed order: refresh the application list, rebuild the kept-off ids, then check his
// home window and the window under him against those ids. The later steps rely on the ids being
// current.
void PetController::applyKeepOff() {
  const double now = sys.clock->now();
  if (now - keepOff.keepOffAppsReadAt > 1) {
    keepOff.keepOffAppsReadAt = now;
    const auto apps = settings.keepOffApps();
    keepOff.keepOffApps = std::set<std::string>(apps.begin(), apps.end());
    // Closed windows are forgotten.
    std::erase_if(keepOff.keepOffOnce, [&](std::uint32_t id) { return windowClosed(id); });
  }

  if (keepOff.keepOffApps.empty() && keepOff.keepOffOnce.empty()) {
    keepOff.keepOffIDs.clear();
  } else {
    const auto kept = [&](const TrackedWindow& w) {
      return keepOff.keepOffOnce.contains(w.id) || (w.bundleID && keepOff.keepOffApps.contains(*w.bundleID));
    };
    // Rebuilt only when it changed, so that a steady desktop costs no allocation.
    std::size_t count = 0;
    // Two tests together prove the set unchanged: each kept window is already in it, and the
    // counts agree. If the set holds 3 and 5 but only 3 is still kept, the first test passes and
    // the count, 1 against 2, forces the rebuild.
    bool same = true;
    for (const auto& w : tracker->windows) {
      if (!kept(w)) continue;
      ++count;
      if (!keepOff.keepOffIDs.contains(w.id)) {
        same = false;
        break;
      }
    }
    if (!same || count != keepOff.keepOffIDs.size()) {
      keepOff.keepOffIDs.clear();
      for (const auto& w : tracker->windows)
        if (kept(w)) keepOff.keepOffIDs.insert(w.id);
    }
  }

  if (keepOff.homeWindowID && keepOff.keepOffIDs.contains(*keepOff.homeWindowID)) {
    log("home window is kept off now, free to roam");
    keepOff.homeWindowID.reset();
  }

  if (keepOff.leavingWindowID) {
    // Returning here while he is still on the window keeps the block below from starting the
    // departure anew, which would reset his tries and his look each time.
    if (onWindowTop(*this) && ground.standing->windowID == *keepOff.leavingWindowID) return;
    log("off the kept-off window");
    keepOff.leavingWindowID.reset();
    keepOff.leaveLookLeft.reset();
  }

  if (onWindowTop(*this) && keepOff.keepOffIDs.contains(ground.standing->windowID)) {
    const std::uint32_t id = ground.standing->windowID;
    keepOff.leavingWindowID = id;
    keepOff.leaveTries = 0;
    keepOff.leaveLookLeft = 0.9;
    look.glanceAt = Point{x, y - unit()};
    look.glanceLeft = 0.9;
    if (state == State::napping) look.startledLeft = 1;
    const TrackedWindow* w = trackedWindow(id);
    log("kept off " + (w ? w->owner : std::string("a")) + " window he's on: a look, then off");
  }
}

// Carries out the departure that applyKeepOff started: first the look runs down, then a goal is
// tried, and after two tries, or when no target is found, he hops off. An alarm or a state off the
// ground suspends it without losing the count.
void PetController::leaveKeptOffWindow(double dt) {
  if (!keepOff.leavingWindowID || alarm.alarm || !isGroundState(state)) return;
  if (keepOff.leaveLookLeft) {
    *keepOff.leaveLookLeft -= dt;
    if (*keepOff.leaveLookLeft > 0) return;
    keepOff.leaveLookLeft.reset();
  } else if (goals.goal) {
    return;  // the goal walks him off
  }

  // Counted before the test, so tries one and two may set a goal and the third goes straight to
  // the hop. A goal that ends with him still on the window leads to the next try.
  ++keepOff.leaveTries;
  const TrackedWindow* w = trackedWindow(*keepOff.leavingWindowID);
  if (keepOff.leaveTries <= 2 && w) {
    if (auto target = hopTargetOffKeptWindow(*w)) {
      setGoal(target->first, target->second);
      return;
    }
  }

  log("no way off the kept-off window: hops off");
  // Faces the nearer side: on a window from 100 to 500 with him at 200, 100 is less than 300, so
  // he goes left. Without a tracked window he keeps his facing.
  if (w) facing = (x - w->frame.minX() < w->frame.maxX() - x) ? -1 : 1;
  startFall(FallCause::planned, walkSpeed() * pace * facing * 1.5);
  // Set after startFall, which is given only the sideways speed; this adds the upward part, 190 at
  // a unit of 44 and in proportion at other sizes.
  vy = unit() / 44 * 190;
}

// Looks for a landing spot one body width outside the window, on the nearer side first. For each
// side it takes the highest platform under that spot, trying visible ones before all platforms, so
// a covered platform on the near side beats a visible one on the far side. The platform is
// returned by value and does not depend on the census lists afterwards.
std::optional<std::pair<geo::Platform, double>> PetController::hopTargetOffKeptWindow(
    const TrackedWindow& window) const {
  const Rect& f = window.frame;
  const bool leftFirst = x - f.minX() < f.maxX() - x;
  // A platform must lie more than one unit below the window's top, so one level with it is no way
  // off.
  const double below = f.maxY() - unit();
  for (const bool left : {leftFirst, !leftFirst}) {
    const double spot = left ? f.minX() - bodyWidth() : f.maxX() + bodyWidth();
    for (const auto* list : {&census.visiblePlatforms, &census.platforms}) {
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
