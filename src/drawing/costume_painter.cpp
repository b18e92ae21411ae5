/*
 * Draws what the creature wears and carries as paths in y-up coordinates, with his feet at 0 and
 * sizes given as fractions of W and H. The work falls into three passes: drawCostumeBehind goes
 * before his body is painted, drawCostumeOnBody directly over it, and drawCostumeInFront last,
 * because the pieces hide each other and their roots by paint order alone. Each pass reads
 * look.costume and calls the helpers whose flag, amount or optional is set. The turn Y slides
 * pieces sideways and absY narrows them, which gives the impression of depth. Helpers that move,
 * clip or fade the painter do so under a kit saver, so the next piece starts from the caller's
 * state.
 */
#include "drawing/costume_painter.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "drawing/draw_kit.h"
#include "drawing/fixed_colors.h"
#include "drawing/look/pet_view.h"

namespace mossbit {

using kit::Cap;
using kit::Join;
using kit::Path;
using Horns = PetView::Costume::Horns;

namespace {

constexpr double kPi = std::numbers::pi;
// The darkening every costume edge uses.
constexpr double kDark = 0.7;

QColor qcolor(const LookColor& c) { return kit::rgb(c.r, c.g, c.b, c.a); }

// The root sits 0.04 W inside the edge of his body, so the body painted afterwards covers the
// seam. The ear's reach shrinks as he turns, from 0.2 W facing front to 0.1 W at absY 1.
void drawEars(QPainter& p, const CreatureFrame& f) {
  const double W = f.W, H = f.H, ex = 0.5 * f.w - 0.04 * W, ew = (1 - 0.5 * f.absY) * 0.2 * W;
  for (double s : {-1.0, 1.0}) {
    Path ear;
    ear.moveTo(s * ex, 0.74 * H)
        .quadTo(s * (ex + 0.5 * ew), 0.78 * H, s * (ex + ew), 0.86 * H)
        .quadTo(s * (ex + 0.7 * ew), 0.56 * H, s * ex, 0.52 * H)
        .close();
    kit::fillAndStroke(p, ear, f.body, f.outline, 1);
  }
}

void drawCoveralls(QPainter& p, const CreatureFrame& f) {
  const auto& fixed = FixedColors::shared();
  const double W = f.W, H = f.H, w = f.w;
  {
    // The clip lasts only for this block. The outline stroke after it needs its full width, and a
    // clip to bodyPath would cut off the outer half.
    kit::Saved clip(p);
    kit::clipTo(p, f.bodyPath);
    Path lower;
    // The rectangle starts at -H and is 1.31 H tall, so the cloth ends at 0.31 H; the part below
    // his feet falls outside the clip.
    lower.addRect(-W, -H, 2 * W, 1.31 * H);
    kit::fill(p, lower, fixed.coverallNavy);
    const double zx = 0.15 * W * f.Y;
    const double lw = std::max(0.02 * H, 1.0);
    Path zip;
    zip.moveTo(zx, 0.21 * H).lineTo(zx, 0.06 * H);
    kit::stroke(p, zip, fixed.coverallDarkNavy, lw, Cap::round, Join::round);
    for (double s : {-1.0, 1.0}) {
      Path flap;
      // The collar flaps rise to 0.33 H, a little above the cloth's edge at 0.31 H, so they stand
      // out against his body.
      flap.moveTo(zx + s * 0.36 * w, 0.33 * H).lineTo(zx + s * 0.04 * w, 0.2 * H).lineTo(zx + s * 0.1 * w, 0.33 * H).close();
      kit::fill(p, flap, kit::rgb(0.22, 0.28, 0.4));
      kit::stroke(p, flap, fixed.coverallDarkNavy, lw, Cap::round, Join::round);
    }
    Path pocket;
    pocket.addRect(zx - 0.36 * w, 0.11 * H, 0.2 * w, 0.07 * H);
    kit::stroke(p, pocket, fixed.coverallDarkNavy, lw, Cap::round, Join::round);
  }
  // Drawn after the cloth, which would otherwise cover the inner half of this line.
  kit::stroke(p, f.bodyPath, fixed.coverallDarkNavy, f.outlineWidth);
}

void drawFork(QPainter& p, const CreatureFrame& f) {
  const auto& c = f.look.costume;
  const auto& fixed = FixedColors::shared();
  const double W = f.W, H = f.H, s = c.forkSide;
  const double hx = (0.07 * W + 0.5 * f.w) * s;
  kit::SavedTransform saved(p);
  // Together the three transforms turn the fork about the hand at (hx, 0.4 H) and then lower it by
  // forkDrop. Multiplying the angle by the side makes a positive one lean the same way, mirrored,
  // in either hand.
  kit::translate(p, hx, 0.4 * H - c.forkDrop);
  kit::rotate(p, c.forkAngle * s);
  kit::translate(p, -hx, -0.4 * H);
  // The fork grows upward out of the hand: at c.fork 1 the prongs branch at 1.3 H, at 0.2 at 0.7
  // H. The shaft's foot stays at 0.02 H.
  const double top = (0.75 * c.fork + 0.55) * H;
  Path fork;
  fork.moveTo(hx, 0.02 * H).lineTo(hx, top);
  fork.moveTo(hx - 0.17 * W, top + 0.22 * H)
      .quadTo(hx - 0.17 * W, top, hx, top)
      .quadTo(hx + 0.17 * W, top, hx + 0.17 * W, top + 0.22 * H);
  fork.moveTo(hx, top).lineTo(hx, top + 0.242 * H);
  // The same path is stroked twice, wide and dark, then narrow and bright, which leaves a dark rim
  // of about 0.0175 H on each side without building an outline.
  kit::stroke(p, fork, fixed.devilDarkRed, std::max(0.07 * H, 1.0), Cap::round, Join::round);
  kit::stroke(p, fork, fixed.devilRed, std::max(0.035 * H, 1.0), Cap::round, Join::round);
  const std::array<Point, 3> tips = {Point{hx - 0.17 * W, top + 0.22 * H}, Point{hx, top + 0.242 * H},
                                     Point{hx + 0.17 * W, top + 0.22 * H}};
  for (const Point& t : tips) {
    Path point;
    point.moveTo(t.x, t.y + 0.078 * H).lineTo(t.x + 0.042 * H, t.y - 0.012 * H).lineTo(t.x - 0.042 * H, t.y - 0.012 * H).close();
    kit::fill(p, point, fixed.devilRed);
    kit::stroke(p, point, fixed.devilDarkRed, std::max(0.02 * H, 0.8));
  }
  if (c.marshmallow) {
    // Clamped because k feeds the colours directly: 0 gives a near white (1, 0.98, 0.94), 1 a
    // brown (0.82, 0.62, 0.32), and values outside would push channels out of that span.
    const double k = std::clamp(*c.marshmallow, 0.0, 1.0);
    Path m;
    m.addRoundedRect(hx - 0.1 * H, top + 0.154 * H - 0.08 * H, 0.2 * H, 0.16 * H, 0.064 * H);
    kit::fill(p, m, kit::rgb(1 - 0.18 * k, 0.98 - 0.36 * k, 0.94 - 0.62 * k));
    kit::stroke(p, m, kit::rgb(0.55 - 0.2 * k, 0.45 - 0.2 * k, 0.38 - 0.2 * k), std::max(0.018 * H, 0.8));
  }
  const double q = 0.075 * H;
  Path hand;
  // The hand comes last so that it closes over the shaft. It is centred on the pivot, so tilting
  // the fork does not move it off the grip.
  hand.addEllipse(hx - 1.1 * q, 0.4 * H - q, 2.2 * q, 2 * q);
  kit::fillAndStroke(p, hand, f.body, f.outline, 1);
}

void drawSnood(QPainter& p, const CreatureFrame& f) {
  const auto& fixed = FixedColors::shared();
  const double W = f.W, H = f.H, T = f.turnSide * W;
  // T carries the sign of turnSide, so the whole outline mirrors with it. Facing front the snood
  // hangs at 0.29 W to that side; at Y 1 with turnSide 1 it has moved to 0.403 W.
  const double x0 = 0.2 * W * f.Y + (1 - 0.3 * f.absY) * 0.29 * T;
  Path snood;
  snood.moveTo(x0 - 0.03 * T, 0.55 * H)
      .curveTo(x0 - 0.07 * T, 0.47 * H, x0 - 0.09 * T, 0.38 * H, x0 - 0.06 * T, 0.3 * H)
      .curveTo(x0 - 0.04 * T, 0.21 * H, x0 + 0.06 * T, 0.2 * H, x0 + 0.07 * T, 0.28 * H)
      .curveTo(x0 + 0.08 * T, 0.38 * H, x0 + 0.02 * T, 0.46 * H, x0 + 0.03 * T, 0.56 * H)
      .close();
  kit::fill(p, snood, fixed.snoodRed);
  kit::stroke(p, snood, kit::darkened(fixed.snoodRed, kDark), std::max(0.022 * H, 1.0));
}

void drawPilgrimHat(QPainter& p, const CreatureFrame& f) {
  // k turns widths given in W into shares of his current width, since W * k is f.w; the hat
  // therefore widens and narrows with his body while its height depends on H alone.
  const double W = f.W, H = f.H, k = f.w / W, x0 = 0.1 * W * f.Y;
  const QColor hat = kit::rgb(0.13, 0.12, 0.13), band = kit::rgb(0.45, 0.27, 0.12), buckle = kit::rgb(0.96, 0.78, 0.25);
  const double lw = std::max(0.022 * H, 1.0);
  Path brim;
  brim.addEllipse(x0 - 0.62 * W * k, 0.9 * H, 1.24 * W * k, 0.16 * H);
  kit::fill(p, brim, hat);
  kit::stroke(p, brim, kit::darkened(hat, kDark), lw);
  Path crown;
  crown.moveTo(x0 - 0.33 * W * k, 0.98 * H)
      .lineTo(x0 - 0.25 * W * k, 1.55 * H)
      .lineTo(x0 + 0.25 * W * k, 1.55 * H)
      .lineTo(x0 + 0.33 * W * k, 0.98 * H)
      .close();
  kit::fill(p, crown, hat);
  kit::stroke(p, crown, kit::darkened(hat, kDark), lw);
  Path strip;
  strip.moveTo(x0 - 0.325 * W * k, H)
      .lineTo(x0 - 0.3 * W * k, 1.16 * H)
      .lineTo(x0 + 0.3 * W * k, 1.16 * H)
      .lineTo(x0 + 0.325 * W * k, H)
      .close();
  kit::fill(p, strip, band);
  kit::stroke(p, strip, kit::darkened(band, kDark), 0.6 * lw);
  Path clasp;
  // The buckle slides by 0.22 W per unit of Y but the hat only by 0.1 W, so it seems to travel
  // round the crown as he turns.
  clasp.addRect(-0.08 * W * k + 0.22 * W * f.Y, 0.995 * H, 0.16 * W * k, 0.17 * H);
  kit::stroke(p, clasp, buckle, 0.035 * H);
}

// The point of the ragged hair cap at angle a and reach r.
Point hairPoint(double a, double reach, double Rx, double Ry, double cy) {
  const double c = std::cos(a), s = std::sin(a);
  // The sign is taken out and put back because pow of a negative base with a fractional exponent
  // is NaN. Exponents below 1 push the ellipse out towards a box: at 45 degrees the factors are
  // about 0.81 and 0.77 instead of 0.71.
  const double sx = c > 0 ? 1 : c < 0 ? -1 : 0, sy = s > 0 ? 1 : s < 0 ? -1 : 0;
  return {reach * Rx * sx * std::pow(std::abs(c), 0.6), cy + reach * Ry * sy * std::pow(std::abs(s), 0.75)};
}

void drawSlasher(QPainter& p, const CreatureFrame& f) {
  const auto& c = f.look.costume;
  const auto& l = f.look;
  const double W = f.W, H = f.H, w = f.w, Y = f.Y;
  kit::Saved saved(p);
  const double lift = std::clamp(c.maskLift, 0.0, 1.0);
  // Over coveralls the mask stops at 0.27 H so that the cloth stays visible; without them it
  // reaches down to his feet.
  const double yb = c.coveralls ? 0.27 * H : 0;
  const double xl = -w / 2 - 0.01 * H, xr = w / 2 + 0.01 * H, yt = 1.01 * H;
  // The lower corners take at most 0.32 w each, which leaves a flat stretch between them, and at
  // most half the mask's height. The upper corners follow the body's own radius, grown by the same
  // 0.01 H as the mask's edges.
  const double rt = f.bodyRadius + 0.01 * H, rb = std::min((yt - yb) / 2, 0.32 * w);
  const QColor hairColor = kit::rgb(0.3, 0.21, 0.15);
  // Hair laid behind the mask's lower edge, showing where its rounded corners leave gaps. It fades
  // as the mask lifts and must be drawn before the lift transform below, since it stays in place.
  if (c.coveralls && lift < 1) {
    kit::Saved under(p);
    Path band;
    band.addRect(-W, yb, 2 * W, rb);
    kit::clipTo(p, band);
    kit::setAlpha(p, 1 - lift);
    Path hair;
    hair.addRect(xl + 0.02 * H, yb, xr - xl - 0.04 * H, rb);
    kit::fill(p, hair, hairColor);
  }
  // Lifting squashes the mask about the line y = H and moves that line up. At lift 1 the eye line
  // at 0.65 H lands at 1.1 H - 0.4 * 0.35 H = 0.96 H. The transform stays on until the function
  // returns, so the hair rides up with the mask.
  kit::translate(p, 0, H + 0.1 * H * lift);
  kit::scale(p, 1 + 0.06 * lift, 1 - 0.6 * lift);
  kit::translate(p, 0, -H);
  Path mask;
  mask.moveTo(0, yb)
      .lineTo(xr - rb, yb)
      .arc(xr - rb, yb + rb, rb, -kPi / 2, 0)
      .lineTo(xr, yt - rt)
      .arc(xr - rt, yt - rt, rt, 0, kPi / 2)
      .lineTo(xl + rt, yt)
      .arc(xl + rt, yt - rt, rt, kPi / 2, kPi)
      .lineTo(xl, yb + rb)
      .arc(xl + rb, yb + rb, rb, kPi, 3 * kPi / 2)
      .close();
  {
    // Limits the clip to the mask's inside; the mask's edge is stroked after this block so that
    // its outer half survives.
    kit::Saved inside(p);
    kit::clipTo(p, mask);
    Path all;
    all.addRect(-2 * W, -H, 4 * W, 3 * H);
    kit::fillLinearGradient(p, all, QPointF(0, yt), kit::rgb(0.95, 0.93, 0.88), QPointF(0, yb),
                            kit::rgb(0.83, 0.81, 0.76));
    const auto& face = f.face;
    // The eye radius runs from 0.069 H at eyeScale 0 to 0.115 H at eyeScale 1, so the holes never
    // shrink away with a small scale of 0 or more.
    const double hy = 0.65 * H, hr = (0.4 * face.eyeScale + 0.6) * 0.115 * H, dr = face.lidDroop;
    // Any one of these is enough to draw a lid line instead of a hole. The lift limit matters
    // because the squash would flatten open eyes into slits.
    const bool closed = l.blink || l.napping || l.holdingBreath || l.squeeze || dr >= 0.95 || lift > 0.4;
    // The fade for the eye on the side away from yawSign: full up to absY 0.4, 0.5 at 0.625, gone
    // at 0.85. It goes below zero after that, and the loop's test then skips the eye.
    const double ff = 1 - std::max(f.absY - 0.4, 0.0) / 0.45;
    const QColor hole = kit::rgb(0.06, 0.05, 0.06);
    for (double s : {-1.0, 1.0}) {
      const bool far = s != f.yawSign;
      if (far && !(ff > 0.01)) continue;
      // A saver per eye, released on continue as well, so the faded eye's opacity does not carry
      // over to the other one.
      kit::SavedAlpha alpha(p);
      kit::setAlpha(p, far ? ff : 1);
      const double limit = w / 2 - 1.1 * hr;
      // Keeps the hole 1.1 radii inside his edge when he turns. The nested min and max still give
      // a defined value if a very narrow body makes the limit negative, where std::clamp would be
      // undefined.
      const double hx = std::max(std::min(0.2 * W * s + 0.22 * W * Y, limit), -limit);
      if (closed) {
        Path lid;
        // The arc covers the bottom of a circle, so napping or happy eyes curve downward; the
        // other closed states get a flat line.
        if (l.napping || face.happyClosedEyes)
          lid.arc(hx, hy + 0.35 * hr, 0.85 * hr, 1.15 * kPi, 1.85 * kPi);
        else
          lid.moveTo(hx - 0.85 * hr, hy).lineTo(hx + 0.85 * hr, hy);
        kit::stroke(p, lid, hole, std::max(0.04 * H, 1.2), Cap::round);
        continue;
      }
      Path eye;
      eye.addCircle(hx, hy, hr);
      kit::fill(p, eye, hole);
      // The glint follows the gaze plus the turn, held to one unit so it stays in the hole. The
      // crossEyed term is multiplied by the eye's side and so pulls both glints towards the nose.
      const double lx = std::clamp(l.eyeOffset.x + 0.8 * Y, -1.0, 1.0);
      Path glint;
      glint.addCircle(hx - 0.32 * hr + 0.3 * hr * lx - 0.3 * hr * s * l.crossEyed,
                      hy + 0.32 * hr + 0.2 * hr * l.eyeOffset.y, 0.22 * hr);
      kit::fill(p, glint, kit::rgb(1, 1, 1, 0.85));
      if (dr > 0.02) {
        kit::Saved lidClip(p);
        kit::clipTo(p, eye);
        // The lid's lower edge drops from the top of the hole at droop 0 to its centre at 0.5. The
        // lid is clipped to the round hole, and from 0.95 on the closed branch has already taken
        // over.
        const double ly = hy + hr - 2 * hr * dr;
        Path lid;
        lid.addRect(hx - hr, ly, 2 * hr, 2 * hr);
        kit::fill(p, lid, kit::rgb(0.95, 0.93, 0.88));
        Path edge;
        edge.moveTo(hx - hr, ly).lineTo(hx + hr, ly);
        kit::stroke(p, edge, kit::rgb(0.35, 0.33, 0.32, 0.6), std::max(0.02 * H, 1.0));
      }
    }
    kit::SavedTransform marks(p);
    // Nose and mouth shift and narrow together as marks on a curved front: at Y 1 they sit 0.2 W
    // aside at half width.
    kit::translate(p, 0.2 * W * Y, 0);
    kit::scale(p, std::max(1 - 0.5 * f.absY, 0.35), 1);
    Path nose;
    nose.moveTo(0.02 * W, 0.57 * H).quadTo(0.05 * W, 0.53 * H, 0.035 * W, 0.485 * H);
    kit::stroke(p, nose, kit::rgb(0.35, 0.33, 0.32, 0.3), std::max(0.028 * H, 1.0), Cap::round);
    Path mouth;
    mouth.moveTo(-0.06 * W, 0.415 * H).lineTo(0.06 * W, 0.41 * H);
    kit::stroke(p, mouth, kit::rgb(0.32, 0.28, 0.28), std::max(0.024 * H, 1.0));
  }
  kit::stroke(p, mask, kit::rgb(0.42, 0.4, 0.38), f.outlineWidth);

  // The hair, a ragged cap over the mask's top.
  const double Rx = 0.5 * w + 0.13 * H, Ry = 0.42 * H, cy = 0.8 * H;
  // Fixed offsets, one per tuft, keep the ragged outline the same from frame to frame; random ones
  // would make the hair flicker.
  static constexpr std::array<double, 13> J = {0.02, -0.03, 0.04, 0, -0.02, 0.03, -0.04, 0.02, 0, 0.03, -0.02, 0.04, -0.03};
  // Fourteen boundaries, i from 0 to 13, go counter-clockwise from -0.17 pi, just below the right
  // side, over the top to 1.17 pi, just below the left.
  const auto angle = [](int i) { return -0.17 * kPi + i * 1.34 * kPi / 13; };
  Path hair;
  hair.moveTo(w / 2 + 0.005 * H, 0.5 * H);
  const Point first = hairPoint(angle(0), 0.9, Rx, Ry, cy);
  hair.lineTo(first.x, first.y);
  for (int i = 0; i <= 12; ++i) {
    const double mid = (angle(i) + angle(i + 1)) / 2;
    // Each tip leans away from the crown towards its own side, so the tufts fall outward on both
    // halves.
    const double tipAngle = std::cos(mid) > 0 ? mid - 0.06 : mid + 0.06;
    const Point tip = hairPoint(tipAngle, 1.04 + J[static_cast<std::size_t>(i)], Rx, Ry, cy);
    // The notch borrows the offset five places on, at half strength, so it doesn't simply follow
    // its tip. Tips stay between 1.0 and 1.08 and notches between 0.82 and 0.86, so the outline
    // cannot fold over itself there.
    const Point next = hairPoint(angle(i + 1), 0.84 + 0.5 * J[static_cast<std::size_t>((i + 5) % 13)], Rx, Ry, cy);
    hair.lineTo(tip.x, tip.y).lineTo(next.x, next.y);
  }
  hair.lineTo(-w / 2 - 0.005 * H, 0.5 * H);
  // The lower edge of the cap, listed from left to right because the outline above ends on the
  // left. Changing the order would make the closed shape cross itself.
  const std::array<Point, 9> fringe = {Point{-0.47 * w, 0.78 * H}, {-0.34 * w, 0.88 * H}, {-0.25 * w, 0.79 * H},
                                       {-0.1 * w, 0.91 * H},      {0.02 * w, 0.83 * H},  {0.16 * w, 0.93 * H},
                                       {0.29 * w, 0.84 * H},      {0.4 * w, 0.9 * H},    {0.47 * w, 0.76 * H}};
  Point from{-w / 2 - 0.005 * H, 0.5 * H};
  for (const Point& to : fringe) {
    // The control point lies just under the higher of the two ends, which bows each lock upward
    // instead of joining the points with straight lines.
    hair.quadTo((from.x + to.x) / 2, std::max(from.y, to.y) - 0.015 * H, to.x, to.y);
    from = to;
  }
  hair.close();
  kit::fill(p, hair, hairColor);
  struct Strand {
    double x0, y0, x1, y1, cx, cy;
  };
  const std::array<Strand, 6> strands = {{
      {-0.4 * w, 1.08 * H, -0.3 * w, 0.9 * H, -0.35 * w + 0.03 * H, 1.01 * H},
      {-0.12 * w, 1.16 * H, -0.16 * w, 0.95 * H, -0.14 * w + 0.03 * H, 1.075 * H},
      {0.14 * w, 1.15 * H, 0.1 * w, 0.96 * H, 0.12 * w + 0.03 * H, 1.075 * H},
      {0.38 * w, 1.08 * H, 0.33 * w, 0.91 * H, 0.355 * w + 0.03 * H, 1.015 * H},
      {-0.62 * w, 0.86 * H, -0.56 * w, 0.66 * H, -0.59 * w + 0.03 * H, 0.78 * H},
      {0.62 * w, 0.86 * H, 0.56 * w, 0.66 * H, 0.59 * w + 0.03 * H, 0.78 * H},
  }};
  Path lines;
  for (const Strand& s : strands) lines.moveTo(s.x0, s.y0).quadTo(s.cx, s.cy, s.x1, s.y1);
  kit::stroke(p, lines, kit::rgb(0.47, 0.35, 0.26), std::max(0.016 * H, 0.8), Cap::round);
  kit::stroke(p, hair, kit::rgb(0.15, 0.1, 0.07), std::max(0.022 * H, 1.0), Cap::butt, Join::round);
}

void drawKnife(QPainter& p, const CreatureFrame& f) {
  const auto& c = f.look.costume;
  const double W = f.W, H = f.H, s = c.knifeSide, j = c.knifeJab;
  kit::SavedTransform saved(p);
  // The jab moves the hand out from 0.05 W to 0.27 W beyond his edge and up from 0.3 H to 0.42 H.
  kit::translate(p, (0.5 * f.w + (0.22 * j + 0.05) * W) * s, (0.12 * j + 0.3) * H);
  // The blade is modelled pointing down. At jab 0 it hangs 0.18 radians outward; at 1 the angle is
  // a quarter turn, so it points straight away from him.
  kit::rotate(p, (0.18 + j * (kPi / 2 - 0.18)) * s);
  // Stretches only along the blade, so the knife grows out of the hand as c.knife rises.
  kit::scale(p, 1, c.knife);
  const double hh = 0.075 * H, L = 0.36 * H;
  Path handle;
  handle.addRoundedRect(-0.42 * hh, -0.02 * H, 0.84 * hh, 0.13 * H, 0.3 * hh);
  kit::fill(p, handle, kit::rgb(0.24, 0.15, 0.1));
  Path blade;
  // The side flips the profile, keeping the curved cutting edge on the outside in either hand.
  blade.moveTo(-0.45 * s * hh, -0.03 * H)
      .lineTo(-0.45 * s * hh, -0.03 * H - L)
      .quadTo(0.65 * s * hh, -0.03 * H - 0.55 * L, 0.55 * s * hh, -0.03 * H)
      .close();
  {
    // The stains are ellipses wider than the blade at places, so they need the blade's shape as a
    // clip.
    kit::Saved clip(p);
    kit::clipTo(p, blade);
    Path steel;
    steel.addRect(-hh, -0.05 * H - L, 2 * hh, 0.05 * H + L);
    kit::fill(p, steel, kit::rgb(0.88, 0.9, 0.93));
    Path blood;
    blood.addEllipse(-0.6 * hh, -0.03 * H - 1.05 * L, 1.3 * hh, 0.38 * L);
    blood.addEllipse(-0.1 * hh, -0.03 * H - 0.62 * L, 0.45 * hh, 0.16 * L);
    kit::fill(p, blood, kit::rgb(0.72, 0.04, 0.06));
  }
  kit::stroke(p, blade, kit::rgb(0.38, 0.4, 0.44), std::max(0.018 * H, 0.8), Cap::butt, Join::round);
  Path glove;
  glove.addEllipse(-0.07 * H, -0.06 * H, 0.14 * H, 0.12 * H);
  kit::fillAndStroke(p, glove, FixedColors::shared().bootBlack, kit::rgb(0, 0, 0), 1);
}

// Reads *c.pail without a test; drawCostumeInFront calls this only when the value is present.
// Raising the pail lifts the hand from 0.36 H to 0.78 H, and everything else is placed from the
// hand.
void drawPail(QPainter& p, const CreatureFrame& f) {
  const auto& c = f.look.costume;
  const double W = f.W, H = f.H, s = c.pailSide, raise = c.pailRaise, fill = *c.pail;
  const double hx = s * ((0.16 * raise + 0.06) * W + 0.5 * f.w), hy = (0.36 + 0.42 * raise) * H;
  const double Pw = 0.4 * H, Ph = 0.32 * H, left = hx - 0.2 * H, bottom = hy - 0.42 * H, rim = hy - 0.1 * H;
  Path handle;
  handle.moveTo(left + 0.032 * H, rim).quadTo(hx, hy + 0.12 * H, left + Pw - 0.032 * H, rim);
  kit::stroke(p, handle, kit::rgb(0.12, 0.1, 0.14), std::max(0.025 * H, 1.0));
  // A count the pail can show: a fill beyond any real pail shows a full
  // pail's worth of rows again, never an unbounded loop.
  const double n = std::ceil(std::clamp(fill, 0.0, 4.0) * 5);
  static const std::array<LookColor, 4> colours = {
      LookColor{0.9, 0.2, 0.3, 1}, {0.5, 0.3, 0.8, 1}, {0.3, 0.75, 0.4, 1}, {1, 0.85, 0.2, 1}};
  // A fill of 0.5 gives 3 candies, 1 gives 5: three in the front row and two in the raised one.
  // From i = 6 on, they repeat the raised row's places.
  for (int i = 0; i < static_cast<int>(n); ++i) {
    const int col = i % 3, row = i >= 3 ? 1 : 0;
    const double cx = left + (0.22 + 0.28 * col) * Pw + 0.048 * H * row, cy = rim + 0.025 * H + 0.06 * H * row;
    Path candy;
    candy.addEllipse(cx - 0.07 * H, cy - 0.045 * H, 0.14 * H, 0.09 * H);
    kit::fillAndStroke(p, candy, qcolor(colours[static_cast<std::size_t>(i % 4)]), kit::grey(0.15, 0.8),
                       std::max(0.012 * H, 0.6));
  }
  Path pail;
  // Painted after the candies, so its front hides the bottoms of the lower row, which dip 0.02 H
  // under the rim.
  pail.addRoundedRect(left, bottom, Pw, Ph, 0.28 * Pw, 0.35 * Ph);
  kit::fillAndStroke(p, pail, kit::rgb(0.98, 0.55, 0.12), kit::rgb(0.55, 0.25, 0.04), std::max(0.022 * H, 1.0));
  const double mx = left + Pw / 2, b = bottom;
  Path face;
  for (double ex : {mx - 0.2 * Pw, mx + 0.2 * Pw})
    face.moveTo(ex - 0.08 * Pw, b + 0.6 * Ph).lineTo(ex + 0.08 * Pw, b + 0.6 * Ph).lineTo(ex, b + 0.78 * Ph).close();
  face.moveTo(mx - 0.28 * Pw, b + 0.36 * Ph)
      .lineTo(mx - 0.21 * Pw, b + 0.28 * Ph)
      .lineTo(mx - 0.07 * Pw, b + 0.36 * Ph)
      .lineTo(mx + 0.07 * Pw, b + 0.28 * Ph)
      .lineTo(mx + 0.21 * Pw, b + 0.36 * Ph)
      .lineTo(mx + 0.28 * Pw, b + 0.36 * Ph)
      .quadTo(mx, b + 0.05 * Ph, mx - 0.28 * Pw, b + 0.36 * Ph)
      .close();
  kit::fill(p, face, kit::rgb(0.22, 0.1, 0.04));
  Path hand;
  // The handle's curve peaks at hy + 0.01 H, inside this circle, so the hand appears to grip it.
  hand.addCircle(hx, hy, 0.07 * H);
  kit::fillAndStroke(p, hand, f.body, f.outline, 1);
}

void drawSnack(QPainter& p, const CreatureFrame& f) {
  const auto& c = f.look.costume;
  const auto& snack = *c.snack;
  const double W = f.W, H = f.H, w = f.w, s = c.snackSide, Y = f.Y;
  const Point shoulder{s * (0.5 * w - 0.04 * W), 0.42 * H};
  const Point rest{s * (0.5 * w + 0.08 * W), 0.32 * H};
  const Point mouth{0.13 * W * s + 0.2 * W * Y, 0.37 * H};
  // Moves the hand in a straight line from its resting place at lift 0 to the mouth at 1. The
  // mouth point shifts with the turn, so the snack still meets his face.
  const Point hand{rest.x + (mouth.x - rest.x) * snack.lift, rest.y + (mouth.y - rest.y) * snack.lift};
  Path arm;
  arm.moveTo(shoulder.x, shoulder.y).quadTo(s * (0.5 * w + 0.16 * W), (hand.y + 0.42 * H) / 2 - 0.05 * H, hand.x, hand.y);
  // Two units wider than the body-coloured stroke that follows, which leaves an outline one unit
  // thick on each side of the arm.
  kit::stroke(p, arm, f.outline, 0.11 * H + 2, Cap::round);
  kit::stroke(p, arm, f.body, 0.11 * H, Cap::round);
  Path palm;
  palm.addCircle(hand.x, hand.y, 0.065 * H);
  kit::fillAndStroke(p, palm, f.body, f.outline, 1);
  // Arm and palm are already drawn, so with the sweet eaten he still shows an empty hand.
  if (!(snack.left > 0.02)) return;
  const QColor colour = qcolor(snack.color), edge = kit::grey(0.15, 0.85);
  const double edgeWidth = std::max(0.015 * H, 0.7);
  // Eating shortens the sweet but not to nothing: 0.22 H whole, 0.1485 H at half. Its height stays
  // the same.
  const double sw = (0.65 * snack.left + 0.35) * 0.22 * H, sh = 0.14 * H;
  const double left = hand.x - sw / 2, bottom = hand.y + 0.065 * H / 2, midY = bottom + sh / 2;
  // The wrapper's ends go first, so the candy's oval covers where they join it.
  for (double side : {-1.0, 1.0}) {
    const double x = side < 0 ? left + 0.15 * sh : left + sw - 0.15 * sh;
    Path twist;
    twist.moveTo(x, midY).lineTo(x + side * 0.09 * H, midY + 0.05 * H).lineTo(x + side * 0.09 * H, midY - 0.05 * H).close();
    kit::fillAndStroke(p, twist, colour, edge, edgeWidth);
  }
  Path candy;
  candy.addEllipse(left, bottom, sw, sh);
  kit::fill(p, candy, colour);
  Path shine;
  shine.addEllipse(left + 0.2 * sw, midY, 0.25 * sw, 0.25 * sh);
  kit::fill(p, shine, kit::rgb(1, 1, 1, 0.65));
  kit::stroke(p, candy, edge, edgeWidth);
}

}  // namespace

void drawHeadband(QPainter& p, const CreatureFrame& f) {
  const double H = f.H, w = f.w, t = 0.012 * H, r = f.bodyRadius;
  // Each end is 0.86 H up his side, or where his corner begins when that is
  // lower (a rounder body): a side that ran down to the corner and the
  // corner back up over it would meet head-on, and the join would throw a
  // spike down his side.
  const double end = std::min(0.86 * H, H - r);
  Path band;
  // With H 100 and a radius of 10 this side runs from 86 to 90; with 20 both ends are 80 and the
  // line has no length.
  band.moveTo(-w / 2 - t, end).lineTo(-w / 2 - t, H - r);
  // Round the two top corners with the radius of his body grown by t.
  const double R = t + r;
  // The arc shares its centre with the body's corner, so the band keeps the distance t all the way
  // round and begins exactly where the side line ends.
  band.arc(-w / 2 + r, H - r, R, kPi, kPi / 2, kit::Direction::clockwise);
  band.lineTo(w / 2 - r, H + t);
  band.arc(w / 2 - r, H - r, R, kPi / 2, 0, kit::Direction::clockwise);
  band.lineTo(w / 2 + t, end);
  kit::stroke(p, band, kit::rgb(0.1, 0.08, 0.1), std::max(0.03 * H, 1.0), Cap::round);
}

void drawFan(QPainter& p, bool tallMiddle, double W, double H, double Y, double absY, double fan) {
  const auto& fixed = FixedColors::shared();
  // Half the fan's opening in radians. It grows to 1.76 at fan 1.1, where both branches agree, and
  // then holds; a negative fan counts as shut.
  const double o = fan < 0 ? 0 : fan < 1.1 ? 1.6 * fan : 1.76;
  const double m = std::clamp(fan, 0.0, 1.0);
  const double extra = std::max(fan - 1, 0.0);
  // Feathers lengthen from 0.6 to 1 as the fan opens and go on growing slowly beyond 1, so an
  // overshoot still shows after the angle has stopped.
  const double lf = 0.6 + 0.4 * m + 0.1 * extra;
  kit::SavedTransform saved(p);
  // The fan slides against the turn, as something behind him would.
  kit::translate(p, -0.35 * W * Y, 0.5 * H);
  kit::scale(p, 1 - 0.45 * absY, 1);
  // Painted from both outer edges inward, so that each feather overlaps its outer neighbour and
  // the middle one, 5, lies on top.
  static constexpr std::array<int, 11> order = {0, 10, 1, 9, 2, 8, 3, 7, 4, 6, 5};
  for (int e : order) {
    const QColor& colour = fixed.turkeyFeathers[static_cast<std::size_t>(e)];
    kit::SavedTransform feather(p);
    // Feather 0 stands at +o, 5 upright and 10 at -o. The saver above keeps these turns from
    // adding up.
    kit::rotate(p, o - e * 2 * o / 10);
    const double fl = (e == 5 && tallMiddle) ? 1.08 : 1;
    const double length = fl * H * lf - 0.1 * H;
    Path shape;
    shape.addRoundedRect(-0.17 * W, 0.1 * H, 0.34 * W, length, 0.17 * W);
    kit::fill(p, shape, colour);
    kit::stroke(p, shape, kit::darkened(colour, kDark), std::max(0.022 * H, 1.0));
  }
}

// The variant behind his body is 0.85 times the size, sits slightly higher and rests at a wider
// angle, so that it shows past his edge.
void drawWing(bool behind, QPainter& p, double side, double W, double H, double Y, double absY, double flap,
              double flapPhase) {
  const auto& fixed = FixedColors::shared();
  const double k = behind ? 0.85 : 1;
  const double ww = 0.28 * W * k, wh = 0.48 * H * k;
  const double x = behind ? 0.52 * W * side : W * side * (0.53 - 0.2 * absY) + 0.1 * W * Y;
  const double b = behind ? 0.4 * H : 0.36 * H;
  const double e = behind ? 0.45 : 0.28;
  kit::SavedTransform saved(p);
  // Puts the pivot near the wing's top: the oval reaches 0.9 of its height below it and 0.1 above,
  // so it swings from the shoulder.
  kit::translate(p, x, 0.4 * wh + b);
  // At flap 1 the swing adds 0.2 to 1.6 radians to the resting angle; at flap 0 the phase has no
  // effect.
  kit::rotate(p, side * ((0.7 * std::sin(flapPhase) + 0.9) * flap + e));
  Path wing;
  wing.addEllipse(-0.5 * ww, -0.9 * wh, ww, wh);
  kit::fill(p, wing, fixed.wingBrown);
  kit::stroke(p, wing, kit::darkened(fixed.wingBrown, kDark), std::max(0.022 * H, 1.0));
}

void drawTail(QPainter& p, bool seated, double W, double H, double w, double side, double swish) {
  const auto& fixed = FixedColors::shared();
  // The sway is applied in full to the second control point, about one and a half times to the tip
  // and not at all to the root, so the tail whips instead of shifting as a whole.
  const double b = 0.07 * W * std::sin(swish), c = W * side;
  const double x0 = 0.3 * w * side, y0 = 0.22 * H;
  Point c1, c2, tip;
  if (!seated) {
    c1 = {0.45 * c + x0, 0.1 * H};
    c2 = {b + 0.62 * c + x0, 0.52 * H};
    tip = {1.5 * b + 0.42 * c + x0, 0.68 * H};
  } else {
    // When seated or swinging the tail hangs down, with its tip at -0.4 H, below the line his feet
    // stand on.
    c1 = {0.35 * c + x0, 0.17 * H};
    c2 = {b + 0.4 * c + x0, -0.23 * H};
    tip = {1.4 * b + 0.22 * c + x0, -0.4 * H};
  }
  Path tail;
  tail.moveTo(x0, y0).curveTo(c1.x, c1.y, c2.x, c2.y, tip.x, tip.y);
  kit::stroke(p, tail, fixed.devilDarkRed, std::max(0.075 * H, 1.0), Cap::round);
  kit::stroke(p, tail, fixed.devilRed, std::max(0.04 * H, 1.0), Cap::round);
  const double q = 0.085 * H;
  Path spade;
  spade.moveTo(0, 1.35 * q)
      .quadTo(0.75 * q, 0.75 * q, 0.85 * q, -0.05 * q)
      .quadTo(0.55 * q, -0.45 * q, 0, 0)
      .quadTo(-0.55 * q, -0.45 * q, -0.85 * q, -0.05 * q)
      .quadTo(-0.75 * q, 0.75 * q, 0, 1.35 * q)
      .close();
  kit::SavedTransform saved(p);
  kit::translate(p, tip.x, tip.y);
  // A cubic ends in the direction from its last control point to its tip. The spade is modelled
  // pointing up, hence the quarter turn less: a tail ending straight up gives no rotation.
  kit::rotate(p, std::atan2(tip.y - c2.y, tip.x - c2.x) - kPi / 2);
  kit::fill(p, spade, fixed.devilRed);
  kit::stroke(p, spade, fixed.devilDarkRed, std::max(0.022 * H, 1.0), Cap::butt, Join::round);
}

void drawHorns(Horns kind, QPainter& p, double W, double Hh, double w, double Y) {
  // Headband horns are not a shape of their own; drawCostumeOnBody asks for nubs with a raised Hh
  // instead.
  if (kind != Horns::nubs && kind != Horns::curved) return;
  const auto& fixed = FixedColors::shared();
  const double xm = 0.5 * w - 0.08 * W, v = 0.96 * Hh;
  // The horn on the side away from the turn is painted first, so the nearer one overlaps it when
  // they come close.
  const double first = Y >= 0 ? -1 : 1;
  for (double s : {first, -first}) {
    const double F = s * W;
    const double hx = std::max(std::min(0.23 * F + 0.16 * W * Y, xm), -xm);
    Path horn;
    if (kind == Horns::curved) {
      const Point P0{hx, v}, P1{hx + 0.15 * F, 1.06 * Hh}, P2{hx + 0.14 * F, 1.23 * Hh}, P3{hx + 0.01 * F, 1.31 * Hh};
      std::array<Point, 17> sideA, sideB;
      // Samples the curved centre line at 17 points and offsets each along its normal to both
      // sides, which gives a tapering horn that a plain stroke could not.
      for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0, u = 1 - t;
        const Point pt{u * u * u * P0.x + 3 * u * u * t * P1.x + 3 * u * t * t * P2.x + t * t * t * P3.x,
                       u * u * u * P0.y + 3 * u * u * t * P1.y + 3 * u * t * t * P2.y + t * t * t * P3.y};
        Point d{3 * u * u * (P1.x - P0.x) + 6 * u * t * (P2.x - P1.x) + 3 * t * t * (P3.x - P2.x),
                3 * u * u * (P1.y - P0.y) + 6 * u * t * (P2.y - P1.y) + 3 * t * t * (P3.y - P2.y)};
        // The lower bound avoids dividing by zero where the curve's derivative vanishes.
        const double len = std::max(std::hypot(d.x, d.y), 0.001);
        const Point n{-d.y / len, d.x / len};
        // The half width is 0.085 W at the root, about 0.047 W halfway and 0 at the tip, so the
        // two sides meet in a point.
        const double half = 0.085 * W * std::pow(1 - t, 0.85);
        sideA[static_cast<std::size_t>(i)] = {pt.x + n.x * half, pt.y + n.y * half};
        sideB[static_cast<std::size_t>(i)] = {pt.x - n.x * half, pt.y - n.y * half};
      }
      horn.moveTo(sideA[0].x, sideA[0].y);
      for (std::size_t i = 1; i < sideA.size(); ++i) horn.lineTo(sideA[i].x, sideA[i].y);
      // Goes back down the other side to close the outline. The test decrements after comparing,
      // so the unsigned index covers 0 and still stops.
      for (std::size_t i = sideB.size(); i-- > 0;) horn.lineTo(sideB[i].x, sideB[i].y);
      horn.close();
    } else {
      const double G = 0.16 * W * s;
      horn.moveTo(hx - 0.5 * G, v)
          .quadTo(hx - 0.25 * G, 1.088 * Hh, hx + 0.025 * F, 1.12 * Hh)
          .quadTo(hx + 0.6 * G, 1.056 * Hh, hx + 0.5 * G, v)
          .close();
    }
    kit::fill(p, horn, fixed.devilRed);
    kit::stroke(p, horn, fixed.devilDarkRed, std::max(0.025 * Hh, 1.0), Cap::butt, Join::round);
    Path shine;
    if (kind == Horns::curved)
      shine.moveTo(hx + 0.03 * F, 1.02 * Hh).quadTo(hx + 0.1 * F, 1.06 * Hh, hx + 0.1 * F, 1.18 * Hh);
    else
      shine.moveTo(hx - 0.02 * F, 0.99 * Hh).quadTo(hx - 0.03 * F, 1.03 * Hh, hx + 0.01 * F, 1.06 * Hh);
    kit::stroke(p, shine, kit::rgb(1, 0.6, 0.55, 0.8), std::max(0.018 * Hh, 0.8), Cap::round);
  }
}

