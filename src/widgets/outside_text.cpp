#include "widgets/outside_text.h"

#include <QTextBoundaryFinder>

namespace mossbit {

QString oneLine(const QString& text) {
  QString s = text;
  for (QChar& c : s) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029) c = QLatin1Char(' ');
  }
  return s;
}

qsizetype graphemesEnd(const QString& text, int count) {
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  qsizetype end = 0;
  for (int n = 0; n < count; ++n) {
    const qsizetype next = graphemes.toNextBoundary();
    if (next < 0) return text.size();
    end = next;
  }
  return end;
}

QString shortText(const QString& text, int maxCharacters) {
  const qsizetype maxCodePoints = 8 * static_cast<qsizetype>(maxCharacters);
  // Only the head can be shown: a text longer than this in code units has
  // more code points than are ever shown, so the cut falls inside the head.
  const QString line = oneLine(text.left(2 * maxCodePoints + 4));
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, line);
  qsizetype keep = 0, at = 0, codePoints = 0;
  int characters = 0;
  for (qsizetype next = graphemes.toNextBoundary(); next >= 0; next = graphemes.toNextBoundary()) {
    for (; at < next; ++at)
      if (!line.at(at).isLowSurrogate()) ++codePoints;
    ++characters;
    if (characters > maxCharacters || codePoints > maxCodePoints) return line.left(keep) + QChar(0x2026);
    if (characters < maxCharacters && codePoints < maxCodePoints) keep = next;
  }
  return line;
}

QString plainToolTip(const QString& text) {
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace mossbit
