#pragma once
// JSON numbers too large for a double (1e999, an integer of four hundred
// digits) make the parser refuse the whole text, so that one such number in a
// file the user keeps would cost all of it. These find them, so that a reader
// can lose only what held them.

#include <cstddef>
#include <string>
#include <string_view>

namespace mossbit {

// `text` with every number too large for a double written as null (numbers
// too small for one are read as 0 and left alone); `count` says how many
// there were.
std::string withOverflowsAsNull(std::string_view text, std::size_t& count);

}  // namespace mossbit
