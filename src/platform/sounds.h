#pragma once
// Timer sounds by name. Only the fixed list of names below exists; any other
// string (the name comes from the stored settings) plays nothing.

#include <array>
#include <optional>
#include <string_view>

namespace mossbit {

// The sounds a timer may ring with, in the order they are offered.
inline constexpr std::array<std::string_view, 14> kTimerSounds = {
    "Glass", "Hero", "Ping", "Sosumi", "Submarine", "Funk", "Blow",
    "Bottle", "Frog", "Morse", "Pop", "Purr", "Tink", "Basso"};

// The freedesktop sound-theme event that stands for `name`; none for a name
// outside kTimerSounds (exact, case-sensitive).
std::optional<std::string_view> soundThemeEvent(std::string_view name);

class Sounds {
 public:
  virtual ~Sounds() = default;
  // Plays the sound of `name` from its start, cutting off a play of the same
  // name that is still sounding. Empty or unknown names play nothing.
  virtual void play(std::string_view name) = 0;
};

}  // namespace mossbit
