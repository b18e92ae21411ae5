/*
 * Turns activities and costumes into their log names, and activity names back into activities.
 * Both directions use an activity's enum value as its index in one table, so the two orders must
 * match.
 */
#include "creature/activity_kinds.h"

namespace mossbit {

namespace {
// One name too few would still compile and leave a null pointer at the end.
const std::array<const char*, kActivityCount>& activityNames() {
  static const std::array<const char*, kActivityCount> names = {
      "stepOut", "goal",  "walk",   "sit",    "nap",    "watch",  "stretch",     "dance", "balloon",
      "jump",    "hop",   "look",   "skate",  "swing",  "fish",   "cobweb",      "change", "lurk",
      "poke",    "marshmallow", "candy", "eat", "flap", "shop", "collect",
  };
  return names;
}
}  // namespace

const char* rawValue(Activity a) {
  const auto i = static_cast<std::size_t>(a);
  // A value past the enum, such as 25, gives "walk" instead of reading beyond the table.
  return i < kActivityCount ? activityNames()[i] : "walk";
}

std::optional<Activity> activityFromRaw(std::string_view raw) {
  const auto& names = activityNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The match is exact, case included: "sit" is found at index 3, the value of Activity::sit.
    if (raw == names[i]) return static_cast<Activity>(i);
  }
  return std::nullopt;
}

const char* rawValue(Outfit::Horns h) {
  switch (h) {
    case Outfit::Horns::none: return "none";
    case Outfit::Horns::nubs: return "nubs";
    case Outfit::Horns::curved: return "curved";
    case Outfit::Horns::headband: return "headband";
  }
  return "none";
}

std::string Outfit::description() const {
  switch (kind) {
    case Kind::devil: return std::string("the devil (") + rawValue(horns) + ")";
    case Kind::turkey: return hat ? "the turkey, in a pilgrim hat" : "the turkey";
    case Kind::slasher: return "the masked costume";
    case Kind::none: break;
  }
  return "himself";
}

}  // namespace mossbit
