#pragma once
// The system log. Lines are plain text: every control character (newlines
// included) is replaced, because names and labels come from outside.

#include <string>
#include <string_view>

namespace mossbit {

class Log {
 public:
  virtual ~Log() = default;
  // Writes one line to the "pet" category of the program's log.
  virtual void write(std::string_view line) = 0;
};

// `text` with every control character (C0, DEL and the C1 range of UTF-8)
// replaced by a space; valid UTF-8 otherwise passes unchanged.
std::string sanitizeLogText(std::string_view text);

}  // namespace mossbit
