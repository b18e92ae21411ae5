#pragma once
// The system log. Lines are plain text: every control character (newlines
// included) is replaced, because names and labels come from outside.

#include <cstddef>
#include <string>
#include <string_view>

namespace mossbit {

class Log {
 public:
  virtual ~Log() = default;
  // Writes one line to the "pet" category of the program's log.
  virtual void write(std::string_view line) = 0;
};

// The longest line written, in bytes; the rest of a longer one is cut.
inline constexpr std::size_t kMaxLogLineBytes = 4096;

// `text` with every control character replaced by a space (C0, DEL, the C1
// range of UTF-8, and a lone byte 0x80...0x9f, which 8-bit terminals read as
// C1), any other byte that is no UTF-8 replaced by U+FFFD, and cut to
// kMaxLogLineBytes (never inside a UTF-8 sequence) with "…" after; valid
// UTF-8 otherwise passes unchanged.
std::string sanitizeLogText(std::string_view text);

// A path as log lines show it: one longer than kLongestShownPath bytes keeps
// its beginning and its end with "…" between (never inside a UTF-8
// sequence), so that a line naming it still has room for the reason after.
inline constexpr std::size_t kLongestShownPath = 400;
std::string shortenedPath(std::string_view path);

}  // namespace mossbit
