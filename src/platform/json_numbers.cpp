#include "platform/json_numbers.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace mossbit {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool overflows(std::string_view number) {
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc::result_out_of_range) return false;
  // Out of range one way or the other: the power of ten of its first
  // significant digit tells which.
  std::size_t i = number.starts_with('-') ? 1 : 0;
  std::int64_t integerDigits = 0, leadingZeros = 0;
  bool significant = false, inFraction = false;
  for (; i < number.size() && (isDigit(number[i]) || number[i] == '.'); ++i) {
    if (number[i] == '.') {
      inFraction = true;
    } else if (number[i] != '0' || significant) {
      significant = true;
      if (!inFraction) ++integerDigits;
    } else if (inFraction) {
      ++leadingZeros;
    }
  }
  std::int64_t exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
    for (; i < number.size() && isDigit(number[i]); ++i) exponent = std::min<std::int64_t>(exponent * 10 + (number[i] - '0'), 1'000'000);
    if (negative) exponent = -exponent;
  }
  const std::int64_t power = (integerDigits > 0 ? integerDigits - 1 : -(leadingZeros + 1)) + exponent;
  return power > 0;
}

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
