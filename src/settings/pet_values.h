#pragma once
// The small value types the settings are stored in: colour, size, speed,
// jump power and the twelve personality traits.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mossbit {

struct PetColor {
  double r = 0.98;
  double g = 0.45;
  double b = 0.40;
  friend bool operator==(const PetColor&, const PetColor&) = default;

  static const std::array<PetColor, 5>& presets();
  static const std::array<const char*, 5>& presetNames();
  // Index of the preset equal in all three components; none for a custom colour.
  static std::optional<int> presetIndex(const PetColor& c);
};

enum class PetSize : std::uint8_t { small = 0, medium = 1, large = 2 };
std::optional<PetSize> petSizeFromRaw(std::int64_t raw);

// Declared order: evenSlower, slow, normal, fast; raw values 3, 0, 1, 2.
enum class PetSpeed : std::uint8_t { evenSlower = 3, slow = 0, normal = 1, fast = 2 };
std::optional<PetSpeed> petSpeedFromRaw(std::int64_t raw);
const std::array<PetSpeed, 4>& allPetSpeeds();

enum class JumpPower : std::uint8_t { low = 0, medium = 1, high = 2 };
std::optional<JumpPower> jumpPowerFromRaw(std::int64_t raw);

enum class Trait : std::uint8_t {
  curiosity,
  bravery,
  climbing,
  balloon,
  jumpiness,
  laziness,
  shyness,
  skating,
  grip,
  webs,
  loyalty,
  fishing,
};
inline constexpr std::size_t traitCount = 12;
const std::array<Trait, traitCount>& allTraits();
const char* traitRawValue(Trait t);
std::optional<Trait> traitFromRaw(std::string_view raw);
// "trait_" + raw value.
std::string traitKey(Trait t);
double traitDefault(Trait t);
const char* traitTitle(Trait t);
const char* traitHelp(Trait t);
std::array<const char*, 2> traitEndLabels(Trait t);

// What he does while a Focus (the desktop's Do Not Disturb) is on.
enum class FocusChoice : std::uint8_t { goesHome, stays };
// "goesHome", "stays".
const char* focusChoiceRawValue(FocusChoice c);
// None for any other text.
std::optional<FocusChoice> focusChoiceFromRaw(std::string_view raw);
// As the choice is offered: "Goes home", "Stays".
const char* focusChoiceTitle(FocusChoice c);

}  // namespace mossbit
