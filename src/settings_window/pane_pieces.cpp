/*
 * Builds the reusable controls of the settings panes and paints several of them by hand from the
 * widget's palette. Values go down through `showValue()`, which holds back the control's own
 * signals, and user changes come back up through `moved()` and `picked()`; `TraitRow` joins the
 * two by writing to the model and then reading it back. Layout nests the same way: a `Form` holds
 * `Section`s, and a `Section` holds its rows in a box with an optional footer below. Rows, footers
 * and form widgets are reparented when added, so the Qt parent owns them from then on.
 */
#include "settings_window/pane_pieces.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "platform/defaults.h"
#include "settings/settings.h"
#include "settings_window/settings_model.h"
#include "settings_window/symbols.h"
#include "timers/isolated_text.h"
#include "widgets/outside_text.h"

namespace mossbit {

// ---- his name ----

QString storedFriendName(const Defaults& defaults) {
  // A missing entry and an empty one both come back as an empty string, so callers need only one
  // test.
  return QString::fromStdString(defaults.stringValue("friendName").value_or(""));
}

QString nameOr(const Defaults& defaults, const QString& fallback) {
  const QString stored = storedFriendName(defaults);
  if (stored.isEmpty()) return fallback;
  // The cut is made before the isolation, so whatever `isolatedText` adds is neither counted in
  // the 32 nor cut off.
  constexpr int kLongest = 32;
  // Always joined with the pane's own words, whose order it must not change.
  return QString::fromStdString(isolatedText(shortText(stored, kLongest).toStdString()));
}

// ---- looks ----

QColor secondaryTextColor(const QWidget* widget) {
  QColor c = widget->palette().color(QPalette::WindowText);
  // The alpha is set, not multiplied, so a widget whose text is already secondary keeps 0.55 when
  // this is applied again.
  c.setAlphaF(0.55f);
  return c;
}

QColor accentColor(const QWidget* widget) { return widget->palette().color(QPalette::Highlight); }

namespace {
// Qt reports a point size of -1 for a font sized in pixels, so each kind is scaled in its own
// unit. A font of 16 pixels at 10/13 gives 12.3, rounded to 12; the floor of 1 is there because Qt
// rejects a pixel size of 0.
QFont scaled(const QWidget* widget, double factor, QFont::Weight weight = QFont::Normal) {
  QFont f = widget->font();
  if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * factor);
  else if (f.pixelSize() > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * factor))));
  f.setWeight(weight);
  return f;
}

// Starts from the widget's current palette, so the other roles stay as they are.
void setTextColor(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  w->setPalette(p);
}
}  // namespace

void useSecondaryText(QWidget* widget) { setTextColor(widget, secondaryTextColor(widget)); }

// The factors are sizes over a base of 13: a 13-point widget font gives captions of 10, callouts
// of 12 and third-level titles of 15 points, and other base sizes keep the same proportions.
QFont captionFont(const QWidget* widget) { return scaled(widget, 10.0 / 13.0); }
QFont calloutFont(const QWidget* widget) { return scaled(widget, 12.0 / 13.0); }
QFont headlineFont(const QWidget* widget) { return scaled(widget, 1.0, QFont::DemiBold); }
QFont title3Font(const QWidget* widget) { return scaled(widget, 15.0 / 13.0, QFont::DemiBold); }

// ---- Footnote, EndLabel ----

Footnote::Footnote(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setFont(calloutFont(this));
  setTextColor(this, secondaryTextColor(this));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  setText(text);
}

EndLabel::EndLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setFont(captionFont(this));
  setTextColor(this, secondaryTextColor(this));
  setAlignment(Qt::AlignCenter);
  setFixedWidth(72);
  setText(text);
}

// ---- StatusLabel ----

StatusLabel::StatusLabel(QWidget* parent) : QWidget(parent) {}

