/*
 * Draws the pet's face as an icon and picks colours that stay readable behind or around it. The
 * tray and offscreen routes both build a look with iconLook and paint it through paintIconView,
 * differing in eye size, plainness and dimming. The image makers set up a transparent canvas and
 * then take one of those routes. The colour helpers work apart from them, on a finished image or a
 * palette.
 */
#include "drawing/icon_painter.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

#include "drawing/creature_painter.h"
#include "drawing/draw_kit.h"

namespace mossbit {

PetView::Look iconLook(PetColor color, double inset, double size, bool plain, bool forTray) {
  PetView::Look look;
  look.color = color;
  // For size 128 and inset 3.2 this gives 30.72 - 1.6 = 29.12.
  look.cornerRadius = 0.24 * size - 0.5 * inset;
  look.outline = inset;
  look.eyeBoost = forTray ? 1.3 : 1.0;
  // Plain counts only in the tray; elsewhere the flag is ignored.
  look.plain = forTray && plain;
  look.feet = false;
  return look;
}

namespace {

void paintIconView(QPainter& p, const QRectF& rect, const PetView::Look& look, double inset, double size) {
  PetView view;
  view.look = look;
  // The body gives up one inset in all and the pad puts half on each side, which centres it: 124.8
  // wide with 1.6 around it for size 128 and inset 3.2.
  view.bodyWidth = size - inset;
  view.bodyHeight = size - inset;
  view.pad = inset / 2;
  kit::Saved saved(p);
  p.translate(rect.topLeft());
  paintPetView(p, view, rect.size());
}

}  // namespace

bool drawIcon(QPainter* painter, bool plain, bool dimmed, const QRectF& rect, PetColor color,
              double inset, double size) {
  if (painter == nullptr || !painter->isActive()) return false;
  const PetView::Look look = iconLook(color, inset, size, plain, true);
  kit::drawInLayer(*painter, dimmed ? 0.4 : 1.0,
                   [&](QPainter& p) { paintIconView(p, rect, look, inset, size); });
  return true;
}

bool drawOffscreen(QPainter& painter, const QRectF& rect, PetColor color, double inset, double size) {
  paintIconView(painter, rect, iconLook(color, inset, size, false, false), inset, size);
  return true;
}

QImage programIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The About icon's proportions, with an outline that stays visible small.
  const double inset = std::max(1.0, 3.2 * size / 128.0);
  // The inset stops shrinking below size 40, where 3.2 * 40 / 128 is exactly 1.
  drawOffscreen(p, QRectF(0, 0, size, size), PetColor::presets()[0], inset, size);
  return image;
}

MenuBarImage menuBarImage(bool dimmed, bool plain, PetColor color, double pixelRatio) {
  const double points = plain ? 16 : 18;
  // A ratio that is NaN, infinite or outside 1 to 8 falls back to 1, which keeps the image's size
  // bounded.
  const double ratio = std::isfinite(pixelRatio) && pixelRatio >= 1 && pixelRatio <= 8 ? pixelRatio : 1;
  // Rounded to whole pixels: 18 points at 1.25 is 22.5 and becomes 23.
  const int pixels = static_cast<int>(std::lround(points * ratio));
  MenuBarImage out;
  out.image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  out.image.setDevicePixelRatio(ratio);
  out.image.fill(Qt::transparent);
  {
    QPainter p(&out.image);
    p.setRenderHint(QPainter::Antialiasing);
    drawIcon(&p, plain, dimmed, QRectF(0, 0, points, points), color, 1, points);
  }
  out.isTemplate = plain;
  out.description = QStringLiteral("Mossbit");
  return out;
}

QImage tinted(const QImage& image, const QColor& color) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter p(&out);
  // SourceIn keeps the image's alpha and replaces its colour. The fill is rebuilt from red, green
  // and blue alone, so a translucent colour still tints at full strength.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(QRectF(QPointF(0, 0), out.deviceIndependentSize()), QColor(color.red(), color.green(), color.blue()));
  return out;
}

QColor themeIconColor(const QPalette& palette) {
  const bool darkTheme = palette.color(QPalette::Window).lightness() < 128;
  const QColor text = palette.color(QPalette::WindowText);
  // The theme's text colour is used when it contrasts, light on dark or dark on light. A window of
  // lightness 40 with text of 30 fails that and gets white.
  if (darkTheme == (text.lightness() >= 128)) return text;
  return darkTheme ? QColor(Qt::white) : QColor(Qt::black);
}

QColor iconColorOver(const QColor& behind, const QPalette& palette) {
  QPalette over = palette;
  over.setColor(QPalette::Window, behind);
  return themeIconColor(over);
}

}  // namespace mossbit
