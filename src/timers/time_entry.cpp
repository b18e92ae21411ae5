#include "timers/time_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace mossbit {

namespace {

// Length in bytes of a space separator (Unicode category Zs) or a tab at
// the start of `s`; 0 when there is none. Line breaks are not trimmed.
std::size_t spaceAtStart(std::string_view s) {
  if (s.empty()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s[0] == ' ' || s[0] == '\t') return 1;
  if (s.size() >= 2 && b(0) == 0xc2 && b(1) == 0xa0) return 2;                     // U+00A0
  if (s.size() >= 3 && b(0) == 0xe1 && b(1) == 0x9a && b(2) == 0x80) return 3;     // U+1680
  if (s.size() >= 3 && b(0) == 0xe2 && b(1) == 0x80 && (b(2) <= 0x8a || b(2) == 0xaf)) return 3;  // U+2000-200A, U+202F
  if (s.size() >= 3 && b(0) == 0xe2 && b(1) == 0x81 && b(2) == 0x9f) return 3;     // U+205F
  if (s.size() >= 3 && b(0) == 0xe3 && b(1) == 0x80 && b(2) == 0x80) return 3;     // U+3000
  return 0;
}

std::size_t spaceAtEnd(std::string_view s) {
  for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n) {
    if (spaceAtStart(s.substr(s.size() - n)) == n) return n;
  }
  return 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Roughly the power of ten of a well-formed unsigned decimal: positive for
// numbers of at least 1, zero or negative below. Only its sign is used.
long long decimalMagnitude(std::string_view s) {
  std::size_t i = 0;
  long long leadIntDigits = 0, fracZeros = 0;
  bool seenNonZero = false;
  while (i < s.size() && isDigit(s[i])) {
    if (s[i] != '0') seenNonZero = true;
    if (seenNonZero) ++leadIntDigits;
    ++i;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (!seenNonZero && i < s.size() && s[i] == '0') ++fracZeros, ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
  }
  long long exponent = 0;
  if (i < s.size() && s[i] == 'e') {
    ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    while (i < s.size() && isDigit(s[i])) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (neg) exponent = -exponent;
  }
  return (seenNonZero && leadIntDigits > 0 ? leadIntDigits : -fracZeros) + exponent;
}

// The whole of `s` as a number of the grammar above; none otherwise.
std::optional<double> readNumber(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::size_t start = i;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return std::nullopt;
  if (i < s.size() && s[i] == 'e') {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // from_chars reads the same text whatever the process's locale; it takes
  // no leading '+' and, for ".5" or "5.", this form is accepted too.
  double value = 0;
  const char* first = s.data() + start;
  const char* last = s.data() + s.size();
  const auto res = std::from_chars(first, last, value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large reads as infinity and too small as zero, as a decimal reader does.
    value = decimalMagnitude(std::string_view(first, static_cast<std::size_t>(last - first))) > 0 ? HUGE_VAL : 0.0;
  } else if (res.ec != std::errc() || res.ptr != last) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

struct Unit {
  char suffix;
  double seconds;
};
constexpr Unit kUnitSuffixes[] = {{'h', 3600}, {'m', 60}, {'s', 1}};

}  // namespace

std::string_view trimSpaces(std::string_view s) {
  while (std::size_t n = spaceAtStart(s)) s.remove_prefix(n);
  while (std::size_t n = spaceAtEnd(s)) s.remove_suffix(n);
  return s;
}

std::optional<double> parseTimeText(std::string_view input) {
  std::string text(trimSpaces(input));
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  if (text.empty()) return std::nullopt;

  if (text.find(':') != std::string::npos) {
    std::vector<std::string_view> pieces;
    std::string_view rest(text);
    for (;;) {
      const auto colon = rest.find(':');
      pieces.push_back(rest.substr(0, colon));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
    if (pieces.size() > 3) return std::nullopt;
    double total = 0;
    for (auto piece : pieces) {
      double v = 0;
      if (!piece.empty()) {
        const auto n = readNumber(piece);
        if (!n) return std::nullopt;
        v = *n;
      }
      total = total * 60 + v;
    }
    // Pieces too large on both sides (-1e400:1e400) add up to no number at all.
    if (std::isnan(total)) return std::nullopt;
    return total;
  }

  for (const auto& unit : kUnitSuffixes) {
    if (text.back() == unit.suffix) {
      const auto n = readNumber(trimSpaces(std::string_view(text).substr(0, text.size() - 1)));
      if (!n) return std::nullopt;
      return *n * unit.seconds;
    }
  }

  const auto n = readNumber(text);
  if (!n) return std::nullopt;
  return *n * 60;
}

double commitTimeText(std::string_view text, double current) {
  const auto v = parseTimeText(text);
  if (!v || !(*v >= 1)) return current;
  return std::min(86400.0, std::round(*v));
}

double nudgeTime(double current, int step) { return std::max(60.0, current + step * 60.0); }

}  // namespace mossbit