void StatusLabel::set(const QString& text, bool good) {
  // Repeated calls from a refresh cost no relayout or repaint. A new label already holds an empty
  // text and `good_` false, so setting just that does nothing.
  if (text == text_ && good == good_) return;
  text_ = text;
  good_ = good;
  setAccessibleName(text);
  // The width hint depends on the text, so the layout must be told as well as the painting.
  updateGeometry();
  update();
}

QColor StatusLabel::color() const { return good_ ? QColor(52, 199, 89) : secondaryTextColor(this); }

// Must agree with `paintEvent`, which starts the text at `h + 4`: with a line height of 16 the
// symbol is 14 wide, the text begins at 20, and the hint is 20 plus the text's width.
QSize StatusLabel::sizeHint() const {
  const QFontMetrics fm(font());
  const int h = fm.height();
  return {h + 4 + fm.horizontalAdvance(text_), h};
}

void StatusLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int h = fontMetrics().height();
  const QRectF symbol(0, (height() - h) / 2.0 + 1, h - 2, h - 2);
  drawSymbol(p, good_ ? Symbol::checkCircle : Symbol::exclamationCircle, symbol, color());
  p.setPen(color());
  p.drawText(QRectF(h + 4, 0, width() - h - 4, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

// ---- IconTile ----

IconTile::IconTile(Symbol symbol, QColor tint, QWidget* parent) : QWidget(parent), symbol_(symbol), tint_(tint) {
  setFixedSize(20, 20);
}

void IconTile::paint(QPainter& p, const QRectF& rect, Symbol symbol, const QColor& tint, double radius,
                     double symbolSize) {
  // Callers may go on using the painter, so the render hint set here is undone by the `restore()`
  // at the end.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The standard gradient of a tint: a little lighter at the top.
  QLinearGradient g(rect.topLeft(), rect.bottomLeft());
  g.setColorAt(0, tint.lighter(118));
  g.setColorAt(1, tint);
  QPainterPath tile;
  tile.addRoundedRect(rect, radius, radius);
  p.fillPath(tile, g);
  const QRectF s(rect.center().x() - symbolSize / 2, rect.center().y() - symbolSize / 2, symbolSize, symbolSize);
  paintSymbol(p, symbol, s, Qt::white);
  p.restore();
}

QPixmap IconTile::pixmap(Symbol symbol, const QColor& tint, int side, qreal pixelRatio) {
  // The size in pixels is rounded up so that a fractional ratio does not clip the tile: 18 points
  // at 1.25 is 22.5, giving 23 pixels.
  QPixmap pm(static_cast<int>(std::ceil(side * pixelRatio)), static_cast<int>(std::ceil(side * pixelRatio)));
  // Set before the painter is opened, so that `paint` can work in points whatever the ratio. The
  // fill is needed because a new pixmap's contents are undefined and the tile leaves its corners
  // unpainted.
  pm.setDevicePixelRatio(pixelRatio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  // Radius and symbol keep their proportion to the side: a tile of 20 gets a radius of 5 and a
  // symbol of 12.4.
  paint(p, QRectF(0, 0, side, side), symbol, tint, side / 4.0, side * 0.62);
  return pm;
}

void IconTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint(p, QRectF(rect()), symbol_, tint_, 5, 13);
}

// ---- SwitchButton ----

SwitchButton::SwitchButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setText(text);
  setAccessibleName(text);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

QSize SwitchButton::sizeHint() const {
  const QFontMetrics fm(font());
  // 36 is the track's width and 16 the room between it and the title. The minimum height of 22
  // leaves a point above and below the 20-point track.
  return {fm.horizontalAdvance(text()) + 16 + 36, std::max(22, fm.height() + 4)};
}

// Restores the earlier blocking state instead of plainly unblocking, so a caller that had already
// blocked the signals keeps them blocked. The repaint does not depend on signals and still
// happens.
void SwitchButton::showValue(bool on) {
  const bool was = blockSignals(true);
  setChecked(on);
  blockSignals(was);
}

void SwitchButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor text = isEnabled() ? palette().color(QPalette::WindowText) : secondaryTextColor(this);
  p.setPen(text);
  // The title may wrap, and stops 8 points short of the 36-point track.
  p.drawText(QRectF(0, 0, width() - 44, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
             this->text());
  const QRectF track(width() - 36, (height() - 20) / 2.0, 36, 20);
  QColor on = accentColor(this);
  QColor off = palette().color(QPalette::Mid);
  if (!isEnabled()) {
    on.setAlphaF(0.4f);
    off.setAlphaF(0.4f);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(isChecked() ? on : off);
  p.drawRoundedRect(track, 10, 10);
  // The 16-point knob keeps 2 points from the track's ends. In a widget 200 wide the track runs
  // from 164 to 200, and the knob from 182 to 198 when on, from 166 to 182 when off.
  const double knobX = isChecked() ? track.right() - 18 : track.left() + 2;
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(knobX, track.top() + 2, 16, 16));
  if (hasFocus()) {
    QPen focus(accentColor(this), 1.5);
    p.setPen(focus);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), 11.5, 11.5);
  }
}

