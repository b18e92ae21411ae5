#pragma once
// The small pieces the Timers window is built from: the rounded card that
// groups rows, a divider, a titled row, the quick-time chip, the progress
// ring, and the row of one running timer.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QString>
#include <QWidget>

#include "timers/timer_store.h"
#include "widgets/line_label.h"

class QLabel;
class QToolButton;

namespace mossbit {

// The window's colours, from the palette: `primary` is the text colour,
// the others are it (or the accent) faded as the system's secondary and
// tertiary labels are.
QColor primaryColor(const QWidget& w, double opacity = 1.0);
QColor secondaryColor(const QWidget& w);
QColor tertiaryColor(const QWidget& w);
QColor accentColor(const QWidget& w);

// The window's type sizes, scaled from the application's font so that they
// follow the desktop's text size: body is the application's own size.
enum class TextStyle { caption, callout, body, title3 };
QFont textFont(const QFont& base, TextStyle style, QFont::Weight weight = QFont::Normal);

// A rounded, faintly filled and outlined box around a column of rows.
class Card : public QFrame {
 public:
  explicit Card(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A hairline between rows, starting `inset` from the leading edge.
class Divider : public QWidget {
 public:
  explicit Divider(int inset, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int inset_;
};

// One line of a card: `title` on the left, `control` on the right.
QWidget* makeRow(const QString& title, QWidget* control, QWidget* parent = nullptr);

// A quick-time chip: a capsule with its title, filled with the accent colour
// while selected (the length it stands for is the committed one). Checked
// follows selected, for the accessibility tools.
class ChipButton : public QAbstractButton {
 public:
  ChipButton(const QString& title, QWidget* parent = nullptr);
  void setSelected(bool selected);
  bool selected() const { return selected_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool selected_ = false;
};

// A small ring that fills clockwise from the top as a timer runs.
class ProgressRing : public QWidget {
 public:
  explicit ProgressRing(QWidget* parent = nullptr);
  void setFraction(double fraction);  // clamped to 0...1
  double fraction() const { return fraction_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double fraction_ = 0;
};

// One running timer: its ring, its label, when it ends, the time left and a
// button that cancels it.
class RunningRow : public QWidget {
 public:
  explicit RunningRow(QWidget* parent = nullptr);
  // Shows `timer` as of the wall-clock time `now`.
  void setTimer(const FriendTimer& timer, double now);
  const Uuid& id() const { return id_; }

  ProgressRing* ring;
  LineLabel* name;
  QLabel* ends;
  LineLabel* left;
  QToolButton* cancel;

 private:
  Uuid id_;
  double endsFor_ = 0;  // the due date `ends` shows
};

// The fraction of `timer` run by `now`: 1 for a timer of no length, else
// 1 - (time left) / duration, the time left being at least 0.
double runFraction(const FriendTimer& timer, double now);

}  // namespace mossbit
