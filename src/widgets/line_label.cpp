/*
 * Paints one line of text, either cut with an ellipsis or with its digits in equal cells.
 * Measuring and drawing the digits share one walk over the text, so the width asked for matches
 * what is painted. That width is kept from the last change of text or font, and the size hints
 * answer from it.
 */
#include "widgets/line_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace mossbit {

EqualDigits::EqualDigits(const QFontMetricsF& metrics) : metrics_(metrics) {
  for (char d = '0'; d <= '9'; ++d) cell_ = std::max(cell_, metrics.horizontalAdvance(QLatin1Char(d)));
}

// Runs of other characters as they are; each digit centred in its cell.
// `put` gets each run or digit and where it starts; answers the width.
template <class Put>
qreal EqualDigits::walk(const QString& text, Put&& put) const {
  qreal x = 0;
  qsizetype from = 0;
  // Goes one step past the end, so text after the last digit is put too. With cells 10 wide and a
  // colon 4 wide, "1:23" has its cells at 0, 14 and 24 and measures 34.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !text.at(i).isDigit()) continue;
    const QString run = text.mid(from, i - from);
    if (!run.isEmpty()) {
      put(run, x);
      x += metrics_.horizontalAdvance(run);
    }
    if (i < text.size()) {
      const QString digit(text.at(i));
      put(digit, x + (cell_ - metrics_.horizontalAdvance(digit)) / 2);
      x += cell_;
    }
    from = i + 1;
  }
  return x;
}

qreal EqualDigits::width(const QString& text) const {
  return walk(text, [](const QString&, qreal) {});
}

void EqualDigits::draw(QPainter& painter, qreal left, qreal baseline, const QString& text) const {
  walk(text, [&](const QString& piece, qreal x) { painter.drawText(QPointF(left + x, baseline), piece); });
}

LineLabel::LineLabel(Kind kind, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), kind_(kind), alignment_(alignment) {
  setSizePolicy(kind == Kind::elided ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int LineLabel::measure() const {
  if (kind_ == Kind::elided) return fontMetrics().horizontalAdvance(text_);
  // Rounded up: a width of 41.2 cut to 41 would be too narrow for the text.
  return static_cast<int>(std::ceil(EqualDigits(QFontMetricsF(font())).width(text_)));
}

void LineLabel::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setAccessibleName(text);
  const int width = measure();
  if (width != textWidth_) {
    textWidth_ = width;
    updateGeometry();
  }
  update();
}

void LineLabel::changeEvent(QEvent* event) {
  // A new font changes the width of the same text, for which setText returns early.
  if (event->type() == QEvent::FontChange) {
    textWidth_ = measure();
    updateGeometry();
  }
  QWidget::changeEvent(event);
}

QSize LineLabel::sizeHint() const { return {textWidth_, fontMetrics().height()}; }
QSize LineLabel::minimumSizeHint() const {
  // Zero lets a row squeeze an elided label below its text's width.
  return {kind_ == Kind::elided ? 0 : textWidth_, fontMetrics().height()};
}

void LineLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  if (kind_ == Kind::elided) {
    const QString shown = fontMetrics().elidedText(text_, Qt::ElideRight, width());
    p.drawText(rect(), alignment_ | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    return;
  }
  const QFontMetricsF metrics(font());
  const EqualDigits digits(metrics);
  const qreal w = digits.width(text_);
  // In a right-to-left layout left and right swap here.
  const Qt::Alignment h = QStyle::visualAlignment(layoutDirection(), alignment_) & Qt::AlignHorizontal_Mask;
  const qreal left = h & Qt::AlignRight ? width() - w : h & Qt::AlignHCenter ? (width() - w) / 2 : 0;
  // Centres the line: 20 high, with a font 16 high and an ascent of 12, the baseline is at 14.
  const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
  digits.draw(p, left, baseline, text_);
}

}  // namespace mossbit
