#include "platform/json_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace mossbit {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the string that opens at `i` (a quote) ends: just past its closing
// quote, escapes and all; the end of `text` when it is cut short.
std::size_t pastString(std::string_view text, std::size_t i) {
  std::size_t j = i + 1;
  while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
  return std::min(j + 1, text.size());
}

// Where the number that starts at `i` ends (as loosely as the parser needs:
// it says what is wrong with one).
std::size_t pastNumber(std::string_view text, std::size_t i) {
  std::size_t j = i + 1;
  while (j < text.size() && (isDigit(text[j]) || text[j] == '.' || text[j] == 'e' || text[j] == 'E' ||
                             text[j] == '+' || text[j] == '-')) {
    ++j;
  }
  return j;
}

// Whether a JSON number is too large for a double. Out of range one way or
// the other, the parser tells which: one too small reads as 0, one too large
// is refused.
bool overflows(std::string_view number) {
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  return ec == std::errc::result_out_of_range && nlohmann::json::parse(number, nullptr, false).is_discarded();
}
}  // namespace

namespace {
// One list or object the scan is inside, to say where a number stands.
struct Container {
  bool object = false;
  bool expectingKey = false;   // in an object, before the next ':'
  std::size_t index = 0;       // in a list
  std::string_view key;        // in an object: the last key, as written (quotes and escapes)
};

std::string keyText(std::string_view written) {
  const auto parsed = nlohmann::json::parse(written, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_string()) return parsed.get<std::string>();
  return std::string(written);
}

std::string pathOf(const std::vector<Container>& stack) {
  std::string path;
  for (const Container& c : stack) {
    if (c.object) {
      if (!path.empty()) path += '.';
      path += keyText(c.key);
    } else {
      path += "[" + std::to_string(c.index) + "]";
    }
  }
  return path;
}
}  // namespace

std::string withOverflowsAsNull(std::string_view text, std::size_t& count, std::vector<std::string>* paths,
                                std::size_t mostPaths) {
  std::string out;
  out.reserve(text.size());
  count = 0;
  std::vector<Container> stack;  // kept only when paths are asked for
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t j = pastString(text, i);
      if (paths && !stack.empty() && stack.back().object && stack.back().expectingKey) {
        stack.back().key = text.substr(i, j - i);
      }
      out.append(text.substr(i, j - i));
      i = j;
      continue;
    }
    if (c == '-' || isDigit(c)) {
      const std::size_t j = pastNumber(text, i);
      const std::string_view number = text.substr(i, j - i);
      if (overflows(number)) {
        out.append("null");
        if (paths && paths->size() < mostPaths) paths->push_back(pathOf(stack));
        ++count;
      } else {
        out.append(number);
      }
      i = j;
      continue;
    }
    if (paths) {
      if (c == '{' || c == '[') {
        Container opened;
        opened.object = opened.expectingKey = c == '{';
        stack.push_back(opened);
      } else if ((c == '}' || c == ']') && !stack.empty()) {
        stack.pop_back();
      } else if (c == ',' && !stack.empty()) {
        if (stack.back().object) {
          stack.back().expectingKey = true;
        } else {
          ++stack.back().index;
        }
      } else if (c == ':' && !stack.empty() && stack.back().object) {
        stack.back().expectingKey = false;
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

std::vector<std::string_view> listElements(std::string_view text) {
  std::vector<std::string_view> out;
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  if (i == text.size() || text[i] != '[') return out;
  ++i;
  std::size_t depth = 0;
  std::size_t start = i;
  const auto element = [&](std::size_t end) {
    std::size_t b = start, e = end;
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    if (b < e) out.push_back(text.substr(b, e - b));
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      i = pastString(text, i);
      continue;
    }
    if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (depth == 0) {
        element(i);
        break;
      }
      --depth;
    } else if (c == ',' && depth == 0) {
      element(i);
      start = i + 1;
    }
    ++i;
  }
  return out;
}

bool nestedDeeperThan(std::string_view text, std::size_t most) {
  std::size_t depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      i = pastString(text, i);
      continue;
    }
    if (c == '[' || c == '{') {
      if (++depth > most) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
    ++i;
  }
  return false;
}

std::string compactNumber(double number) {
  if (number == 0) return std::signbit(number) ? "-0.0" : "0";
  // The shortest digits that read back as `number`, as "d.ddde+XX".
  std::array<char, 64> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), number, std::chars_format::scientific);
  if (ec != std::errc()) return nlohmann::json(number).dump();  // not finite: as the library writes it
  const std::string_view sci(buf.data(), static_cast<std::size_t>(end - buf.data()));
  const std::size_t e = sci.find('e');
  std::string sign, digits;
  for (const char c : sci.substr(0, e)) {
    if (c == '-') sign = "-";
    if (isDigit(c)) digits.push_back(c);
  }
  int exponent = 0;  // of the first digit
  const std::string_view exponentText = sci.substr(e + 1);
  std::from_chars(exponentText.data() + (exponentText.front() == '+'), exponentText.data() + exponentText.size(),
                  exponent);
  const int n = static_cast<int>(digits.size());
  const int last = exponent - (n - 1);  // the exponent of the last digit

  // Plain: "120000", "123.45", "0.0012".
  std::string plain = sign;
  if (last >= 0) {
    plain += digits + std::string(static_cast<std::size_t>(last), '0');
  } else if (exponent >= 0) {
    plain += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
             digits.substr(static_cast<std::size_t>(exponent + 1));
  } else {
    plain += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  // The digits as an integer times a power of ten: "12e4", "15e-8".
  const std::string scaled = sign + digits + "e" + std::to_string(last);
  // Scientific: "1.2e5", "1.5e-7".
  const std::string scientific =
      sign + digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : std::string()) + "e" + std::to_string(exponent);
  std::string best = plain;
  for (const std::string* other : {&scaled, &scientific}) {
    if (other->size() < best.size()) best = *other;
  }
  return best;
}

std::string withCompactNumbers(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size();) {
    const char c = json[i];
    std::size_t j = i + 1;
    if (c == '"') {
      j = pastString(json, i);
      out.append(json.substr(i, j - i));
    } else if (c == '-' || isDigit(c)) {
      j = pastNumber(json, i);
      const std::string_view number = json.substr(i, j - i);
      double value = 0;
      const bool integer = number.find_first_of(".eE") == std::string_view::npos;
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
      if (!integer && ec == std::errc() && end == number.data() + number.size() && std::isfinite(value)) {
        out.append(compactNumber(value));
      } else {
        out.append(number);
      }
    } else {
      out.push_back(c);
    }
    i = j;
  }
  return out;
}

}  // namespace mossbit
