/*
 * Holds the fixed choices behind the pet's settings and converts between stored raw values and
 * their enums. Raw input that matches no choice gives none, leaving the fallback to the caller.
 * The trait functions all read one table through row(), which finds a trait by its position, so
 * the table and the enum must keep the same order.
 */
#include "settings/pet_values.h"

namespace mossbit {

const std::array<PetColor, 5>& PetColor::presets() {
  static const std::array<PetColor, 5> colors = {{
      {0.98, 0.45, 0.40},
      {0.40, 0.85, 0.65},
      {0.40, 0.70, 0.98},
      {0.98, 0.85, 0.30},
      {0.70, 0.60, 0.95},
  }};
  return colors;
}

const std::array<const char*, 5>& PetColor::presetNames() {
  // Paired with presets() by position, so both lists must be reordered together.
  static const std::array<const char*, 5> names = {"Coral", "Mint", "Sky", "Lemon", "Lavender"};
  return names;
}

// Gives the position in presets(), or none for a colour that differs from each of them in even one
// component.
std::optional<int> PetColor::presetIndex(const PetColor& c) {
  const auto& p = presets();
  for (std::size_t i = 0; i < p.size(); ++i) {
    // Exact comparison on purpose: a colour picked off a swatch is the swatch.
    if (p[i] == c) return static_cast<int>(i);
  }
  return std::nullopt;
}

// The range is tested before the cast, so a stored 3 or -1 gives none rather than a value outside
// the choices. A new size needs the upper bound raised.
std::optional<PetSize> petSizeFromRaw(std::int64_t raw) {
  if (raw < 0 || raw > 2) return std::nullopt;
  return static_cast<PetSize>(raw);
}

std::optional<PetSpeed> petSpeedFromRaw(std::int64_t raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<PetSpeed>(raw);
}

const std::array<PetSpeed, 4>& allPetSpeeds() {
  static const std::array<PetSpeed, 4> speeds = {PetSpeed::evenSlower, PetSpeed::slow, PetSpeed::normal,
                                                 PetSpeed::fast};
  return speeds;
}

std::optional<JumpPower> jumpPowerFromRaw(std::int64_t raw) {
  if (raw < 0 || raw > 2) return std::nullopt;
  return static_cast<JumpPower>(raw);
}

namespace {

// raw is both the name that traitFromRaw() accepts and the tail of the settings key, so changing
// it cuts the trait off from values stored under the old key.
struct TraitRow {
  const char* raw;
  double fallback;
  const char* title;
  const char* help;
  const char* low;
  const char* high;
};

// In declaration order of Trait.
const std::array<TraitRow, 12>& traitRows() {
  static const std::array<TraitRow, 12> rows = {{
      {"curiosity", 0.55, "Curiosity", "How often he picks somewhere new to go", "Homebody", "Explorer"},
      {"bravery", 0.1, "Bravery", "Willingness to step off an edge", "Cautious", "Daredevil"},
      {"climbing", 0.6, "Climbing", "Scrambling up the sides of windows", "Never", "Often"},
      {"balloon", 0.3, "Balloon", "Floating up to high windows", "Never", "Often"},
      {"jumpiness", 0.4, "Jumpiness", "Random hops and leaps", "Calm", "Bouncy"},
      {"laziness", 0.55, "Laziness", "Sitting on edges and taking longer rests", "Busy", "Lazy"},
      {"shyness", 0.5, "Shyness", "Sneaking behind windows rather than climbing on top", "Show-off", "Shy"},
      {"skating", 0.25, "Skating", "Grabbing his board for a few tricks on the Dock", "Never", "Often"},
      {"grip", 0.5, "Grip", "How hard you have to shake a window to throw him off it", "Slips off", "Hangs on"},
      {"webs", 0.3, "Webs", "Slinging a web to a corner above and swinging across the gap", "Never", "Often"},
      {"loyalty", 0.5, "Loyalty",
       "How likely he is to come after you when you switch desktops. At zero he always waits for you to come back",
       "Stays put", "Follows you"},
      {"fishing", 0.4, "Fishing",
       "Sitting on the open end of a window's top with a rod, waiting for a bite. He takes it up more when he's "
       "tired or lazy",
       "Never", "Often"},
  }};
  return rows;
}

const TraitRow& row(Trait t) {
  const auto i = static_cast<std::size_t>(t);
  // An index past the last row reads the first one instead of running off the table. The 12 must
  // grow with the table, or a new trait would show the first row's texts and default.
  return traitRows()[i < 12 ? i : 0];
}

}  // namespace

// traitFromRaw() searches this list, so a trait left out of it could not be read back by name.
const std::array<Trait, traitCount>& allTraits() {
  static const std::array<Trait, traitCount> traits = {
      Trait::curiosity, Trait::bravery, Trait::climbing, Trait::balloon, Trait::jumpiness, Trait::laziness,
      Trait::shyness,   Trait::skating, Trait::grip,     Trait::webs,    Trait::loyalty,   Trait::fishing,
  };
  return traits;
}

const char* traitRawValue(Trait t) { return row(t).raw; }

std::optional<Trait> traitFromRaw(std::string_view raw) {
  for (Trait t : allTraits()) {
    if (raw == row(t).raw) return t;
  }
  return std::nullopt;
}

const char* focusChoiceRawValue(FocusChoice c) { return c == FocusChoice::goesHome ? "goesHome" : "stays"; }

// Accepts only the exact raw values, not the titles: "goesHome" is read, "Goes home" gives none.
std::optional<FocusChoice> focusChoiceFromRaw(std::string_view raw) {
  if (raw == "goesHome") return FocusChoice::goesHome;
  if (raw == "stays") return FocusChoice::stays;
  return std::nullopt;
}

const char* focusChoiceTitle(FocusChoice c) { return c == FocusChoice::goesHome ? "Goes home" : "Stays"; }

// Trait::grip gives "trait_grip".
std::string traitKey(Trait t) { return std::string("trait_") + row(t).raw; }
double traitDefault(Trait t) { return row(t).fallback; }
const char* traitTitle(Trait t) { return row(t).title; }
const char* traitHelp(Trait t) { return row(t).help; }
// The low end comes first: for grip, "Slips off", then "Hangs on".
std::array<const char*, 2> traitEndLabels(Trait t) { return {row(t).low, row(t).high}; }

}  // namespace mossbit
