#pragma once
// Names the activities and costumes go by in the log, and the moments of the
// holiday seasons.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mossbit {

enum class Activity : std::uint8_t {
  stepOut, goal, walk, sit, nap, watch, stretch, dance, balloon, jump, hop, look, skate,
  swing, fish, cobweb, change, lurk, poke, marshmallow, candy, eat, flap, shop, collect,
};
inline constexpr std::size_t kActivityCount = 25;
const char* rawValue(Activity a);
std::optional<Activity> activityFromRaw(std::string_view raw);

// What he wears: one of four costumes, two of which carry a detail.
struct Outfit {
  enum class Kind : std::uint8_t { devil, turkey, none, slasher };
  enum class Horns : std::uint8_t { none, nubs, curved, headband };
  Kind kind = Kind::none;
  Horns horns = Horns::none;  // the devil's
  bool hat = false;           // the turkey's pilgrim hat

  static Outfit devil(Horns h) { return {Kind::devil, h, false}; }
  static Outfit turkey(bool hat) { return {Kind::turkey, Horns::none, hat}; }
  static Outfit slasher() { return {Kind::slasher, Horns::none, false}; }
  friend bool operator==(const Outfit&, const Outfit&) = default;
  // For the log: "the devil (curved)", "the turkey, in a pilgrim hat", "himself" ...
  std::string description() const;
};
const char* rawValue(Outfit::Horns h);

// Where a date falls in a holiday season.
enum class SeasonPhase : std::uint8_t { off, season, runUp, day, dayAfter };

}  // namespace mossbit
