// Outside text made safe to join with the program's own text: what it opens
// is closed, stray closers go, and right-to-left text or direction controls
// are isolated.

#include <gtest/gtest.h>

#include "timers/isolated_text.h"

namespace mossbit {
namespace {

TEST(IsolatedText, ClosesWhatTheTextOpensAndIsolatesWhatCouldReorderItsLine) {
  const struct {
    const char* text;
    const char* isolated;
  } cases[] = {
      {"Tea", "Tea"},
      {"", ""},
      {"T\u00e9 1:30 \u00bfok?", "T\u00e9 1:30 \u00bfok?"},  // left to right only: unchanged
      {"\u05EA\u05D4", "\u2068\u05EA\u05D4\u2069"},         // Hebrew
      {"\u0634\u0627\u064A", "\u2068\u0634\u0627\u064A\u2069"},  // Arabic
      {"Tea\u200F", "\u2068Tea\u200F\u2069"},                // a right-to-left mark
      {"\u202ETea", "\u2068\u202ETea\u202C\u2069"},          // an override left open is closed
      {"\u202ETea\u202C!", "\u2068\u202ETea\u202C!\u2069"},
      {"\u202A\u202Bx", "\u2068\u202A\u202Bx\u202C\u202C\u2069"},
      {"\u2067x", "\u2068\u2067x\u2069\u2069"},              // an isolate left open
      {"\u2067\u202Ex\u2069y", "\u2068\u2067\u202Ex\u202C\u2069y\u2069"},  // closed with what it holds
      // Closers of nothing of its own would close ours, or something outside.
      {"\u2069\u202CTea", "Tea"},
      {"\u2069\u202ETea", "\u2068\u202ETea\u202C\u2069"},
      {"\u2066a\u202Cb\u2069", "\u2068\u2066ab\u2069\u2069"},  // a PDF never reaches out of an isolate
      {"\U00010900", "\u2068\U00010900\u2069"},               // Phoenician, above the BMP
      {"a\xff\xe2\x80", "a\xff\xe2\x80"},                     // bytes that are no UTF-8 stay
      {"\xe2\x80\xae\xff", "\u2068\u202E\xff\u202C\u2069"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isolatedText(c.text), c.isolated);
  }
}

}  // namespace
}  // namespace mossbit
