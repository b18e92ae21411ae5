// His depth among other applications' windows: which windows are in front of
// him, the holes they cut out of his drawing, when a new depth may be taken,
// and what he does when a window in front hides the spot he stands on.

#include <algorithm>
#include <cmath>
#include <limits>

#include "creature/pet_controller.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {
// Windows in front are grown by this much on every side, so that his edge
// never shows along a window's border.
constexpr double kHoleGrowth = 3;
}  // namespace

Depth PetController::ownDepth(const geo::Platform& p) {
  switch (p.kind) {
    case geo::Platform::Kind::ground: return Depth::behindAll();
    case geo::Platform::Kind::dock: return Depth::front();
    case geo::Platform::Kind::window: return Depth::onWindow(p.windowID);
  }
  return Depth::front();
}

std::size_t PetController::windowsInFrontCount(const Depth& d) const {
  const auto& windows = tracker->windows;
  switch (d.kind) {
    case Depth::Kind::front: return 0;
    case Depth::Kind::behindAll: return windows.size();
    case Depth::Kind::onWindow: {
      // A window that is no longer listed hides nothing.
      const TrackedWindow* w = trackedWindow(d.windowID);
      return w ? static_cast<std::size_t>(w - windows.data()) : 0;
    }
  }
  return 0;
}

std::span<const TrackedWindow> PetController::windowsInFront() const {
  return std::span<const TrackedWindow>(tracker->windows.data(), windowsInFrontCount(depth));
}

Rect PetController::holeOf(const TrackedWindow& w) { return w.frame.insetBy(-kHoleGrowth, -kHoleGrowth); }

std::int64_t PetController::depthRank(const Depth& d) const {
  switch (d.kind) {
    case Depth::Kind::front: return -1;
    case Depth::Kind::behindAll: return std::numeric_limits<std::int64_t>::max();
    case Depth::Kind::onWindow: {
      // The list's length when not listed.
      const TrackedWindow* w = trackedWindow(d.windowID);
      return w ? static_cast<std::int64_t>(w - tracker->windows.data())
               : static_cast<std::int64_t>(tracker->windows.size());
    }
  }
  return -1;
}

bool PetController::anyInFrontIntersects(const Rect& box) const {
  for (const TrackedWindow& w : windowsInFront())
    if (w.frame.intersects(box)) return true;
  return false;
}

bool PetController::dockCutsHim() const { return depth.kind != Depth::Kind::front && tracker->dock.has_value(); }

bool PetController::isCovered(double px, double py) const {
  const double u = unit();
  return anyInFrontIntersects(Rect(px - 0.27 * u, py + 1, 0.54 * u, 0.5 * u));
}

bool PetController::isBodyCovered() const {
  const double u = unit();
  return anyInFrontIntersects(Rect(x - 0.675 * u, y - 2, 1.35 * u, 1.25 * u));
}

void PetController::setDepth() {
  if (!occlusion.pendingDepth || isBodyCovered()) return;
  depth = *occlusion.pendingDepth;
  occlusion.pendingDepth.reset();
  if (depth.kind == Depth::Kind::onWindow) log("now at the depth of window " + std::to_string(depth.windowID));
}

void PetController::handleOccludedSupport(const Surface& surface, double dt) {
  occlusion.escapeReplanIn -= dt;
  // Plans are made at most every half second; after one that found no way
  // out he stands a second before he looks again.
  if (!ground.escapeTargetX && occlusion.escapeReplanIn > 0) return;
  if (occlusion.escapeReplanIn <= 0) {
    occlusion.escapeReplanIn = 0.5;
    log(std::string("occluded on ") + platformKindName(surface.kind));

    const double head = 0.5 * unit();
    const auto& windows = tracker->windows;
    const auto inTheWay = std::find_if(windows.begin(), windows.end(), [&](const TrackedWindow& w) {
      const Rect& f = w.frame;
      return f.minX() <= x && x <= f.maxX() && f.minY() < y + head && f.maxY() > y + 1;
    });
    if (inTheWay != windows.end()) {
      const double climbing = std::clamp(trait(Trait::climbing), 0.0, 1.0);
      if (sys.random->next01() < 0.5 + 0.5 * climbing) {
        if (auto plan = jumpOntoWindow(inTheWay->id)) {
          launchJump(*plan);
          return;
        }
      }
    }

    const double w = bodyWidth(), half = 0.5 * w;
    std::optional<double> best;
    for (const Span& span : surface.visibleSpans) {
      if (span.maxX - span.minX < w) continue;
      const double target = std::clamp(x, span.minX + half, span.maxX - half);
      if (!best || std::abs(target - x) < std::abs(*best - x)) best = target;
    }
    if (!best) {
      if (surface.kind == geo::Platform::Kind::window) {
        startFall(FallCause::lost, 0);
      } else {
        ground.escapeTargetX.reset();
        occlusion.escapeReplanIn = 1;
        goIdle(1);
      }
      return;
    }
    ground.escapeTargetX = *best;
    facing = *best > x ? 1 : -1;
    state = State::walking;
    ground.walkTimeLeft = 10;
  }

  const double v = walkSpeed() * pace;
  const double remaining = *ground.escapeTargetX - x;
  if (v * dt >= std::abs(remaining)) {
    x = *ground.escapeTargetX;
    ground.escapeTargetX.reset();
    goIdle(0.5);
  } else {
    x += v * dt * facing;
    ground.walkPhase += dt * 12 * speedFactor();
  }
}

}  // namespace mossbit
