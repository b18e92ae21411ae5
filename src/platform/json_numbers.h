#pragma once
// JSON numbers too large for a double (1e999, an integer of four hundred
// digits) make the parser refuse the whole text, so that one such number in a
// file the user keeps would cost all of it. These find them, so that a reader
// can lose only what held them.

#include <cstddef>
#include <string>
#include <string_view>

namespace mossbit {

// Whether a JSON number is too large for a double. Numbers too small for one
// are read as 0 and do not count.
bool overflows(std::string_view number);

// `text` with every number too large for a double written as null; `count`
// says how many there were.
std::string withOverflowsAsNull(std::string_view text, std::size_t& count);

}  // namespace mossbit
