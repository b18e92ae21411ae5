#pragma once
// Outside text (a timer label, his name) joined with the program's own text
// in one line, e.g. "Tea — 4:59", without changing the order the rest of the
// line is shown in.
//
// Right-to-left text, and above all the direction controls a label may hold
// (U+202E turns what follows it backwards), reorder whatever shares their
// line: "\u202ETea — 11:09" reads "90:11 — aeT". isolatedText() closes every
// embedding, override and isolate the text opens (and drops the closers that
// close nothing of its own), so nothing it holds reaches past its end; then,
// when the text has right-to-left characters or direction controls, it is
// wrapped in FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE, so that the
// surrounding text is laid out as if the label were one neutral character.
// Text of left-to-right scripts only comes back unchanged.

#include <string>
#include <string_view>

namespace mossbit {

// `text` (UTF-8; bytes that are no UTF-8 are kept as they are) made safe to
// join with other text, as above.
std::string isolatedText(std::string_view text);

}  // namespace mossbit
