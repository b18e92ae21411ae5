#pragma once
// Where each cursor position of a text lies when it is laid out on one line
// in the application's font: the order its characters are shown in.

#include <QApplication>
#include <QString>
#include <QTextLayout>

#include <vector>

namespace mossbit {

// `direction` is the line's: left to right as a menu item shows it, or
// Qt::LayoutDirectionAuto for the direction of the text's first strong
// character, as a wrapped label takes it.
inline std::vector<qreal> cursorXs(const QString& text, Qt::LayoutDirection direction) {
  QTextLayout layout(text, QApplication::font());
  QTextOption option;
  option.setTextDirection(direction);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(100000);
  layout.endLayout();
  std::vector<qreal> xs;
  for (int i = 0; i <= text.size(); ++i) xs.push_back(line.cursorToX(i));
  return xs;
}

}  // namespace mossbit
