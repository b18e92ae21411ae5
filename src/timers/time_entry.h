#pragma once
// The length of a timer as the user types it: "1:30", "1:30:00", "90s",
// "1.5h", or a bare number of minutes.

#include <optional>
#include <string_view>

namespace mossbit {

// Seconds, or none when the text is not a length. Pure. Accepts, after
// trimming spaces and tabs at both ends and ignoring letter case:
//   - up to three colon-separated numbers (empty pieces count as 0), folded
//     as hours, minutes and seconds from the right;
//   - a number followed by "h", "m" or "s" (spaces allowed before the unit);
//   - a bare number, read as minutes.
// A number is an optional sign, digits with at most one decimal point (not
// both sides empty) and an optional exponent; the point is always ".".
// Hexadecimal, infinity and not-a-number spellings are not numbers here.
std::optional<double> parseTimeText(std::string_view text);

// The committed length after `text` is committed over `current` seconds:
// a usable length of at least 1 s, rounded and capped at 24 hours, else
// `current` unchanged.
double commitTimeText(std::string_view text, double current);

// `text` without the spaces and tabs at both ends: the characters of the
// Unicode space-separator category and the tab (line breaks stay).
std::string_view trimSpaces(std::string_view text);

// The length after one arrow-key step (+1 up, -1 down) from `current`:
// a minute more or less, never below a minute.
double nudgeTime(double current, int step);

}  // namespace mossbit