// Later pieces cover earlier ones here: the fan lies at the very back, the horns in front.
void drawCostumeBehind(QPainter& p, const CreatureFrame& f) {
  const auto& c = f.look.costume;
  const auto& l = f.look;
  if (c.turkey) {
    // The taller middle feather is left out under the pilgrim hat.
    drawFan(p, !c.pilgrimHat, f.W, f.H, f.Y, f.absY, c.fan);
    // Past absY 0.3 the wing on the yawSign side moves behind him; drawCostumeInFront uses the
    // same limit to omit it, and the two must change together or a wing is doubled or lost.
    if (f.absY > 0.3) drawWing(true, p, f.yawSign, f.W, f.H, f.Y, f.absY, c.flap, c.flapPhase);
  }
  if (c.tail) drawTail(p, l.swinging || l.sitting, f.W, f.H, f.w, -f.turnSide, c.swish);
  if (c.ears) drawEars(p, f);
  if (c.horns == Horns::nubs || c.horns == Horns::curved) drawHorns(c.horns, p, f.W, f.H, f.w, f.Y);
}

void drawCostumeOnBody(QPainter& p, const CreatureFrame& f) {
  const auto& c = f.look.costume;
  if (c.coveralls) drawCoveralls(p, f);
  if (c.horns == Horns::headband) {
    drawHeadband(p, f);
    // The nubs stand on the band, so their base height is taken from 1.02 H.
    drawHorns(Horns::nubs, p, f.W, 1.02 * f.H, f.w, f.Y);
  }
  if (c.fork > 0.02) drawFork(p, f);
}

