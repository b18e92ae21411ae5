#pragma once
// The small pieces the panes are built from: grouped forms with sections,
// switches, segmented pickers, sliders with captions at their ends, the
// trait row, grey footnotes, the "Reset to Defaults" button, a good-or-bad
// status line and the sidebar's symbol tile. None keeps a setting of its
// own: a pane's refresh() puts the stored values into them.
//
// Text that comes from outside (his name, other applications' names) is
// always shown as plain text.

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <vector>

#include "settings/pet_values.h"
#include "settings_window/settings_pane.h"
#include "widgets/line_label.h"

class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace mossbit {

class Defaults;
class SettingsModel;

// ---- his name in texts ----

// The name exactly as stored under "friendName"; empty when none is stored.
QString storedFriendName(const Defaults& defaults);
// The stored name when there is one and it is not empty, fit to show
// (control characters become spaces, and a name longer than 32 characters
// as people see them is cut with an ellipsis) and kept from reordering the
// words it is joined with (isolatedText); otherwise `fallback`.
QString nameOr(const Defaults& defaults, const QString& fallback);

// ---- looks ----

QColor secondaryTextColor(const QWidget* widget);
QColor accentColor(const QWidget* widget);
// Gives `widget`'s text the secondary colour.
void useSecondaryText(QWidget* widget);
// The form's fonts, relative to the widget's own: caption, callout,
// headline, third-level title.
QFont captionFont(const QWidget* widget);
QFont calloutFont(const QWidget* widget);
QFont headlineFont(const QWidget* widget);
QFont title3Font(const QWidget* widget);

// ---- pieces ----

// Grey explanatory text under a control; wraps.
class Footnote : public QLabel {
  Q_OBJECT
 public:
  explicit Footnote(const QString& text = {}, QWidget* parent = nullptr);
};

// The caption at one end of a slider: 72 points wide, centred.
class EndLabel : public QLabel {
  Q_OBJECT
 public:
  explicit EndLabel(const QString& text, QWidget* parent = nullptr);
};

// A good-or-bad status: a filled check in green, or an exclamation mark in
// the secondary colour, before the text.
class StatusLabel : public QWidget {
  Q_OBJECT
 public:
  explicit StatusLabel(QWidget* parent = nullptr);
  void set(const QString& text, bool good);
  QString text() const { return text_; }
  bool good() const { return good_; }
  QColor color() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  bool good_ = false;
};

// A symbol in white on a small rounded tile of a tint's gradient.
class IconTile : public QWidget {
  Q_OBJECT
 public:
  IconTile(Symbol symbol, QColor tint, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {20, 20}; }
  // The tile as a picture of `side` points.
  static QPixmap pixmap(Symbol symbol, const QColor& tint, int side = 20, qreal pixelRatio = 2);
  static void paint(QPainter& painter, const QRectF& rect, Symbol symbol, const QColor& tint, double radius,
                    double symbolSize);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  Symbol symbol_;
  QColor tint_;
};

// A switch with its title on the left, the switch on the right.
class SwitchButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit SwitchButton(const QString& text, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  // Sets the switch without telling anyone (a pane's refresh).
  void showValue(bool on);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// A row of segments of which one is chosen, each standing for a number.
class Segmented : public QWidget {
  Q_OBJECT
 public:
  explicit Segmented(QWidget* parent = nullptr);
  void addSegment(const QString& text, int value);
  // Selects the segment of `value` without sending picked().
  void showValue(int value);
  int value() const;
  QAbstractButton* segment(int value) const;
  QAbstractButton* segment(const QString& text) const;

 signals:
  // The user chose a segment.
  void picked(int value);

 private:
  QHBoxLayout* layout_;
  QButtonGroup* group_;
};

// A continuous slider over 0...1 with captions at its two ends.
class FractionSlider : public QWidget {
  Q_OBJECT
 public:
  FractionSlider(const QString& low, const QString& high, QWidget* parent = nullptr);
  // Moves the knob without sending moved().
  void showValue(double value);
  double value() const;
  QSlider* slider() const { return slider_; }
  // What a knob position stands for, and back.
  static constexpr int kSteps = 1000;

 signals:
  // The user moved the knob.
  void moved(double value);

 private:
  QSlider* slider_;
};

// The readout of a trait: the value as a whole percentage, halves rounded
// away from zero, after clamping to 0...1 ("55%").
QString percentText(double value);

// A titled slider over one trait with its percentage; its tooltip is the
// trait's help.
class TraitRow : public QWidget {
  Q_OBJECT
 public:
  TraitRow(Trait trait, SettingsModel& model, QWidget* parent = nullptr);
  void refresh();
  Trait trait() const { return trait_; }
  // The percentage, with digits of equal width.
  LineLabel* readout() const { return readout_; }
  FractionSlider* slider() const { return slider_; }

 private:
  Trait trait_;
  SettingsModel& model_;
  LineLabel* readout_;
  FractionSlider* slider_;
};

// The traits a pane's "Reset to Defaults" resets, and whether it also
// resets speed and jump power.
const std::vector<Trait>& resetTraits(SettingsPane pane);

// "Reset to Defaults" at the trailing edge.
class ResetButton : public QWidget {
  Q_OBJECT
 public:
  ResetButton(SettingsPane pane, SettingsModel& model, QWidget* parent = nullptr);
  QPushButton* button() const { return button_; }

 private:
  QPushButton* button_;
};

// One section of a grouped form: an optional header, rows in a rounded box,
// and an optional footer.
class Section : public QWidget {
  Q_OBJECT
 public:
  explicit Section(const QString& header = {}, QWidget* parent = nullptr);
  // Adds a row holding `widget` (stretched across).
  QWidget* addRow(QWidget* widget);
  // Adds a row with `label` at the left and `value` at the right.
  QWidget* addLabeledRow(const QString& label, QWidget* value);
  // A footnote under the box; replaces an earlier footer.
  Footnote* setFooter(const QString& text);
  void setFooterWidget(QWidget* widget);
  void setHeader(const QString& text);
  QLabel* header() const { return header_; }
  Footnote* footnote() const { return footnote_; }
  // Greys out and disables the rows (the header and footer stay).
  void setRowsEnabled(bool on);

 private:
  QLabel* header_;
  QWidget* box_;
  QVBoxLayout* rows_;
  QVBoxLayout* outer_;
  QWidget* footer_ = nullptr;
  Footnote* footnote_ = nullptr;
};

// A grouped form: sections one under another, scrolling when taller than
// the pane.
class Form : public QScrollArea {
  Q_OBJECT
 public:
  explicit Form(QWidget* parent = nullptr);
  Section* addSection(const QString& header = {});
  // A widget between sections, outside any box.
  void addWidget(QWidget* widget);

 private:
  QVBoxLayout* layout_;
};

// A form filling `pane`.
Form* formIn(QWidget* pane);

// A pane of the Settings window: reads every value it shows in refresh().
class Pane : public QWidget {
  Q_OBJECT
 public:
  explicit Pane(SettingsModel& model, QWidget* parent = nullptr) : QWidget(parent), model(model) {}
  virtual void refresh() = 0;
  SettingsModel& model;
};

}  // namespace mossbit
