/*
 * Draws the colour swatches and carries picks from the colour dialog into the settings. A click on
 * the custom swatch restores the last custom colour and has the model's ColorPanelBridge open the
 * dialog; from then on a colour change in the dialog goes through petColorFrom() to
 * Settings::setColor. That conversion decides whether a pick counts as a preset, and with it which
 * swatch can be ringed.
 */
#include "settings_window/swatches.h"

#include <QColorDialog>
#include <QConicalGradient>
#include <QPainter>

#include <cmath>

#include "settings/settings.h"
#include "settings_window/pane_pieces.h"
#include "settings_window/settings_model.h"
#include "settings_window/symbols.h"

namespace mossbit {

namespace {

QColor qColor(PetColor c) { return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)); }

// The ring around a chosen swatch, 2 points wide inside its 26-point frame.
void paintRing(QPainter& p, const QRectF& frame, const QColor& color) {
  p.setPen(QPen(color, 2));
  // The 2-point pen straddles the outline, so moving the outline in by 1 keeps the whole stroke
  // inside the frame.
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(frame.adjusted(1, 1, -1, -1));
}

// Centres a 26-point frame in the widget and takes 3 off each side, which leaves a 20-point disc
// with room for the ring around it.
QRectF dot(const QWidget* w) {
  const QRectF frame(0, 0, 26, 26);
  const QPointF c = QRectF(w->rect()).center();
  return frame.translated(c - frame.center()).adjusted(3, 3, -3, -3);
}

}  // namespace

std::optional<PetColor> petColorFrom(const QColor& color) {
  if (!color.isValid()) return std::nullopt;
  const QColor rgb = color.toRgb();
  if (!rgb.isValid()) return std::nullopt;
  const auto& presets = PetColor::presets();
  for (const PetColor& p : presets) {
    const QColor preset = qColor(p);
    // Compared in whole 8-bit steps, because a preset that went through the dialog comes back
    // rounded. A channel of 0.5 is shown as 128 and reads back as about 0.502; compared exactly,
    // it would no longer be the preset. Returning `p` restores the preset's exact values.
    if (preset.red() == rgb.red() && preset.green() == rgb.green() && preset.blue() == rgb.blue()) return p;
  }
  return PetColor{rgb.redF(), rgb.greenF(), rgb.blueF()};
}

// ---- Swatch ----

Swatch::Swatch(PetColor color, QWidget* parent) : QAbstractButton(parent), color_(color) {
  setFixedSize(26, 26);
  setCursor(Qt::PointingHandCursor);
  const auto index = PetColor::presetIndex(color);
  const QString name =
      index ? QString::fromLatin1(PetColor::presetNames()[static_cast<std::size_t>(*index)]) : QStringLiteral("Custom");
  setToolTip(name);
  setAccessibleName(name);
}

void Swatch::setSelected(bool on) {
  if (on == selected_) return;
  selected_ = on;
  update();
}

void Swatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF d = dot(this);
  p.setPen(Qt::NoPen);
  p.setBrush(qColor(color_));
  p.drawEllipse(d);
  QColor edge = palette().color(QPalette::WindowText);
  edge.setAlphaF(0.15f);
  p.setPen(QPen(edge, 1));
  p.setBrush(Qt::NoBrush);
  // Half a point inwards, so that the 1-point edge lies within the disc.
  p.drawEllipse(d.adjusted(0.5, 0.5, -0.5, -0.5));
  // Growing by 3 undoes the inset made in dot() and gives back the 26-point frame.
  if (selected_) paintRing(p, d.adjusted(-3, -3, 3, 3), accentColor(this));
}

// ---- CustomSwatch ----

CustomSwatch::CustomSwatch(SettingsModel& model, QWidget* parent) : QAbstractButton(parent), model_(model) {
  setFixedSize(26, 26);
  setCursor(Qt::PointingHandCursor);
  setToolTip(QStringLiteral("Any color you like"));
  setAccessibleName(QStringLiteral("Any color you like"));
  connect(this, &QAbstractButton::clicked, this, [this] {
    Settings& s = model_.settings;
    // Skipped when the custom colour is already his, which saves a needless write. The dialog
    // below then opens on whatever colour is current after this step.
    if (const auto custom = s.customColor(); custom && *custom != s.color()) s.setColor(*custom);
    model_.colorPanel().show(s.color(), window());
  });
  refresh();
}

void CustomSwatch::refresh() {
  shown_ = model_.settings.customColor();
  // Tested on his current colour, not on the custom one: after a preset is chosen the last custom
  // colour can still be shown, but without the ring.
  selected_ = !PetColor::presetIndex(model_.settings.color()).has_value();
  update();
}

void CustomSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF d = dot(this);
  QConicalGradient rainbow(d.center(), 0);
  const QColor stops[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, QColor(175, 82, 222), Qt::red};
  // Seven stops spread over 0...1 in sixths. The first and last are both red, so the sweep closes
  // without a visible seam.
  for (int i = 0; i < 7; ++i) rainbow.setColorAt(i / 6.0, stops[i]);
  p.setPen(Qt::NoPen);
  p.setBrush(rainbow);
  p.drawEllipse(d);
  if (shown_) {
    p.setBrush(qColor(*shown_));
    p.drawEllipse(d.adjusted(4, 4, -4, -4));
  } else {
    drawSymbol(p, Symbol::plus, QRectF(d.center().x() - 4.5, d.center().y() - 4.5, 9, 9), Qt::white);
  }
  if (selected_) paintRing(p, d.adjusted(-3, -3, 3, 3), accentColor(this));
}

// ---- ColorPanelBridge ----

ColorPanelBridge::ColorPanelBridge(Settings& settings, QObject* parent) : QObject(parent), settings_(settings) {}

ColorPanelBridge::~ColorPanelBridge() {
  // The dialog is a child of the window it was opened over and may have been deleted with it; the
  // QPointer is null in that case, which avoids a second delete.
  if (dialog_) delete dialog_.data();
}

void ColorPanelBridge::show(PetColor color, QWidget* over) {
  // Also true again once the dialog's parent window has taken it down, so a new one is made. While
  // a dialog exists, `over` is not used.
  if (!dialog_) {
    dialog_ = new QColorDialog(over);
    dialog_->setWindowTitle(QStringLiteral("Colors"));
    // Like a colour panel: no opacity, no OK or Cancel, every change counts.
    dialog_->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    dialog_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog_->setModal(false);
  }
  // Not listening while the starting colour is set, so that it is not taken
  // for a pick.
  disconnect(connection_);
  dialog_->setCurrentColor(qColor(color));
  connection_ = connect(dialog_, &QColorDialog::currentColorChanged, this, [this](const QColor& c) { picked(c); });
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

void ColorPanelBridge::picked(const QColor& color) {
  // A colour that can't be converted is dropped and the stored one stays.
  if (const auto c = petColorFrom(color)) settings_.setColor(*c);
}

}  // namespace mossbit
