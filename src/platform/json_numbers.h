#pragma once
// JSON text as it comes from outside, looked at before the parser builds a
// tree of it, and as it is written back.
//
// Numbers too large for a double (1e999, an integer of four hundred digits)
// make the parser refuse the whole text, so that one such number in a file
// the user keeps would cost all of it. These find them, so that a reader can
// lose only what held them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mossbit {

// `text` with every number too large for a double written as null (numbers
// too small for one are read as 0 and left alone); `count` says how many
// there were. `paths`, when given, receives where the first `mostPaths` of
// them stood, from the top: a key, then ".key" into an object and "[i]"
// into a list ("w[0]", "a.b[2].c"); empty for a text that is just a number.
std::string withOverflowsAsNull(std::string_view text, std::size_t& count, std::vector<std::string>* paths = nullptr,
                                std::size_t mostPaths = 20);

// The texts of the elements of the list `text` holds, as they are written
// there (without the whitespace around them), in order. Meant for a text
// that parses as a list (or would but for numbers too large to read); says
// nothing about whether it does.
std::vector<std::string_view> listElements(std::string_view text);

// The deepest any stored text of ours may nest arrays and objects. What the
// program itself writes nests two deep (the settings object holding a list;
// the timer list holding its records); a text deeper than this was not
// written by us and is read as broken. The JSON library writes, copies and
// compares a tree by recursion, one call a level, so a tree some ten
// thousand levels deep ends the process with a stack overflow: the text is
// measured before it is parsed.
inline constexpr std::size_t kMostJsonDepth = 64;

// Whether arrays and objects in `text` nest more than `most` deep, counting
// the brackets and braces outside strings. Cheap: one pass over the bytes,
// no tree. Says nothing about whether `text` parses.
bool nestedDeeperThan(std::string_view text, std::size_t most = kMostJsonDepth);

// `number` (finite) in as few characters as reads back as the same double:
// the shortest digits that round-trip, in plain, integer or exponent form,
// whichever is shortest ("1e5" for 100000.0, "0.12", "1.5e-7"). Integral
// values below 2^53 in plain form carry no ".0" ("300"); negative zero stays
// "-0.0". Never longer than any JSON text that reads as `number`.
std::string compactNumber(double number);

// Compact JSON text (as the JSON library writes it) with every number that
// is not an integer rewritten by compactNumber, so that a file read is never
// longer when it is written back than the text it was read from. Strings are
// left as they are.
std::string withCompactNumbers(std::string_view json);

}  // namespace mossbit
