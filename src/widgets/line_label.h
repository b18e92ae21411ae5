#pragma once
// Plain text on one line, for names and readouts.
//
// Elided, it takes what width its row leaves it and ends in an ellipsis
// where the text does not fit; otherwise it asks for the text's width.
// With equal digits every digit stands in a cell as wide as the font's
// widest digit (what a font's tabular figures do; the toolkit offers no
// font features here), so a readout that counts keeps its place and width.
// A new text of the same width is only repainted, not laid out again, so a
// time counting down costs one small repaint a second.

#include <QFontMetricsF>
#include <QString>
#include <QWidget>

namespace mossbit {

// The digits of a font set in cells of one width.
class EqualDigits {
 public:
  explicit EqualDigits(const QFontMetricsF& metrics);
  // The width of `text` with its digits in cells.
  qreal width(const QString& text) const;
  // Draws `text` on one line from `left`, its baseline at `baseline`.
  void draw(QPainter& painter, qreal left, qreal baseline, const QString& text) const;

 private:
  template <class Put>
  qreal walk(const QString& text, Put&& put) const;
  QFontMetricsF metrics_;
  qreal cell_ = 0;  // the widest digit's advance
};

class LineLabel : public QWidget {
 public:
  enum class Kind { elided, equalDigits };
  LineLabel(Kind kind, Qt::Alignment alignment, QWidget* parent = nullptr);
  void setText(const QString& text);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void changeEvent(QEvent* event) override;

 private:
  int measure() const;

  Kind kind_;
  Qt::Alignment alignment_;
  QString text_;
  int textWidth_ = 0;
};

}  // namespace mossbit
