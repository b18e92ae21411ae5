// Fishing as a pastime: where on his window's top he can fish from (an open
// end with a drop below, room for the rod and line, and nothing in front),
// and the walk to the seat. Sitting down there casts (sit.cpp); the bout
// itself is the controller's (creature/fishing.cpp).

#include <algorithm>
#include <cmath>
#include <vector>

#include "activities/activity_table.h"
#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;

std::optional<double> weight(PetController& pet, const geo::Platform& p, const Choice& c) {
  if (!(c.fishing > 0.02) || !pet.fishingSpot(p)) return std::nullopt;
  return (1.3 - c.energy) * (c.laziness + 0.5) * c.fishing * 0.7;
}

bool start(PetController& pet, const geo::Platform& p) {
  const auto plan = pet.fishingSpot(p);
  if (!plan) return false;
  pet.log(std::string("going fishing off the ") + (plan->dir > 0 ? "right" : "left") + " end");
  pet.fishing.fishingPlan = plan;
  pet.ground.sitTargetX = plan->x;
  pet.pace = 0.9;
  pet.state = State::walking;
  return true;
}

}  // namespace

std::optional<FishingPlan> PetController::fishingSpot(const geo::Platform& p) {
  const double margin = units(0.45), seatInset = units(0.3), headroom = units(1.8);
  // Wider than 2.4 units; the slack keeps a window of exactly that width
  // from passing on a rounding error.
  if (p.kind != Kind::window || !(p.maxX - p.minX > 2 * (margin + seatInset) + bodyWidth() + 1e-6)) return std::nullopt;
  const auto& windows = tracker->windows;
  const auto mine = std::find_if(windows.begin(), windows.end(), [&](const TrackedWindow& w) { return w.id == p.windowID; });
  if (mine == windows.end()) return std::nullopt;
  const Rect screens = allScreensFrame();
  if (screens.isNull()) return std::nullopt;

  FishingPlan found[2];
  int count = 0;
  for (const double dir : {-1.0, 1.0}) {
    if (dir < 0 ? p.leftBlocked : p.rightBlocked) continue;
    const double endX = dir < 0 ? p.minX : p.maxX;
    const double bobberX = endX + dir * sys.random->uniform(30, 70);
    if (!(bobberX > screens.minX() + 12 && bobberX < screens.maxX() - 12)) continue;
    const double waterY = std::max(p.y - sys.random->uniform(110, 220), floorY(bobberX) + 30);
    if (p.y - waterY < 60) continue;
    const double seatX = endX - dir * (margin + seatInset);
    const Rect scene(std::min(bobberX, seatX) - 14, waterY - 36, std::abs(bobberX - seatX) + 28,
                     p.y + headroom - waterY + 36);
    bool clear = true;
    for (auto w = windows.begin(); w != windows.end() && clear; ++w) {
      const bool inFront = w < mine;
      if ((inFront || keepOff.keepOffIDs.count(w->id)) && w->frame.intersects(scene)) clear = false;
    }
    if (!clear) continue;
    const bool seated = std::any_of(census.visiblePlatforms.begin(), census.visiblePlatforms.end(), [&](const geo::Platform& v) {
      return v.kind == Kind::window && v.windowID == p.windowID && v.minX <= seatX && seatX <= v.maxX;
    });
    if (!seated) continue;
    found[count++] = FishingPlan{seatX, dir, Point{bobberX, waterY}};
  }
  if (count == 0) return std::nullopt;
  return found[count == 1 ? 0 : sys.random->integer(0, count - 1)];
}

extern const ActivityRow fishActivity{.activity = Activity::fish, .weight = weight, .start = start, .calmInHeat = true, .dampedWhenHidden = true,
                                      .inSugarRush = 0.1};

}  // namespace mossbit
