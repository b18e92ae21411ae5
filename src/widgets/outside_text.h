#pragma once
// Text that comes from outside the program (his name as stored, other
// applications' names and ids, timer labels) as the windows show it: on one
// line, cut only where a reader sees a character end, and never read as
// markup.

#include <QString>

namespace mossbit {

// `text` with control characters and line or paragraph separators turned
// into spaces.
QString oneLine(const QString& text);

// Where the first `count` characters as people see them (grapheme clusters)
// of `text` end, in code units; the whole length when it has fewer.
qsizetype graphemesEnd(const QString& text, int count);

// `text` on one line; when it is longer than `maxCharacters` characters as
// people see them, or than 8 x `maxCharacters` code points (a character can
// carry any number of combining marks), it is cut after the last whole
// character that leaves room for an ellipsis, and the ellipsis added.
QString shortText(const QString& text, int maxCharacters);

// A tool tip that shows `text` exactly as it is. A tool tip reads text that
// looks like markup as rich text, so the text is escaped and given as rich
// text that keeps its spaces.
QString plainToolTip(const QString& text);

}  // namespace mossbit
