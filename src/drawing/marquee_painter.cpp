/*
 * Paints the sign as a function of the view's values, its time above all, so no animation state is
 * kept between frames. paintMarquee checks the view, puts the origin at the middle of the sign's
 * bottom edge and applies the pop-in scale. drawSign then paints from back to front: plate, bulbs,
 * lettering, stars. marqueeNameWidth measures with the same font that drawSign letters with, so
 * both must keep using signFont.
 */
#include "drawing/marquee_painter.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "drawing/draw_kit.h"
#include "drawing/look/marquee_view.h"

namespace mossbit {

namespace {

using kit::Path;

// The brightness of the lettering as it flickers on, every 0.075 s from 0.25 s.
constexpr double kFlicker[] = {0.25, 1.0, 0.1, 1.0, 0.5, 1.0};
constexpr double kLetteringFrom = 0.25;
constexpr double kFlickerStep = 0.075;
// 0.25 + 6 x 0.075: the six entries of kFlicker run out exactly here, so a change to the table or
// the step must move this too.
constexpr double kFlickerUntil = 0.7;

struct Twinkle {
  double x;      // fraction of (w + 1.2 f) from the sign's middle
  double y;      // fraction of h from the sign's bottom
  double phase;  // radians
};
constexpr Twinkle kTwinkles[] = {
    {-0.62, 0.85, 0}, {0.58, 1.05, 1.3}, {-0.5, -0.15, 2.4}, {0.66, 0.1, 3.3}, {0.05, 1.25, 4.1},
};

QFont signFont(QPainter& p, double fontSize) { return kit::systemFont(p, fontSize, QFont::ExtraBold, true); }

// The pop-in: from nothing at 0 to a little over full size, settling at 0.45 s.
double popScale(double t) {
  // The cubic gives 0 at t = 0, peaks at about 1.018 near 0.33 s and meets 1 at 0.45 s.
  const double e = t / 0.45;
  if (!(e < 1)) return 1;
  const double d = e - 1;
  return 1 + 1.7 * d * d * d + 0.7 * d * d;
}

void drawSign(QPainter& p, const MarqueeView& v, double w, double h) {
  const double f = v.fontSize, t = v.time;
  Path sign;
  sign.addRoundedRect(-w / 2, 0, w, h, 0.3 * h);
  kit::fillLinearGradient(p, sign, QPointF(0, h), kit::rgb(0.42, 0.08, 0.24), QPointF(0, 0), kit::rgb(0.2, 0.03, 0.14));
  kit::stroke(p, sign, kit::rgb(0.95, 0.74, 0.3), std::max(0.12 * f, 1.5));

  // The bulbs: the lit ones step along the ring nine times a second.
  const double inset = 0.28 * f;
  const Rect ring(-w / 2 + inset, inset, w - 2 * inset, h - 2 * inset);
  // At t = 0.25 the phase is 2, which lights bulbs 2, 5, 8 and so on.
  const int phase = static_cast<int>(std::floor(9 * t)) % 3;
  const auto bulbs = MarqueeView::bulbPositions(ring, 0.62 * f);
  for (std::size_t i = 0; i < bulbs.size(); ++i) {
    Path bulb;
    bulb.addCircle(bulbs[i].x, bulbs[i].y, 0.1 * f);
    const bool lit = ((static_cast<int>(i) - phase) % 3 + 3) % 3 == 0;
    if (lit) {
      kit::glowAroundDisc(p, bulbs[i].x, bulbs[i].y, 0.1 * f, kit::rgb(1, 0.82, 0.35), 0.5 * f);
      kit::fill(p, bulb, kit::rgb(1, 0.97, 0.82));
    } else {
      kit::fill(p, bulb, kit::rgb(0.6, 0.44, 0.22));
    }
  }

  // The lettering flickers on like neon.
  if (t >= kLetteringFrom) {
    // At t = 0.42 the index is 2 and the brightness 0.1. The min holds the index at the last entry
    // should the division round up just below 0.7 s.
    const double a =
        t < kFlickerUntil ? kFlicker[std::min(static_cast<int>((t - kLetteringFrom) / kFlickerStep), 5)] : 1.0;
    const QFont font = signFont(p, f);
    const QString text = QString::fromStdString(v.name);
    const QSizeF box = kit::measureText(p, font, text);
    const QPointF at(-box.width() / 2, (h - box.height()) / 2);
    const Path letters = kit::textPath(p, font, text, at, box);
    kit::glow(p, letters, kit::rgb(1, 0.72, 0.28, a), 0.45 * f);
    kit::fill(p, letters, kit::rgb(1, 0.96, 0.84, a));
  }

  // The stars.
  if (!v.sparkles) return;
  const double W = w + 1.2 * f, S = 0.32 * f;
  for (const Twinkle& tw : kTwinkles) {
    // Each star swells and shrinks with its sine, about 1.5 s a cycle, and is left out for the
    // half where the sine is negative.
    const double q = std::sin(4.2 * t + tw.phase);
    if (!(q > 0.05 && t > 0.3)) continue;
    // The inner corners lie on the diagonals at 0.22 of the star's reach, which makes four thin
    // points: a reach of 10 puts them 2.2 out each way.
    const double R = q * S, r = 0.22 * R, cx = tw.x * W, cy = tw.y * h;
    Path star;
    star.moveTo(cx, cy + R)
        .lineTo(cx + r, cy + r)
        .lineTo(cx + R, cy)
        .lineTo(cx + r, cy - r)
        .lineTo(cx, cy - R)
        .lineTo(cx - r, cy - r)
        .lineTo(cx - R, cy)
        .lineTo(cx - r, cy + r)
        .close();
    kit::fill(p, star, kit::rgb(1, 0.93, 0.6));
  }
}

}  // namespace

double marqueeNameWidth(std::string_view name, double fontSize) {
  if (name.empty()) return 0;
  // One pixel is enough: the painter serves only to measure text, and nothing is drawn on it.
  static QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&device);
  return kit::measureText(p, signFont(p, fontSize), QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())))
      .width();
}

void paintMarquee(QPainter& painter, const MarqueeView& v, double width, double height) {
  // The negated comparisons also turn away a NaN, which a plain "less than" test would let
  // through.
  if (!painter.isActive() || v.name.empty() || !(v.opacity > 0.01) || !std::isfinite(v.fontSize) ||
      !(v.fontSize > 0) || !std::isfinite(v.time)) {
    return;
  }
  const Size sign = MarqueeView::size(v.name, v.fontSize);
  const double base = MarqueeView::signBase(sign, v.fontSize);
  // popScale is 0 at the start, and a scale of 0 would leave a transform that cannot be inverted.
  const double s = std::max(popScale(v.time), 0.01);
  const auto draw = [&](QPainter& p) {
    kit::SavedTransform saved(p);
    kit::enterYUp(p, height);
    kit::translate(p, width / 2, base);
    kit::scale(p, s, s);
    drawSign(p, v, sign.width, sign.height);
  };
  // Fading, the sign goes as one: what overlaps does not show through.
  if (v.opacity < 1)
    kit::drawInLayer(painter, v.opacity, draw);
  else
    draw(painter);
}

}  // namespace mossbit