// ---- Segmented ----

Segmented::Segmented(QWidget* parent) : QWidget(parent) {
  layout_ = new QHBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  // `idClicked` comes from clicks, not from `setChecked`, and also when the chosen segment is
  // clicked again, so `picked` can repeat the current value.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { emit picked(id); });
}

// The value serves as the button's id in the group, so it must be unique and must not be -1: Qt
// takes that as a request to choose an id itself, and `value()` returns it when nothing is chosen.
void Segmented::addSegment(const QString& text, int value) {
  auto* b = new QPushButton(text, this);
  b->setCheckable(true);
  b->setAccessibleName(text);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  group_->addButton(b, value);
  layout_->addWidget(b);
}

void Segmented::showValue(int value) {
  const bool was = group_->blockSignals(true);
  if (QAbstractButton* b = group_->button(value)) {
    b->setChecked(true);
  } else if (QAbstractButton* checked = group_->checkedButton()) {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for a
    // moment. A value without a segment thus leaves nothing selected, rather than the previous
    // choice.
    group_->setExclusive(false);
    checked->setChecked(false);
    group_->setExclusive(true);
  }
  group_->blockSignals(was);
}

int Segmented::value() const { return group_->checkedId(); }

QAbstractButton* Segmented::segment(int value) const { return group_->button(value); }

