#include "settings_window/pet_preview.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

#include "drawing/creature_painter.h"
#include "drawing/marquee_painter.h"

namespace mossbit {

namespace {
constexpr double kFloor = 16;             // his feet above the preview's bottom edge
constexpr double kSignFontSize = 15;
constexpr double kChaseSteps = 9;  // steps of the sign's bulbs a second
constexpr double kUnixAtReference = 978307200;  // 2001-01-01 00:00 UTC
}  // namespace

double referenceSeconds(double unixSeconds) { return unixSeconds - kUnixAtReference; }

PetView::Look previewLook(double t, PetColor color) {
  PetView::Look look;  // resting values: facing right, happy, classic face, no costume
  look.color = color;
  look.blink = std::fmod(t, 3.7) < 0.12;
  look.eyeOffset = Point(0.6 * std::sin(0.6 * t), 0.25 * std::sin(0.37 * t));
  return look;
}

double previewBodyHeight(PetSize size) {
  switch (size) {
    case PetSize::small: return 32;
    case PetSize::large: return 64;
    case PetSize::medium: break;
  }
  return 44;
}

double nameSignTime(double t) { return std::fmod(t, 1000) + 10; }

QSizeF nameSignFrame(std::string_view shown) {
  const Size sign = MarqueeView::size(shown, kSignFontSize);
  return {std::ceil(sign.width + 36), std::ceil(sign.height + 30)};
}

void paintPetDrawing(QPainter& painter, const QRectF& rect, const PetView::Look& look, double height,
                     double floor) {
  PetView view;
  view.look = look;
  view.bodyHeight = height;
  view.bodyWidth = 0.9 * height;
  view.pad = floor;
  painter.save();
  painter.translate(rect.topLeft());
  paintPetView(painter, view, rect.size());
  painter.restore();
}

ClockedPicture::ClockedPicture(std::function<double()> now, QWidget* parent)
    : QWidget(parent), now_(std::move(now)) {
  timer_.setInterval(1000 / 30);
  timer_.setTimerType(Qt::CoarseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { update(); });
}

void ClockedPicture::showEvent(QShowEvent*) { timer_.start(); }
void ClockedPicture::hideEvent(QHideEvent*) { timer_.stop(); }

PetPreview::PetPreview(std::function<double()> now, QWidget* parent) : ClockedPicture(std::move(now), parent) {
  sign_.fontSize = kSignFontSize;
  sign_.sparkles = false;
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(previewHeight());
  setAccessibleName(QStringLiteral("Preview"));
}

void PetPreview::set(PetColor color, PetSize size, const std::string& name) {
  color_ = color;
  size_ = size;
  name_ = name;
  setFixedHeight(previewHeight());
  update();
}

int PetPreview::previewHeight() const { return name_.empty() ? 104 : 140; }

QSize PetPreview::sizeHint() const { return {300, previewHeight()}; }

const std::string& PetPreview::signText() const {
  // Fitting and framing measure the name: done again only when the name or
  // the width changed, not on every tick.
  if (fittedFor_ != name_ || fittedWidth_ != width()) {
    fittedFor_ = name_;
    fittedWidth_ = width();
    sign_.name = MarqueeView::fitName(name_, kSignFontSize, width());
    signFrame_ = nameSignFrame(sign_.name);
  }
  return sign_.name;
}

QRectF PetPreview::signRect() const {
  if (name_.empty()) return {};
  signText();
  const QSizeF frame = signFrame_;
  return {(width() - frame.width()) / 2, 0, frame.width(), frame.height()};
}

QRectF PetPreview::shadowRect() const {
  const double w = 0.95 * previewBodyHeight(size_);  // 30.4, 41.8, 60.8
  return {width() / 2.0 - w / 2, height() - 13.5 - 5, w, 5};
}

void PetPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = width(), h = height();
  const double t = clockTime();

  // The floor: a faint line that fades out towards both sides.
  QColor ink = palette().color(QPalette::WindowText);
  QLinearGradient floor(0, 0, w, 0);
  ink.setAlphaF(0);
  floor.setColorAt(0, ink);
  ink.setAlphaF(0.18f);
  floor.setColorAt(0.5, ink);
  ink.setAlphaF(0);
  floor.setColorAt(1, ink);
  p.fillRect(QRectF(0, h - kFloor - 1, w, 1), floor);

  // His shadow, softened at the edge.
  const QRectF shadow = shadowRect();
  QRadialGradient soft(0.5, 0.5, 0.5);
  soft.setCoordinateMode(QGradient::ObjectMode);
  soft.setColorAt(0, QColor(0, 0, 0, 56));
  soft.setColorAt(0.7, QColor(0, 0, 0, 56));
  soft.setColorAt(1, QColor(0, 0, 0, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(soft);
  p.drawEllipse(shadow.adjusted(-1.5, -1.5, 1.5, 1.5));

  // He stands at the bottom, his feet on the floor line; the sign, when he
  // has a name, stands above him.
  paintPetDrawing(p, QRectF(0, 0, w, h), previewLook(t, color_), previewBodyHeight(size_), kFloor);
  const QRectF sign = signRect();
  if (sign.isEmpty()) return;
  renderSign(sign.size().toSize(), t);
  p.drawImage(sign.topLeft(), signImage_);
}

void PetPreview::renderSign(const QSize& frame, double t) {
  // The sign at the middle of the chase step it is in: the same drawing for
  // the whole step.
  const double step = std::floor(nameSignTime(t) * kChaseSteps);
  const qreal dpr = devicePixelRatioF();
  if (step == signStep_ && sign_.name == signDrawnFor_ && signImage_.deviceIndependentSize().toSize() == frame &&
      signImage_.devicePixelRatio() == dpr) {
    return;
  }
  signStep_ = step;
  signDrawnFor_ = sign_.name;
  sign_.time = (step + 0.5) / kChaseSteps;
  if (signImage_.deviceIndependentSize().toSize() != frame || signImage_.devicePixelRatio() != dpr) {
    signImage_ = QImage(frame * dpr, QImage::Format_ARGB32_Premultiplied);
    signImage_.setDevicePixelRatio(dpr);
  }
  signImage_.fill(Qt::transparent);
  QPainter q(&signImage_);
  q.setRenderHint(QPainter::Antialiasing);
  paintMarquee(q, sign_, frame.width(), frame.height());
}

}  // namespace mossbit
