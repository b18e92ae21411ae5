/*
 * Draws and lays out the small widgets of the Timers window, with every colour and font derived
 * from the palette and font of the widget in use. The shared colour and font helpers come first,
 * and the cards, chips, ring and rows build on them. Chips and rings hold one value each: their
 * setters store it and ask for a repaint only when it changes, and paintEvent draws from what is
 * stored. A running row is filled by setTimer, which turns a timer and the current time into a
 * ring fraction, a label, an end time and the time left.
 */
#include "timers/window/timers_pieces.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "widgets/outside_text.h"

namespace mossbit {

QColor primaryColor(const QWidget& w, double opacity) {
  QColor c = w.palette().color(QPalette::WindowText);
  // Multiplies the palette's own alpha instead of replacing it, so a text colour that is already
  // translucent gets fainter still: 0.8 at opacity 0.5 gives 0.4.
  c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
  return c;
}

QColor secondaryColor(const QWidget& w) { return primaryColor(w, 0.55); }
QColor tertiaryColor(const QWidget& w) { return primaryColor(w, 0.3); }
QColor accentColor(const QWidget& w) { return w.palette().color(QPalette::Highlight); }

QFont textFont(const QFont& base, TextStyle style, QFont::Weight weight) {
  // Relative to a body text of 13: caption 10, callout 12, title 3 15.
  double scale = 1.0;
  switch (style) {
    case TextStyle::caption: scale = 10.0 / 13.0; break;
    case TextStyle::callout: scale = 12.0 / 13.0; break;
    case TextStyle::body: scale = 1.0; break;
    case TextStyle::title3: scale = 15.0 / 13.0; break;
  }
  QFont f = base;
  // A font sized in pixels reports a point size of -1, so it is scaled by its pixel size instead:
  // 16 pixels as title3 is 16 * 15 / 13 = 18.46, rounded to 18. The floor of 1 is there because Qt
  // refuses a pixel size of 0.
  if (base.pointSizeF() > 0) f.setPointSizeF(base.pointSizeF() * scale);
  else f.setPixelSize(std::max(1, static_cast<int>(std::lround(base.pixelSize() * scale))));
  f.setWeight(weight);
  return f;
}

// ---------------------------------------------------------------------------

Card::Card(QWidget* parent) : QFrame(parent) {
  // TimersView casts card->layout() to QVBoxLayout to add its rows, so the layout has to stay of
  // this type.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
}

void Card::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);  // the outline inside the edge
  p.setPen(QPen(primaryColor(*this, 0.08), 1));
  p.setBrush(primaryColor(*this, 0.045));
  p.drawRoundedRect(r, 10, 10);
}

Divider::Divider(int inset, QWidget* parent) : QWidget(parent), inset_(inset) {
  setFixedHeight(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Painting isn't mirrored by Qt, so the inset changes sides by hand. With a width of 300 and an
  // inset of 12 the line covers 12 to 300, or 0 to 288 when reading right to left.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  p.fillRect(rtl ? QRect(0, 0, width() - inset_, 1) : QRect(inset_, 0, width() - inset_, 1),
             primaryColor(*this, 0.1));
}

QWidget* makeRow(const QString& title, QWidget* control, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setMinimumHeight(38);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(12, 0, 12, 0);
  line->setSpacing(12);
  auto* label = new QLabel(title, row);
  label->setTextFormat(Qt::PlainText);
  line->addWidget(label);
  line->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  // Adding the control to the layout also makes it a child of the row, whatever its parent was, so
  // it is destroyed with the row.
  line->addWidget(control);
  control->setAccessibleName(title);
  return row;
}

// ---------------------------------------------------------------------------

ChipButton::ChipButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
  setText(title);
  setCheckable(true);
  // Picking a chip leaves the keyboard in the time field.
  setFocusPolicy(Qt::NoFocus);
  setFont(textFont(font(), TextStyle::callout, QFont::Medium));
  // With the width hint ignored, the chips' equal stretch decides their widths and not their
  // titles: six chips in 300 pixels with five gaps of 6 get 45 each, as long as their minimum
  // widths allow it.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ChipButton::setSelected(bool selected) {
  // Done before the early return, because a click toggles the checked state without touching
  // selected_. Clicking the chip that is already selected unchecks it, and this line checks it
  // again. setChecked doesn't emit clicked, so no new pick follows.
  setChecked(selected);
  if (selected == selected_) return;
  selected_ = selected;
  update();
}

QSize ChipButton::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(text()) + 16, fm.height() + 8};
}

QSize ChipButton::minimumSizeHint() const { return {fontMetrics().horizontalAdvance(text()) + 4, sizeHint().height()}; }

void ChipButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  const double radius = r.height() / 2;
  p.setPen(Qt::NoPen);
  p.setBrush(selected_ ? accentColor(*this) : primaryColor(*this, isDown() ? 0.16 : 0.08));
  p.drawRoundedRect(r, radius, radius);
  p.setPen(selected_ ? QColor(Qt::white) : primaryColor(*this));
  p.drawText(r, Qt::AlignCenter, text());
}

// ---------------------------------------------------------------------------

ProgressRing::ProgressRing(QWidget* parent) : QWidget(parent) { setFixedSize(20, 20); }

