// Small measures and predicates many features share: size, traits, speeds,
// holiday moments, random glances, screens and desktops.

#include <algorithm>

#include "creature/holiday_calendar.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/random.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

// His body height, 32, 44 or 64 by size, and the yardstick for the rest: the speeds below scale by
// unit() / 44, so a medium pet moves at the plain numbers, and buildPanel hands it to the view.
double PetController::unit() const { return bySize(32, 44, 64); }

double PetController::bySize(double small, double medium, double large) const {
  switch (settings.size()) {
    case PetSize::small: return small;
    case PetSize::medium: return medium;
    case PetSize::large: return large;
  }
  // Reached only if the size is none of the three named values; he is then treated as medium.
  return medium;
}

double PetController::speedFactor() const {
  switch (settings.speed()) {
    case PetSpeed::evenSlower: return 0.2;
    case PetSpeed::slow: return 0.6;
    case PetSpeed::normal: return 1.0;
    case PetSpeed::fast: return 1.7;
  }
  return 1.0;
}

double PetController::trait(Trait t) const { return std::clamp(settings.storedTrait(t), 0.0, 1.0); }

// Reads the stored value itself, not trait(), whose clamp would turn a negative into 0. Only the
// top is capped: 1.4 gives {true, 1}, 0.01 gives {false, 0.01} and -1 gives {false, -1}. The value
// can therefore be negative, so check the flag before using it.
PetController::ClimbingTrait PetController::climbingTrait() const {
  const double stored = settings.storedTrait(Trait::climbing);
  const double value = std::min(stored, 1.0);
  return {stored >= 0 && value > 0.02, value};
}

double PetController::gripTrait() const { return 3 + 9 * trait(Trait::grip); }

// Heat slows walking alone, by up to 35%: a medium pet at normal speed walks at 75 when cool and
// at 48.75 with heat 1.
double PetController::walkSpeed() const { return unit() / 44 * 75 * speedFactor() * (1 - 0.35 * body.heat); }
double PetController::climbSpeed() const { return unit() / 44 * 135 * speedFactor(); }
double PetController::skateSpeed() const { return unit() / 44 * 190 * speedFactor(); }

// True only in the listed phases. An outing can exist while this answers false, for example in
// approach, letGo or receipt.
bool PetController::isShopping() const {
  if (!shop.shopping) return false;
  using Phase = ShopPhase;
  switch (shop.shopping->phase) {
    case Phase::fetch:
    case Phase::push:
    case Phase::wrestle:
    case Phase::pause:
    case Phase::turn: return true;
    default: return false;
  }
}

// The date is asked first: it rules out nearly every day of the year for
// less than the two switches cost to read.
bool PetController::isBlackFridayTime() const {
  return seasonPhase(*sys.clock, true, sys.clock->wallNow()) == SeasonPhase::dayAfter &&
         settings.holidayThanksgiving() && settings.holidayBlackFriday();
}

bool PetController::isTrickOrTreatTime() const {
  return seasonPhase(*sys.clock, false, sys.clock->wallNow()) == SeasonPhase::day && settings.holidayHalloween() &&
         settings.holidayTrickOrTreat();
}

Point PetController::randomGlance() {
  const double gx = sys.random->uniform(-1, 1);
  return Point{gx, sys.random->uniform(-0.6, 0.6)};
}

Rect PetController::allScreensFrame() const {
  // Starts from the null rectangle, so that the union holds the screens alone. With no screens the
  // result stays null, which floorY checks.
  Rect all = Rect::null();
  for (const ScreenInfo& s : sys.screens->screens()) all = all.unite(s.frame);
  return all;
}

// Picks the highest surface other than a window that spans atX, ends included: with surfaces at 0
// and 70 under the same x the answer is 70. If none does, it falls back to the bottom of all
// screens, or 0 without screens.
double PetController::floorY(double atX) const {
  std::optional<double> best;
  for (const Surface& s : census.surfaces) {
    if (s.kind == geo::Platform::Kind::window) continue;
    if (atX >= s.rawMinX && atX <= s.rawMaxX && (!best || s.y > *best)) best = s.y;
  }
  if (best) return *best;
  const Rect all = allScreensFrame();
  return all.isNull() ? 0 : all.minY();
}

// Compares positions in the list, not the ids: with spaces {5, 8, 9}, going from 8 to 5 gives 1
// and from 8 to 9 gives -1. Equal or unlisted desktops have no direction.
std::optional<double> PetController::desktopDirection(std::uint64_t from, std::uint64_t to,
                                                      const std::vector<std::uint64_t>& spaces) {
  const auto i = std::find(spaces.begin(), spaces.end(), from);
  const auto j = std::find(spaces.begin(), spaces.end(), to);
  if (i == spaces.end() || j == spaces.end() || i == j) return std::nullopt;
  return j < i ? 1.0 : -1.0;
}

bool PetController::mayShow(std::uint64_t space, const std::set<std::uint64_t>& fullScreen) const {
  if (!fullScreen.contains(space)) return true;
  return settings.showOverFullScreen();
}

// The result points into the tracker's own list, so use it at once and don't keep it across a
// change to that list.
const TrackedWindow* PetController::trackedWindow(std::uint32_t id) const {
  if (!tracker) return nullptr;
  for (const TrackedWindow& w : tracker->windows)
    if (w.id == id) return &w;
  return nullptr;
}

}  // namespace mossbit
