/*
 * Paints the folding screen, the piece of costume that pops up behind it and the one flying off
 * it. paintChangingScreen checks the numbers, sets up a y-up space and clips to what is visible.
 * It then draws the popping piece before the panels, so that they hide its lower part, and the
 * flying piece last, in front. Both pieces come from drawChangingPiece, which draws around the
 * origin and leaves placing, turning and mirroring to the caller's transform.
 */
#include "drawing/changing_screen_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "drawing/clip.h"
#include "drawing/draw_kit.h"

namespace mossbit {

namespace {

using kit::Cap;
using kit::Join;
using kit::Path;

// Limit on the size of each length, position and angle taken from the look; beyond it nothing is
// painted.
constexpr double kMaxLength = 1e5;

struct ScreenColors {
  QColor body = kit::rgb(0.32, 0.18, 0.36);
  QColor outline = kit::rgb(0.16, 0.08, 0.18);
  QColor outerField = kit::rgb(0.98, 0.58, 0.16);
  QColor middleField = kit::rgb(0.9, 0.46, 0.1);
  QColor bat = kit::rgb(0.12, 0.1, 0.14);
  QColor moon = kit::rgb(1, 0.93, 0.62, 0.9);
  QColor hinge = kit::rgb(0.85, 0.72, 0.35);
  QColor red = kit::rgb(0.86, 0.1, 0.12), darkRed = kit::rgb(0.38, 0.03, 0.05);
  QColor hair = kit::rgb(0.3, 0.21, 0.15), hairEdge = kit::rgb(0.15, 0.1, 0.07);
  QColor mask = kit::rgb(0.95, 0.93, 0.88), maskEdge = kit::rgb(0.42, 0.4, 0.38), eyes = kit::rgb(0.06, 0.05, 0.06);
  QColor sock = kit::rgb(0.45, 0.3, 0.62), sockEdge = kit::rgb(0.2, 0.12, 0.3);
  QColor feather = kit::rgb(0.78, 0.2, 0.16), featherEdge = kit::rgb(0.55, 0.14, 0.11),
         quill = kit::rgb(0.96, 0.86, 0.62);
  QColor hat = kit::rgb(0.13, 0.12, 0.13), band = kit::rgb(0.45, 0.27, 0.12), buckle = kit::rgb(0.96, 0.78, 0.25);
};

// Built on the first call and shared afterwards, so the colours are not made anew for each frame.
const ScreenColors& colors() {
  static const ScreenColors c;
  return c;
}

void fillEdged(QPainter& p, const Path& path, const QColor& fill, const QColor& edge) {
  kit::fill(p, path, fill);
  kit::stroke(p, path, edge, 1, Cap::round, Join::round);
}

// z is the full wingspan and (x, y) the middle; the outline is written in half spans r. The ears
// are separate triangles that overlap the head.
void drawBat(QPainter& p, const QColor& c, double x, double y, double z) {
  const double r = z / 2;
  Path body;
  body.moveTo(x, y + 0.25 * r)
      .quadTo(x - 0.5 * r, y + 0.6 * r, x - r, y + 0.35 * r)
      .quadTo(x - 0.9 * r, y - 0.05 * r, x - 0.55 * r, y - 0.1 * r)
      .quadTo(x - 0.4 * r, y + 0.05 * r, x - 0.2 * r, y - 0.15 * r)
      .quadTo(x - 0.1 * r, y - 0.3 * r, x, y - 0.35 * r)
      .quadTo(x + 0.1 * r, y - 0.3 * r, x + 0.2 * r, y - 0.15 * r)
      .quadTo(x + 0.4 * r, y + 0.05 * r, x + 0.55 * r, y - 0.1 * r)
      .quadTo(x + 0.9 * r, y - 0.05 * r, x + r, y + 0.35 * r)
      .quadTo(x + 0.5 * r, y + 0.6 * r, x, y + 0.25 * r)
      .close();
  kit::fill(p, body, c);
  for (double s : {-1.0, 1.0}) {
    Path ear;
    ear.moveTo(x + s * 0.08 * r, y + 0.2 * r)
        .lineTo(x + s * 0.15 * r, y + 0.42 * r)
        .lineTo(x + s * 0.22 * r, y + 0.18 * r)
        .close();
    kit::fill(p, ear, c);
  }
}

// Draws the three panels from left to right, centred on x = 0 with their feet at y = 0. They
// unfold one after another as open goes from 0 to 1.
void drawPanels(QPainter& p, const ChangingScreenLook& look, double s) {
  const ScreenColors& c = colors();
  const double w = look.width, h = look.height;
  const double f = std::max(2.4 * s, 1.5);
  const double radius = 1.4 * f;
  const double lineWidth = std::max(1.2 * s, 1.0);
  const double t = w / 3;
  for (int i = 0; i < 3; ++i) {
    // How far panel i is unfolded. With open at 0.5 the values are 1.5, 0.5 and -0.5: the first is
    // full, the second half as wide and the third is skipped.
    const double g = 3 * look.open - i;
    if (g < 0 || (g < 1 && !(g > 0.01))) continue;
    const double q = std::min(g, 1.0);
    const double left = i * t - w / 2, bottom = 0.06 * h, pw = t * q, ph = 0.94 * h;
    Path panel;
    panel.addRoundedRect(left, bottom, pw, ph, radius);
    kit::fill(p, panel, c.body);
    // Limited to a third of the panel, so the inner field keeps a positive width while the panel
    // is still narrow.
    const double inset = std::min(pw / 3, f);
    const double ix = left + inset, iy = bottom + f, iw = pw - 2 * inset, ih = ph - 2 * f;
    const QColor& field = i == 1 ? c.middleField : c.outerField;
    Path inner;
    inner.addRect(ix, iy, iw, ih);
    kit::fill(p, inner, field);
    // The bat and moons wait until the panel is over 80% unfolded, as they are sized from the
    // field's width and would be squeezed before that.
    if (q > 0.8) {
      if (i == 1) {
        drawBat(p, c.bat, ix + iw / 2, iy + 0.62 * ih, 0.7 * iw);
      } else {
        // The left panel's moon is shifted one radius to the left and the right panel's one to the
        // right, which makes the two mirror each other.
        const double r = 0.14 * iw, o = i == 0 ? -r : r;
        const double mx = ix + iw / 2 - r + o, my = iy + 0.72 * ih;
        Path moon;
        moon.addEllipse(mx, my, 2 * r, 2 * r);
        kit::fill(p, moon, c.moon);
        Path bite;
        // A second disc in the field's own colour covers part of the moon and leaves a crescent.
        bite.addEllipse(mx + 0.6 * r, my + 0.5 * r, 2 * r, 2 * r);
        kit::fill(p, bite, field);
      }
    }
    kit::stroke(p, panel, c.outline, lineWidth);
    // The feet begin one f in from each side and are f wide, so above 4 * f there is still a gap
    // between them.
    if (pw > 4 * f) {
      Path feet;
      feet.addRect(left + f, 0, f, 0.07 * h);
      feet.addRect(left + pw - 2 * f, 0, f, 0.07 * h);
      kit::fill(p, feet, c.outline);
    }
    // Hinges are centred on the seam with the panel before. That panel is already painted, so they
    // lie over both.
    if (i > 0) {
      Path hinges;
      hinges.addEllipse(left - 1.6 * s, 0.3 * h, 3.2 * s, 3.2 * s);
      hinges.addEllipse(left - 1.6 * s, 0.75 * h, 3.2 * s, 3.2 * s);
      kit::fill(p, hinges, c.hinge);
    }
  }
}

}  // namespace

// Draws one piece at scale s with y up. Most shapes stand on or near the origin, so the caller
// only has to move the origin to where the piece should rise from.
void drawChangingPiece(QPainter& p, ChangingPop piece, double s) {
  const ScreenColors& c = colors();
  switch (piece) {
    case ChangingPop::horn: {
      // The right horn, and the left one its mirror image about the foot.
      Path horns;
      for (const double d : {-1.0, 1.0}) {
        horns.moveTo(d * 1.5 * s, 0)
            .quadTo(d * 2 * s, 7 * s, d * 6.5 * s, 11 * s)
            .quadTo(d * 9 * s, 4 * s, d * 8.5 * s, 0)
            .close();
      }
      fillEdged(p, horns, c.red, c.darkRed);
      break;
    }
    case ChangingPop::tail: {
      Path tail;
      tail.moveTo(0, 0).curveTo(8 * s, -6 * s, 18 * s, 0, 16 * s, 10 * s);
      // The wide dark stroke goes first; the narrower red one over it leaves an edge of 0.8 * s on
      // each side.
      kit::stroke(p, tail, c.darkRed, 3.4 * s, Cap::round, Join::round);
      kit::stroke(p, tail, c.red, 1.8 * s, Cap::round, Join::round);
      Path head;
      head.moveTo(16 * s, 16 * s).lineTo(20 * s, 9 * s).lineTo(12 * s, 9 * s).close();
      fillEdged(p, head, c.red, c.darkRed);
      break;
    }
    case ChangingPop::hair: {
      Path tuft;
      tuft.moveTo(-11 * s, 0);
      for (int k = 0; k < 7; ++k) {
        // Seven tufts share a width of 22 * s, about 3.14 * s each, with tips at 10 and 6.5 by
        // turns. The last valley ends at about 10.96 * s, just short of the closing point at 11 *
        // s.
        const double xk = -11 * s + 22 * s * k / 7;
        tuft.lineTo(xk + 1.6 * s, (k % 2 == 0 ? 10 : 6.5) * s).lineTo(xk + 3.1 * s, 1.5 * s);
      }
      tuft.lineTo(11 * s, 0).close();
      fillEdged(p, tuft, c.hair, c.hairEdge);
      break;
    }
    case ChangingPop::mask: {
      Path mask;
      mask.addEllipse(-7 * s, -2 * s, 14 * s, 16 * s);
      fillEdged(p, mask, c.mask, c.maskEdge);
      Path eyes;
      eyes.addEllipse(-5.2 * s, 6 * s, 4 * s, 4 * s);
      eyes.addEllipse(1.2 * s, 6 * s, 4 * s, 4 * s);
      kit::fill(p, eyes, c.eyes);
      break;
    }
    case ChangingPop::sock: {
      Path sock;
      sock.moveTo(-3 * s, 10 * s)
          .lineTo(-3 * s, 0)
          .quadTo(-3 * s, -4 * s, 6 * s, -s)
          .lineTo(6 * s, 3 * s)
          .lineTo(2 * s, 3 * s)
          .lineTo(2 * s, 10 * s)
          .close();
      fillEdged(p, sock, c.sock, c.sockEdge);
      break;
    }
    case ChangingPop::feather: {
      Path feather;
      feather.addRoundedRect(-3 * s, -2 * s, 6 * s, 15 * s, 3 * s);
      fillEdged(p, feather, c.feather, c.featherEdge);
      Path quill;
      quill.moveTo(0, -2 * s).lineTo(0, 10 * s);
      kit::stroke(p, quill, c.quill, 0.8 * s, Cap::round, Join::round);
      break;
    }
    case ChangingPop::hat: {
      // The brim is filled first, then the crown, band and buckle, each partly covering the one
      // before.
      Path brim;
      brim.addEllipse(-8 * s, -s, 16 * s, 3.5 * s);
      kit::fill(p, brim, c.hat);
      Path crown;
      crown.moveTo(-5.5 * s, s).lineTo(-4.2 * s, 10 * s).lineTo(4.2 * s, 10 * s).lineTo(5.5 * s, s).close();
      kit::fill(p, crown, c.hat);
      Path band;
      band.addRect(-5.3 * s, 1.5 * s, 10.6 * s, 2.5 * s);
      kit::fill(p, band, c.band);
      Path buckle;
      buckle.addRect(-1.4 * s, 1.4 * s, 2.8 * s, 2.7 * s);
      kit::stroke(p, buckle, c.buckle, 0.9 * s, Cap::round, Join::round);
      break;
    }
  }
}

void paintChangingScreen(QPainter& p, const ChangingScreenView& view, QSizeF viewSize) {
  if (!view.look) return;
  const ChangingScreenLook& look = *view.look;
  if (!(look.alpha > 0.01)) return;
  const double vw = viewSize.width(), vh = viewSize.height();
  if (!(vw > 0 && vh > 0)) return;
  const double w = look.width, h = look.height, s = look.scale;
  // One NaN, infinity or huge value gives up the whole picture before any of it reaches the
  // painter.
  for (double v : {w, h, s, view.base.x, view.base.y, look.open, look.wobble}) {
    if (!std::isfinite(v) || std::abs(v) > kMaxLength) return;
  }
  kit::Saved saved(p);
  p.setRenderHint(QPainter::Antialiasing, true);
  kit::enterYUp(p, vh);
  if (!clipToVisible(p, view.holes, Rect(0, 0, vw, vh))) return;
  kit::setAlpha(p, std::min(look.alpha, 1.0));
  {
    kit::SavedTransform screen(p);
    kit::translate(p, view.base.x, view.base.y);
    kit::rotate(p, look.wobble);
    // A piece pops up only once the screen is fully open, as it needs all three panels to hide
    // behind.
    if (look.pop && look.open >= 1) {
      const auto& pop = *look.pop;
      kit::SavedTransform piece(p);
      if (pop.what == ChangingPop::tail) {
        // The tail comes out at the side rather than the top: on the left when along is below 0.5,
        // otherwise on the right.
        const double d = pop.along < 0.5 ? -1 : 1;
        // As rise goes from 0 to 1 the root moves from 4 * s inside the screen's edge to 8 * s
        // outside it.
        kit::translate(p, d * (w / 2 - 4 * s + 12 * pop.rise * s), 0.35 * h);
        // Mirrors the tail for the left side. The turn comes after it, so it is mirrored too, and
        // the tail swings from -0.4 to 0.4 the same way on both sides.
        kit::scale(p, d, 1);
        kit::rotate(p, 0.8 * pop.rise - 0.4);
      } else {
        // along runs across the screen's width. The foot rises from 14 * s below the top to 2 * s
        // above it; at rise 0 even the mask, 14 * s high, is still hidden.
        kit::translate(p, pop.along * w - w / 2, h - 14 * s + 16 * pop.rise * s);
      }
      drawChangingPiece(p, pop.what, s);
    }
    drawPanels(p, look, s);
  }
  // Placed relative to the base but outside the screen's transform, so the wobble does not shake a
  // piece in flight.
  if (look.flying) {
    const auto& fly = *look.flying;
    // These values are not covered by the check above. A bad one drops only the flying piece, as
    // the screen is already painted.
    if (!std::isfinite(fly.at.x) || !std::isfinite(fly.at.y) || !std::isfinite(fly.spin)) return;
    kit::Saved piece(p);
    kit::setAlpha(p, std::clamp(kit::finiteOr(fly.alpha, 0), 0.0, 1.0) * std::min(look.alpha, 1.0));
    kit::translate(p, view.base.x + fly.at.x, view.base.y + fly.at.y);
    kit::rotate(p, fly.spin);
    drawChangingPiece(p, fly.what, s);
  }
}

}  // namespace mossbit
