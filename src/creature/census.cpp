// The census of walkable surfaces, each frame, and the window watch: a home
// window that closed sets him free, and a new window may catch his eye.

#include <algorithm>
#include <cmath>
#include <string>

#include "creature/pet_controller.h"
#include "creature/ground_text.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/random.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

// Rebuilds the surfaces and ladders from the tracker's windows and Dock, then flattens the
// surfaces into the two platform lists. All four are replaced on each call, so a pointer into any
// of them must not be kept across a census.
void PetController::takeCensus() {
  const double now = sys.clock->now();
  // The line is composed before this census, so its ledge and ladder counts
  // are the previous census's.
  if (now - census.lastCensus > censusLogPeriod) {
    // Despite its name this is the time of the last log line; the census itself runs on every
    // call.
    census.lastCensus = now;
    log(censusLine());
  }

  applyKeepOff();

  const auto& screens = sys.screens->screens();
  geo::GeometryOptions options;
  options.standOnWindows = settings.standOnWindows();
  options.climbingAllowed = climbingTrait().allowed;
  options.shy = trait(Trait::shyness) > 0.02;
  options.sneakBehindDock = settings.sneakBehindDock();
  options.bodyWidth = bodyWidth();
  options.unit = unit();
  // A pointer to the set, not a copy, so the set has to stay unchanged until the build below
  // returns.
  options.keptOff = &keepOff.keepOffIDs;
  options.exempt = keepOff.leavingWindowID;
  buildWalkableGeometry(census.censusScratch, screens, tracker->windows, tracker->dock, options);
  // The previous frame's lists become next frame's scratch.
  census.surfaces.swap(census.censusScratch.surfaces);
  census.ladders.swap(census.censusScratch.ladders);

  census.platforms.clear();
  census.visiblePlatforms.clear();
  for (const auto& s : census.surfaces) s.appendPlatforms(census.platforms);
  for (const auto& s : census.surfaces) s.appendVisiblePlatforms(census.visiblePlatforms);
}

std::string PetController::censusLine() const {
  std::size_t ledges = 0;
  // Platforms are counted here, not windows: a window with two entries in the visible list adds
  // two ledges.
  for (const auto& p : census.visiblePlatforms)
    if (p.kind == geo::Platform::Kind::window) ++ledges;
  std::string line = "census: ";
  line += std::to_string(tracker->windows.size());
  line += " windows, ";
  line += std::to_string(ledges);
  line += " window ledges, ";
  line += std::to_string(census.ladders.size());
  line += " ladders, ";
  line += tracker->dock ? censusText(*tracker->dock) : std::string("no dock");
  line += " (";
  line += tracker->dockDebug;
  line += ")";
  line += ", walk-on-windows ";
  line += settings.standOnWindows() ? "on" : "OFF";
  if (!keepOff.keepOffIDs.empty()) {
    line += ", ";
    line += std::to_string(keepOff.keepOffIDs.size());
    line += " kept off";
  }
  return line;
}

std::string PetController::censusText(const DockGeometry& dock) {
  return "dock " + dock.source + " [" + text::whole(dock.frame.minX()) + ".." + text::whole(dock.frame.maxX()) + "]";
}

// An empty id set counts as no knowledge, not as every window gone; otherwise he would lose his
// home window whenever the list came up empty.
bool PetController::windowClosed(std::uint32_t id) const {
  const WindowIDSet& all = tracker->allWindowIDs;
  return !all.empty() && !all.contains(id) && !trackedWindow(id);
}

// Finds new windows by comparing this frame's sorted ids with the previous frame's. Ledges come
// from visiblePlatforms, so it sees them as the last census left them.
void PetController::noticeWindows() {
  if (keepOff.homeWindowID && windowClosed(*keepOff.homeWindowID)) {
    log("home window closed, free to roam");
    keepOff.homeWindowID.reset();
  }

  // The current on-screen ids, sorted (the set's own order).
  auto& current = census.watchScratch;
  current.clear();
  for (const auto& w : tracker->windows) current.push_back(w.id);
  std::sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end()), current.end());

  // A lambda, so that its early returns still reach the swap at the end, which must run every
  // time.
  const auto watch = [&] {
    // On the first run there is nothing to compare with, and every open window would look new.
    if (!census.hasSeenWindows) return;
    if (state == State::dragged || alarm.alarm || alarm.prepTimerID) return;
    // After a change of space the ids differ without any window having opened; this one comparison
    // is skipped and they become known.
    if (spaces.spaceJustChanged) {
      spaces.spaceJustChanged = false;
      return;
    }
    if (keepOff.homeWindowID && std::binary_search(current.begin(), current.end(), *keepOff.homeWindowID)) return;

    for (const std::uint32_t id : current) {
      if (std::binary_search(census.knownWindowIDs.begin(), census.knownWindowIDs.end(), id)) continue;
      const geo::Platform* ledge = nullptr;
      for (const auto& p : census.visiblePlatforms) {
        if (p.kind == geo::Platform::Kind::window && p.windowID == id && p.maxX - p.minX >= bodyWidth()) {
          ledge = &p;
          break;
        }
      }
      // The id still becomes known below, so a window without a wide enough ledge now gets no
      // second chance while it stays listed.
      if (!ledge) continue;
      if (fishing.fishing) {
        look.glanceAt = Point{(ledge->minX + ledge->maxX) / 2, ledge->y};
        look.glanceLeft = 1.5;
        log("a new window catches his eye, but he's fishing");
        return;
      }
      // With a curiosity of 0.5 a new window draws him with a chance of 0.6, or 0.3 when he
      // already has a goal.
      if (goals.goal && sys.random->next01() < 0.5) continue;
      const double curiosity = trait(Trait::curiosity);
      if (!(sys.random->next01() < 0.3 + 0.6 * curiosity)) continue;
      if (state == State::napping) look.startledLeft = 1;
      const geo::Platform target = *ledge;  // setGoal may not outlive the census's list
      setGoal(target, novelPoint(target).x);
      look.moodOverride = PetView::Mood::curious;
      look.moodOverrideLeft = 2.5;
      return;
    }
  };
  watch();

  // The old list becomes the next scratch. A window that leaves the list and comes back counts as
  // new again.
  census.knownWindowIDs.swap(current);
  census.hasSeenWindows = true;
}

}  // namespace mossbit
