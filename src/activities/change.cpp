// Changing costume behind the folding screen, when a spell of dressing up
// is due (the change itself: wardrobe_change.cpp).

#include "activities/activity_table.h"
#include "creature/pet_controller.h"

namespace mossbit {

namespace {

std::optional<double> weight(PetController& pet, const geo::Platform& p, const Choice&) {
  const auto into = pet.costumeSpellDue();
  if (!into || !pet.changingScreenSpot(p)) return std::nullopt;
  const auto holiday = pet.holidayToday();
  const bool undressedOnTheDay =
      holiday && holiday->phase == SeasonPhase::day && pet.wardrobe.outfit.kind == Outfit::Kind::none;
  if (undressedOnTheDay || into->kind == Outfit::Kind::none) return 4.0;
  return 0.7;
}

bool start(PetController& pet, const geo::Platform& p) {
  const auto into = pet.costumeSpellDue();
  if (!into) return false;
  const auto place = pet.changingScreenSpot(p);
  if (!place) return false;
  pet.beginChange(*into, p, *place);
  return true;
}

}  // namespace

extern const ActivityRow changeActivity{.activity = Activity::change, .weight = weight, .start = start, .dampedWhenHidden = true};

}  // namespace mossbit
