#include "platform/json_numbers.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

namespace mossbit {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a JSON number is too large for a double. Out of range one way or
// the other, the parser tells which: one too small reads as 0, one too large
// is refused.
bool overflows(std::string_view number) {
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  return ec == std::errc::result_out_of_range && nlohmann::json::parse(number, nullptr, false).is_discarded();
}
}  // namespace

std::string withOverflowsAsNull(std::string_view text, std::size_t& count) {
  std::string out;
  out.reserve(text.size());
  count = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {  // a string, escapes and all
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, text.size());
      out.append(text.substr(i, j - i));
      i = j;
    } else if (c == '-' || isDigit(c)) {
      std::size_t j = i + 1;
      while (j < text.size() && (isDigit(text[j]) || text[j] == '.' || text[j] == 'e' || text[j] == 'E' ||
                                 text[j] == '+' || text[j] == '-')) {
        ++j;
      }
      const std::string_view number = text.substr(i, j - i);
      if (overflows(number)) {
        out.append("null");
        ++count;
      } else {
        out.append(number);
      }
      i = j;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

}  // namespace mossbit
