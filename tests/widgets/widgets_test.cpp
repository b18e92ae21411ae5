// Outside text as the windows show it (one line, cut between characters as
// people see them, tool tips that never read it as markup) and readouts
// whose digits keep one width.

#include <QApplication>
#include <QFontDatabase>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "widgets/line_label.h"
#include "widgets/outside_text.h"

namespace mossbit {
namespace {

void ensureApplication() {
  static int argc = 1;
  static char arg0[] = "test_widgets";
  static char* argv[] = {arg0, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

const QString kEllipsis(QChar(0x2026));

TEST(ShortText, CutsBetweenCharactersAsPeopleSeeThem) {
  const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // 5 code points
  const QString flag = QString::fromUtf8("\U0001F1EB\U0001F1F7");                         // 2 code points
  const QString eAcute = QString::fromUtf8("e\u0301");                                    // e + combining acute
  const QString zalgo = QStringLiteral("a") + QString(400, QChar(0x0301));                // one character
  const struct {
    QString text;
    QString shown;
  } cases[] = {
      {QStringLiteral("Pip"), QStringLiteral("Pip")},
      {QString(32, 'a'), QString(32, 'a')},
      {QString(33, 'a'), QString(31, 'a') + kEllipsis},
      {family.repeated(32), family.repeated(32)},
      {family.repeated(40), family.repeated(31) + kEllipsis},
      {flag.repeated(33), flag.repeated(31) + kEllipsis},
      {eAcute.repeated(33), eAcute.repeated(31) + kEllipsis},
      // A character of endless combining marks is cut by its code points.
      {QStringLiteral("Pip") + zalgo, QStringLiteral("Pip") + kEllipsis},
      {QStringLiteral("a\nb\tc\u2028d\u0085e"), QStringLiteral("a b c d e")},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(shortText(c.text, 32), c.shown) << c.text.left(40).toStdString();
  // However long the text, only its head is read.
  EXPECT_EQ(shortText(QString(1 << 22, 'x'), 32), QString(31, 'x') + kEllipsis);
  EXPECT_EQ(graphemesEnd(eAcute.repeated(3), 2), 4);
  EXPECT_EQ(graphemesEnd(eAcute, 5), 2);
}

TEST(PlainToolTip, ShowsMarkupAndSpacesAsTyped) {
  for (const QString& text : {QStringLiteral("Let <img src=\"x.png\"> back"), QStringLiteral("Tea &amp; <b>cake</b>"),
                             QStringLiteral("Mr  Pip"), QStringLiteral("plain")}) {
    const QString tip = plainToolTip(text);
    ASSERT_TRUE(Qt::mightBeRichText(tip));
    QTextDocument doc;
    doc.setHtml(tip);
    EXPECT_EQ(doc.toPlainText(), text);
    EXPECT_FALSE(doc.toHtml().contains(QStringLiteral("<img")));
  }
}

TEST(EqualDigits, ReadoutsKeepTheirWidthAsTheDigitsChange) {
  ensureApplication();
  // Every family here, in the weights the windows use: where a font's own
  // digits differ in width, the cells make them equal.
  for (const QString& family : QFontDatabase::families()) {
    for (const QFont::Weight weight : {QFont::Light, QFont::Normal}) {
      QFont font(family);
      font.setPixelSize(54);
      font.setWeight(weight);
      const EqualDigits digits{QFontMetricsF(font)};
      const qreal width = digits.width(QStringLiteral("CPU 00%"));
      for (const char* text : {"CPU 11%", "CPU 47%", "CPU 88%"})
        EXPECT_DOUBLE_EQ(digits.width(QString::fromLatin1(text)), width) << family.toStdString() << " " << text;
    }
  }

  LineLabel label(LineLabel::Kind::equalDigits, Qt::AlignRight);
  label.setText(QStringLiteral("1:11"));
  const QSize size = label.sizeHint();
  label.setText(QStringLiteral("8:08"));
  EXPECT_EQ(label.sizeHint(), size);
  EXPECT_EQ(label.text(), "8:08");
}

TEST(LineLabel, AnElidedLabelAsksForNoWidth) {
  ensureApplication();
  LineLabel label(LineLabel::Kind::elided, Qt::AlignLeading);
  label.setText(QString(300, 'W'));
  EXPECT_EQ(label.minimumSizeHint().width(), 0);
  EXPECT_GT(label.sizeHint().width(), 1000);
  EXPECT_EQ(label.accessibleName(), QString(300, 'W'));
}

}  // namespace
}  // namespace mossbit