void ProgressRing::setFraction(double fraction) {
  if (!(fraction >= 0)) fraction = 0;  // also not-a-number
  fraction = std::min(fraction, 1.0);
  if (fraction == fraction_) return;
  fraction_ = fraction;
  update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half the pen's width of 3, so that the stroke stays within the 20 by 20 widget.
  const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(primaryColor(*this, 0.12), 3));
  p.drawEllipse(r);
  // Without this, the round caps could leave a dot at the top of a ring that hasn't started.
  if (fraction_ <= 0) return;
  QPen arc(accentColor(*this), 3);
  arc.setCapStyle(Qt::RoundCap);
  p.setPen(arc);
  // From the top, clockwise (Qt counts angles anticlockwise in 1/16 degree).
  p.drawArc(r, 90 * 16, -static_cast<int>(std::lround(fraction_ * 360 * 16)));
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------

namespace {

// A filled circle with a cross cut out of it, in the tertiary colour.
QIcon cancelIcon(const QWidget& w) {
  const qreal dpr = w.devicePixelRatioF();
  const int side = 15;
  // Sized in device pixels but drawn in logical ones: at a ratio of 2 the pixmap is 30 by 30, and
  // the coordinates below still run from 0 to 15.
  QPixmap pm(QSize(side, side) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(tertiaryColor(w));
  p.drawEllipse(QRectF(0, 0, side, side));
  // From here on strokes erase to transparent, so the row's background shows through the cross and
  // the pen's black is never seen.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  QPen cross(Qt::black, 1.6);
  cross.setCapStyle(Qt::RoundCap);
  p.setPen(cross);
  const double a = side * 0.33, b = side * 0.67;
  p.drawLine(QPointF(a, a), QPointF(b, b));
  p.drawLine(QPointF(a, b), QPointF(b, a));
  return QIcon(pm);
}

// The bound below is written negated so that not-a-number fails it too. It also keeps the
// conversion to milliseconds within 64 bits, since 1e13 seconds are 1e16 milliseconds.
QString endsText(double fireDate) {
  // A due date read from the file may be any number: only a real instant has a time of day.
  if (!(std::abs(fireDate) < 1e13)) return QStringLiteral("Ends");
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(fireDate * 1000)));
  // The locale's short time of day; some (C, POSIX) give it with seconds.
  QString format = QLocale().timeFormat(QLocale::ShortFormat);
  // Takes the separator along with the seconds: "HH:mm:ss" becomes "HH:mm".
  static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
  format.remove(seconds);
  return QStringLiteral("Ends ") + QLocale().toString(at.time(), format);
}

}  // namespace

double runFraction(const FriendTimer& timer, double now) {
  // Keeps the division below from a zero, negative or not-a-number duration. With 75 of 300
  // seconds left the result is 0.75. If more than the duration is left, say 360 of 300, it is
  // -0.2, which ProgressRing::setFraction raises to 0.
  if (!(timer.duration > 0)) return 1;
  const double left = std::max(0.0, timer.fireDate - now);
  return 1 - left / timer.duration;
}

RunningRow::RunningRow(QWidget* parent) : QWidget(parent) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(12, 9, 12, 9);
  line->setSpacing(12);

  ring = new ProgressRing(this);
  line->addWidget(ring);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  name = new LineLabel(LineLabel::Kind::elided, Qt::AlignLeading, this);
  name->setFont(textFont(font(), TextStyle::body, QFont::Medium));
  ends = new QLabel(this);
  ends->setTextFormat(Qt::PlainText);
  ends->setFont(textFont(font(), TextStyle::caption));
  QPalette faded = ends->palette();
  faded.setColor(QPalette::WindowText, secondaryColor(*this));
  ends->setPalette(faded);
  texts->addWidget(name);
  texts->addWidget(ends);
  // The stretch gives the texts the spare width, which keeps the time left and the cancel button
  // at the trailing edge.
  line->addLayout(texts, 1);

  line->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
  left = new LineLabel(LineLabel::Kind::equalDigits, Qt::AlignTrailing, this);
  left->setFont(textFont(font(), TextStyle::title3));
  line->addWidget(left);

  cancel = new QToolButton(this);
  cancel->setAutoRaise(true);
  cancel->setIcon(cancelIcon(*this));
  cancel->setIconSize(QSize(15, 15));
  cancel->setToolTip(QStringLiteral("Cancel this timer"));
  cancel->setAccessibleName(QStringLiteral("Cancel this timer"));
  cancel->setCursor(Qt::ArrowCursor);
  line->addWidget(cancel);
}

void RunningRow::setTimer(const FriendTimer& timer, double now) {
  id_ = timer.id;
  ring->setFraction(runFraction(timer, now));
  name->setText(timer.label.empty() ? QStringLiteral("Timer")
                                    : shortText(QString::fromStdString(timer.label),
                                                static_cast<int>(FriendTimer::kShownLabelLength)));
  // The end time is formatted again only for a new due date, not at each refresh. The empty check
  // covers the first call, where a due date of 0 would equal the initial endsFor_ and leave the
  // label blank.
  if (timer.fireDate != endsFor_ || ends->text().isEmpty()) {
    endsFor_ = timer.fireDate;
    ends->setText(endsText(timer.fireDate));
  }
  // A timer past its due date shows as zero, not as a negative time.
  left->setText(QString::fromStdString(formatRemaining(std::max(0.0, timer.fireDate - now))));
}

}  // namespace mossbit
