#include "platform/log.h"

#include <algorithm>

namespace mossbit {

namespace {
// The length of the well-formed UTF-8 sequence at the start of `text` (the
// shortest form of a code point up to U+10FFFF, no surrogate); 0 when there
// is none.
std::size_t sequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the second byte's range
  if (c >= 0xc2 && c <= 0xdf) {
    length = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    length = 3;
    if (c == 0xe0) low = 0xa0;   // no overlong form
    if (c == 0xed) high = 0x9f;  // no surrogate
  } else if (c >= 0xf0 && c <= 0xf4) {
    length = 4;
    if (c == 0xf0) low = 0x90;
    if (c == 0xf4) high = 0x8f;  // nothing past U+10FFFF
  }
  if (length == 0 || text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
  }
  return length;
}
}  // namespace

std::string sanitizeLogText(std::string_view text) {
  constexpr std::string_view kReplacement = "\ufffd";
  std::string out;
  out.reserve(std::min(text.size(), kMaxLogLineBytes) + 3);
  bool cut = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::string_view piece;
    std::size_t used = 1;
    if (c < 0x80) {
      piece = (c < 0x20 || c == 0x7f) ? std::string_view(" ") : text.substr(i, 1);
    } else if (const std::size_t length = sequenceLength(text.substr(i))) {
      used = length;
      // A C1 control character, U+0080...U+009F, is a control all the same.
      const bool c1 = c == 0xc2 && static_cast<unsigned char>(text[i + 1]) <= 0x9f;
      piece = c1 ? std::string_view(" ") : text.substr(i, length);
    } else {
      // A byte outside any character: one of 0x80...0x9f is a C1 control
      // where the log is read as 8-bit text (0x9b opens a terminal command
      // there); any other is shown as what it is, no character.
      piece = c <= 0x9f ? std::string_view(" ") : kReplacement;
    }
    if (out.size() + piece.size() > kMaxLogLineBytes) {
      cut = true;
      break;
    }
    out += piece;
    i += used;
  }
  if (cut) out += "\u2026";
  return out;
}

std::string shortenedPath(std::string_view path) {
  if (path.size() <= kLongestShownPath) return std::string(path);
  const auto lead = [&](std::size_t i) { return (static_cast<unsigned char>(path[i]) & 0xc0) != 0x80; };
  // The end names the file; the beginning where it lies.
  std::size_t headEnd = kLongestShownPath * 2 / 5;
  while (headEnd > 0 && !lead(headEnd)) --headEnd;
  std::size_t tailStart = path.size() - kLongestShownPath / 2;
  while (tailStart < path.size() && !lead(tailStart)) ++tailStart;
  return std::string(path.substr(0, headEnd)) + "\u2026" + std::string(path.substr(tailStart));
}

}  // namespace mossbit