// Matches the exact text and returns the first such segment, or null when there is none.
QAbstractButton* Segmented::segment(const QString& text) const {
  for (QAbstractButton* b : group_->buttons()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

// ---- FractionSlider ----

FractionSlider::FractionSlider(const QString& low, const QString& high, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setRange(0, kSteps);
  slider_->setSingleStep(10);
  slider_->setPageStep(100);
  row->addWidget(new EndLabel(low, this));
  row->addWidget(slider_, 1);
  row->addWidget(new EndLabel(high, this));
  // Written while it moves, not only when it is let go.
  slider_->setTracking(true);
  // Positions are whole thousandths: 730 is sent as 0.73.
  connect(slider_, &QSlider::valueChanged, this,
          [this](int v) { emit moved(static_cast<double>(v) / kSteps); });
}

void FractionSlider::showValue(double value) {
  // Written as a negated comparison so that NaN, which fails every comparison, becomes 0 along
  // with the negative values.
  const double v = !(value >= 0) ? 0 : value > 1 ? 1 : value;
  // Rounds to the nearest step, so `value()` can differ slightly from what was shown: 0.7304 goes
  // to position 730 and reads back as 0.73.
  const int position = static_cast<int>(std::lround(v * kSteps));
  if (slider_->value() == position) return;
  const bool was = slider_->blockSignals(true);
  slider_->setValue(position);
  slider_->blockSignals(was);
}

double FractionSlider::value() const { return static_cast<double>(slider_->value()) / kSteps; }

// ---- TraitRow ----

QString percentText(double value) {
  // The same clamp as in `FractionSlider::showValue`, so the readout and the knob agree on
  // out-of-range values and NaN.
  const double v = !(value >= 0) ? 0 : value > 1 ? 1 : value;
  return QStringLiteral("%1%").arg(static_cast<int>(std::round(v * 100)));
}

// Keeps a reference to the model, which must outlive the row. The constructor shows no value;
// `refresh()` must be called to fill in the slider and the readout.
TraitRow::TraitRow(Trait trait, SettingsModel& model, QWidget* parent) : QWidget(parent), trait_(trait), model_(model) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 2, 0, 2);
  col->setSpacing(6);
  auto* header = new QHBoxLayout;
  auto* title = new QLabel(QString::fromLatin1(traitTitle(trait)), this);
  title->setTextFormat(Qt::PlainText);
  readout_ = new LineLabel(LineLabel::Kind::equalDigits, Qt::AlignRight, this);
  useSecondaryText(readout_);
  header->addWidget(title);
  header->addStretch(1);
  header->addWidget(readout_);
  col->addLayout(header);
  const auto ends = traitEndLabels(trait);
  slider_ = new FractionSlider(QString::fromLatin1(ends[0]), QString::fromLatin1(ends[1]), this);
  slider_->slider()->setAccessibleName(title->text());
  col->addWidget(slider_);
  setToolTip(QString::fromLatin1(traitHelp(trait)));
  connect(slider_, &FractionSlider::moved, this, [this](double v) {
    model_.setTrait(trait_, v);
    // Read back from the model instead of using `v`, so the percentage shows what the model now
    // holds.
    readout_->setText(percentText(model_.trait(trait_)));
  });
}

void TraitRow::refresh() {
  const double v = model_.trait(trait_);
  slider_->showValue(v);
  readout_->setText(percentText(v));
}

// ---- ResetButton ----

const std::vector<Trait>& resetTraits(SettingsPane pane) {
  static const std::vector<Trait> personality = {Trait::curiosity, Trait::bravery,   Trait::laziness,
                                                 Trait::shyness,   Trait::jumpiness, Trait::loyalty};
  static const std::vector<Trait> moves = {Trait::climbing, Trait::balloon, Trait::webs, Trait::skating,
                                           Trait::fishing};
  static const std::vector<Trait> none;
  switch (pane) {
    case SettingsPane::personality: return personality;
    case SettingsPane::moves: return moves;
    default: return none;
  }
}

ResetButton::ResetButton(SettingsPane pane, SettingsModel& model, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  button_ = new QPushButton(QStringLiteral("Reset to Defaults"), this);
  row->addWidget(button_);
  // The model is captured by reference and must outlive the button. The lists are looked up at
  // each click, and the second argument is true just for the moves pane.
  connect(button_, &QPushButton::clicked, this,
          [pane, &model] { model.settings.reset(resetTraits(pane), pane == SettingsPane::moves); });
}

// ---- Section, Form ----

namespace {
// The rounded box of a section's rows.
class SectionBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Base);
    QColor edge = palette().color(QPalette::Mid);
    edge.setAlphaF(0.35f);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    // The half-point inset keeps the one-point outline, which is centred on the path, inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
};

// A thin line between two rows.
class RowDivider : public QWidget {
 public:
  explicit RowDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor c = palette().color(QPalette::Mid);
    c.setAlphaF(0.3f);
    p.fillRect(rect(), c);
  }
};
}  // namespace

Section::Section(const QString& header, QWidget* parent) : QWidget(parent) {
  outer_ = new QVBoxLayout(this);
  outer_->setContentsMargins(0, 0, 0, 0);
  outer_->setSpacing(5);
  header_ = new QLabel(this);
  header_->setTextFormat(Qt::PlainText);
  header_->setFont(headlineFont(this));
  header_->setContentsMargins(8, 0, 0, 0);
  outer_->addWidget(header_);
  setHeader(header);
  box_ = new SectionBox(this);
  rows_ = new QVBoxLayout(box_);
  rows_->setContentsMargins(10, 6, 10, 6);
  rows_->setSpacing(6);
  outer_->addWidget(box_);
}

