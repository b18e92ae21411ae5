#include "platform/log.h"

namespace mossbit {

std::string sanitizeLogText(std::string_view text) {
  bool cut = false;
  if (text.size() > kMaxLogLineBytes) {
    std::size_t end = kMaxLogLineBytes;
    // Back over continuation bytes, so that no sequence is split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    text = text.substr(0, end);
    cut = true;
  }
  std::string out;
  out.reserve(text.size() + 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      out.push_back(' ');
    } else if (c == 0xc2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      out.push_back(' ');  // a C1 control character, U+0080...U+009F
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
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
