/*
 * Draws him asleep under a moon while three letters drift up and fade. The whole picture follows
 * from the clock time and the colour: paintEvent() reads the clock once and hands that time to
 * driftingZ() and focusArtLook(), so letters and pet always show the same moment.
 */
#include "settings_window/focus_art.h"

#include <QPainter>

#include <cmath>

#include "settings_window/pane_pieces.h"
#include "settings_window/symbols.h"

namespace mossbit {

PetView::Look focusArtLook(double t, PetColor color) {
  PetView::Look look;
  look.facing = 1;
  look.mood = PetView::Mood::sleepy;
  look.napping = true;
  look.napPhase = t;
  look.color = color;
  return look;
}

// Each letter repeats every 3.2 units of time, a third of a cycle apart. At t = 1.6 letter 0 is
// halfway: size 14.5, opacity 0.5, 80 up. The jump back to the start goes unseen because opacity
// has reached 0 by then.
DriftingZ driftingZ(double t, int i) {
  const double x = t / 3.2 + i / 3.0;
  const double p = x - std::floor(x);
  return {p, 7 * p + 11, 1 - p, 26 * p + 22 + 4 * std::sin(2 * t + i), 44 * p + 58};
}

FocusArt::FocusArt(std::function<double()> now, QWidget* parent) : ClockedPicture(std::move(now), parent) {
  setFixedHeight(120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FocusArt::setColor(PetColor color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void FocusArt::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double t = clockTime();
  const double cx = width() / 2.0, by = height();

  // The moon, with its stars.
  QColor moon(255, 204, 0);
  moon.setAlphaF(0.85f);
  const QRectF sky(cx + 70 - 13, by - 78 - 26, 26, 26);
  drawSymbol(p, Symbol::moon, sky.adjusted(0, 4, -6, 0), moon);
  drawSymbol(p, Symbol::sparkles, QRectF(sky.right() - 11, sky.top(), 11, 11), secondaryTextColor(this));

  // The letters.
  for (int i = 0; i < 3; ++i) {
    const DriftingZ z = driftingZ(t, i);
    QFont f = font();
    f.setPixelSize(static_cast<int>(std::lround(z.fontSize)));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    QColor c = secondaryTextColor(this);
    // Multiplied, so that any transparency of the theme's own text colour is kept.
    c.setAlphaF(static_cast<float>(c.alphaF() * z.opacity));
    p.setPen(c);
    const QFontMetricsF fm(f);
    const QString letter = QStringLiteral("z");
    const double w = fm.horizontalAdvance(letter);
    p.drawText(QPointF(cx + z.right - w / 2, by - z.up - fm.descent()), letter);
  }

  paintPetDrawing(p, QRectF(rect()), focusArtLook(t, color_), 64, 16);
}

}  // namespace mossbit