void drawTurkeyFeet(QPainter& p, const CreatureFrame& f, double wo, double sp) {
  const auto& fixed = FixedColors::shared();
  const double W = f.W, H = f.H, Y = f.Y, k = 1 - 0.45 * f.absY;
  const double spreadToe = 0.11 * (1 - 0.5 * f.absY);
  Path legs;
  for (double s : {-1.0, 1.0}) {
    // Turning brings the feet closer by up to 45 percent of the sp part and shifts both slightly
    // with Y; the wo part is not narrowed.
    const double x = s * wo + s * W * sp * k + 0.05 * W * Y;
    legs.moveTo(x, 0.13 * H).lineTo(x, 0.04 * H);
    // Three toes per foot, spread 0.11 W apart facing front and half that at absY 1, all leaning
    // towards the turn.
    for (double d : {(0.06 * Y - spreadToe) * W, 0.06 * Y * W, (0.06 * Y + spreadToe) * W})
      legs.moveTo(x, 0.04 * H).lineTo(x + d, 0);
  }
  kit::stroke(p, legs, kit::darkened(fixed.turkeyOrange, kDark), 0.075 * H, Cap::round);
  kit::stroke(p, legs, fixed.turkeyOrange, 0.05 * H, Cap::round);
}

// The hat and mask go over the snood and wings, and the held things come last so that hands pass
// in front of the mask. The tests on pail and snack are what allow their painters to dereference
// them.
void drawCostumeInFront(QPainter& p, const CreatureFrame& f) {
  const auto& c = f.look.costume;
  if (c.turkey) {
    drawSnood(p, f);
    const bool turned = f.absY > 0.3;
    if (!(turned && f.yawSign == -1)) drawWing(false, p, -1, f.W, f.H, f.Y, f.absY, c.flap, c.flapPhase);
    if (!(turned && f.yawSign == 1)) drawWing(false, p, 1, f.W, f.H, f.Y, f.absY, c.flap, c.flapPhase);
  }
  if (c.pilgrimHat) drawPilgrimHat(p, f);
  if (c.mask) drawSlasher(p, f);
  if (c.pail) drawPail(p, f);
  if (c.knife > 0.02) drawKnife(p, f);
  if (c.snack) drawSnack(p, f);
}

}  // namespace mossbit
