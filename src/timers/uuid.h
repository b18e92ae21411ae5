#pragma once
// A 128-bit identifier in the standard 8-4-4-4-12 text form. Timers are
// named by one; it is also the identity of their notification and menu item.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mossbit {

class Random;

struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // Upper-case hexadecimal digits with hyphens, 36 characters.
  std::string toString() const;
  // Either letter case; anything but exactly 36 characters of the standard
  // form is none.
  static std::optional<Uuid> parse(std::string_view text);
  // A random (version 4) identifier drawn from `random`.
  static Uuid random(Random& random);

  friend bool operator==(const Uuid&, const Uuid&) = default;
  friend auto operator<=>(const Uuid&, const Uuid&) = default;
};

}  // namespace mossbit