void Section::setHeader(const QString& text) {
  header_->setText(text);
  // A hidden header takes no room in the layout, so a section without one starts right at its box.
  header_->setVisible(!text.isEmpty());
}

QWidget* Section::addRow(QWidget* widget) {
  // Dividers are items of `rows_` too: three rows make five items, so an index in the layout is
  // not a row number.
  if (rows_->count() > 0) rows_->addWidget(new RowDivider(box_));
  widget->setParent(box_);
  rows_->addWidget(widget);
  return widget;
}

// Returns the whole row, not `value`, so a caller can hide or disable label and control together.
QWidget* Section::addLabeledRow(const QString& label, QWidget* value) {
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  auto* l = new QLabel(label, row);
  l->setTextFormat(Qt::PlainText);
  h->addWidget(l);
  h->addStretch(1);
  value->setParent(row);
  h->addWidget(value);
  // Ties the label to the control, which lets assistive tools name the control by it.
  l->setBuddy(value);
  return addRow(row);
}

Footnote* Section::setFooter(const QString& text) {
  auto* note = new Footnote(text, this);
  note->setContentsMargins(8, 0, 8, 0);
  setFooterWidget(note);
  // Must follow `setFooterWidget`, which clears `footnote_`. With another kind of widget as
  // footer, `footnote()` therefore stays null.
  footnote_ = note;
  return note;
}

void Section::setFooterWidget(QWidget* widget) {
  // Deletion waits for the event loop, so a footer can be replaced from within its own signal
  // handler. Pointers to the old footer must not be kept after this.
  if (footer_) footer_->deleteLater();
  footnote_ = nullptr;
  footer_ = widget;
  widget->setParent(this);
  outer_->addWidget(widget);
}

// Disabling the box disables the widgets inside it; a row that was disabled by itself stays so
// when the box is enabled again.
void Section::setRowsEnabled(bool on) { box_->setEnabled(on); }

namespace {
// What a form scrolls. A wrapped text's minimum height is its height at the
// narrowest width it allows, far taller than at the width it is given; the
// scroll area would take that for the content's height and scroll a pane
// that fits. With no minimum height of its own, the content is measured
// at the width it has.
class FormContent : public QWidget {
 public:
  QSize minimumSizeHint() const override { return {QWidget::minimumSizeHint().width(), 0}; }
};
}  // namespace

Form::Form(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The keyboard goes from the sidebar straight to the pane's controls.
  setFocusPolicy(Qt::NoFocus);
  auto* content = new FormContent;
  content->setBackgroundRole(QPalette::Window);
  layout_ = new QVBoxLayout(content);
  // Close enough to the window's edges that the first-run welcome and the
  // Appearance pane under it fit the window, named or not.
  layout_->setContentsMargins(20, 8, 20, 12);
  layout_->setSpacing(18);
  // The stretch takes up spare height so the sections stay at the top. It has to remain the last
  // item, as `addSection` and `addWidget` count on it.
  layout_->addStretch(1);
  setWidget(content);
}

// `pane` must not have a layout yet, since Qt does not replace an existing one.
Form* formIn(QWidget* pane) {
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* form = new Form(pane);
  layout->addWidget(form);
  return form;
}

Section* Form::addSection(const QString& header) {
  auto* s = new Section(header, widget());
  // Inserts just before the closing stretch: the first section goes to index 0 of one item, the
  // second to index 1 of two.
  layout_->insertWidget(layout_->count() - 1, s);
  return s;
}

void Form::addWidget(QWidget* w) {
  w->setParent(widget());
  layout_->insertWidget(layout_->count() - 1, w);
}

}  // namespace mossbit
