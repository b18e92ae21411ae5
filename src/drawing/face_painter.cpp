/*
 * Draws a creature's face with the kit's y-up painter and, in the CreatureFrame constructor,
 * derives the pose, sizes and colours that the drawing reads. A look and a body size go into the
 * constructor; drawFace then picks the proportions of the face style, turns them into lengths, and
 * draws cheeks, sweat, eyes and mouth, later parts over earlier ones. The painter is shared state,
 * so each step puts back the alpha, transform or clip it changes. In the one-colour silhouette the
 * face is erased out of the body, and the steps rely on clear mode staying on between them.
 */
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/creature_frame.h"
#include "drawing/draw_kit.h"

namespace mossbit {

using kit::Path;
using kit::Saved;
using FaceStyle = PetView::FaceStyle;

namespace {

constexpr double kPi = std::numbers::pi;

enum class EyeKind { whiteWithPupil, whiteWithPupilAndGlint, darkTwoGlints, darkDot };

// The proportions of one face style.
struct StyleMeasures {
  double eyeHeight;   // x H
  double eyeSpacing;  // x W
  double eyeSize;     // x H
  EyeKind kind;
  double eyeWidth;    // horizontal radius, x E
  // Share of E the pupil's centre may move sideways. Travel plus pupilRadius is 0.95 in both
  // white-eyed styles, which keeps the pupil inside the white when it looks fully aside.
  double pupilTravel;
  double pupilRadius;  // x E
  double glint;        // x E (x k E for the big eyes)
  // When false, the ring is still drawn on dark bodies.
  bool ringAlways;
  bool cheeksAlways;
  double mouthRaise;  // x H
  double mouthScale;
  double mouthLine;
  bool omegaSmile;
};

// The tables are static because FaceGeometry keeps a reference to the one returned. Their values
// are positional and must follow the field order of StyleMeasures.
const StyleMeasures& measuresOf(FaceStyle s) {
  static const StyleMeasures classic{0.64, 0.22, 0.105, EyeKind::whiteWithPupil, 1, 0.45, 0.5, 0,
                                     true, false, 0, 1, 1, false};
  static const StyleMeasures bigEyes{0.58, 0.23, 0.12, EyeKind::whiteWithPupilAndGlint, 1, 0.27,
                                     0.68, 0.32, true, true, 0.035, 0.68, 1.15, false};
  static const StyleMeasures shiny{0.57, 0.22, 0.10, EyeKind::darkTwoGlints, 0.8, 0, 0, 0.32,
                                   false, true, 0.035, 0.68, 1.15, false};
  static const StyleMeasures dots{0.53, 0.25, 0.055, EyeKind::darkDot, 1, 0, 0, 0.36,
                                  false, true, 0.025, 0.68, 1.15, true};
  switch (s) {
    case FaceStyle::bigEyes: return bigEyes;
    case FaceStyle::shiny: return shiny;
    case FaceStyle::dots: return dots;
    case FaceStyle::classic: break;
  }
  return classic;
}

struct FaceGeometry {
  const CreatureFrame& f;
  const StyleMeasures& m;
  double Ye;  // eye height
  double E;   // eye radius
  double sp;  // eye spacing, x W
};

void drawCheeks(QPainter& p, const FaceGeometry& g) {
  const CreatureFrame& f = g.f;
  const auto& l = f.look;
  const double W = f.W, H = f.H;
  if (!g.m.cheeksAlways) {
    // Chewing alone is enough to show these cheeks: the constructor gives blush an alpha of 0.55 *
    // 0.6 = 0.33 for it.
    if (!(l.inflate > 0.05 || l.flush > 0.05 || l.chew > 0)) return;
    Path cheeks;
    cheeks.addCircle(-0.31 * W, 0.42 * H, 0.11 * W).addCircle(0.31 * W, 0.42 * H, 0.11 * W);
    kit::fill(p, cheeks, f.blush);
    return;
  }
  // The 0.32 floor keeps a faint blush at rest; inflate or flush takes over above about 0.58 and
  // reaches 0.55 at 1.
  const QColor c = kit::rgb(1, 0.45, 0.5, std::max(0.55 * std::max(l.inflate, l.flush), 0.32));
  Path cheeks;
  for (double s : {-1.0, 1.0}) {
    // The box is given by its lower-left corner, hence the half width of 0.09 W taken off. Its top
    // ends 0.005 H below the eye, so the cheek follows the eye's size and height.
    cheeks.addEllipse(0.18 * W * f.Y + s * W * (g.sp + 0.08) - 0.09 * W, g.Ye - g.E - 0.09 * H,
                      0.18 * W, 0.085 * H);
  }
  kit::fill(p, cheeks, c);
}

void drawSweat(QPainter& p, const CreatureFrame& f) {
  const auto& l = f.look;
  const double W = f.W, H = f.H, d = 0.085 * H;
  kit::SavedAlpha saved(p);
  // The two drops run half a cycle apart, so one is in mid-fall while the other wraps round.
  const struct {
    double ph;
    double x;
  } drops[] = {{kit::frac(0.5 * l.heatPhase), 0.36 * W + 0.1 * W * f.Y},
               {kit::frac(0.5 * l.heatPhase + 0.5), 0.1 * W * f.Y - 0.36 * W}};
  for (const auto& drop : drops) {
    const double x = drop.x, ph = drop.ph;
    // The drop slides from 0.92 H down to 0.47 H as ph goes from 0 to 1.
    const double yt = (0.92 - 0.45 * ph) * H;
    Path tear;
    tear.moveTo(x, yt + 1.2 * d)
        .curveTo(x + 0.9 * d, yt + 0.1 * d, x + 0.7 * d, yt - 0.6 * d, x, yt - 0.6 * d)
        .curveTo(x - 0.7 * d, yt - 0.6 * d, x - 0.9 * d, yt + 0.1 * d, x, yt + 1.2 * d);
    // Fades in until ph = 1/6 and out from ph = 2/3, so the jump from the bottom back to the top
    // happens at zero alpha.
    kit::setAlpha(p, l.sweat * std::min({6 * ph, 3 * (1 - ph), 1.0}));
    kit::fill(p, tear, kit::rgb(0.72, 0.88, 1));
    kit::stroke(p, tear, kit::rgb(0.25, 0.5, 0.8, 0.9), 1);
  }
}

void drawClosedEye(QPainter& p, const FaceGeometry& g, double ex, double s, double lw) {
  const CreatureFrame& f = g.f;
  const auto& l = f.look;
  const double E = g.E, Ye = g.Ye;
  // A plain blink stays a flat line even for a face with happy closed eyes; only napping curves
  // it.
  const bool smiling = l.blink ? l.napping : (l.napping || f.face.happyClosedEyes);
  Path eye;
  if (l.squeeze) {
    // A chevron whose tip points at the middle of the face; s mirrors it for the other eye.
    eye.moveTo(ex + 0.7 * s * E, Ye + 0.55 * E)
        .lineTo(ex - 0.55 * s * E, Ye)
        .lineTo(ex + 0.7 * s * E, Ye - 0.55 * E);
  } else if (l.holdingBreath) {
    // Angles 0.2 pi to 0.8 pi pass over the top of the circle, giving an arch.
    eye.arc(ex, Ye - 0.5 * E, 0.9 * E, 0.2 * kPi, 0.8 * kPi);
  } else if (smiling) {
    // Angles 1.2 pi to 1.8 pi pass under the circle, giving a cup.
    eye.arc(ex, Ye + 0.4 * E, 0.9 * E, 1.2 * kPi, 1.8 * kPi);
  } else {
    eye.moveTo(ex - E, Ye).lineTo(ex + E, Ye);
  }
  kit::stroke(p, eye, f.feature, lw, kit::Cap::round, kit::Join::round);
}

void drawOpenEye(QPainter& p, const FaceGeometry& g, double ex, double s, bool near, double lw) {
  const CreatureFrame& f = g.f;
  const auto& l = f.look;
  const auto& m = g.m;
  const double E = g.E, Ye = g.Ye;
  // Turning the body drags the gaze along; the clamp stops yaw and gaze together from pushing the
  // pupil past its travel.
  const double lx = kit::clampTo(l.eyeOffset.x + 0.8 * f.Y, -1, 1);
  const double ly = l.eyeOffset.y;
  const double c = l.crossEyed;

  // The eye's box, for the lid and the ring.
  double bx, by, bw, bh;
  if (m.kind == EyeKind::whiteWithPupil || m.kind == EyeKind::whiteWithPupilAndGlint) {
    Path white;
    white.addCircle(ex, Ye, E);
    kit::fill(p, white, f.white);
    const double t = m.pupilTravel, k = m.pupilRadius;
    // crossEyed blends two positions: at 0 the pupil follows the gaze, at 1 it ignores it and sits
    // a full travel towards the nose, since -s points inwards for either eye.
    const double px = ex + (1 - c) * lx * E * t - s * c * E * t;
    const double py = Ye + (1 - c) * ly * E * (t - 0.05) - 0.15 * c * E;
    Path pupil;
    pupil.addCircle(px, py, k * E);
    // In the one-colour silhouette the pupil alone shows, black inside the
    // hole the eye makes.
    if (l.plain) kit::setClearMode(p, false);
    kit::fill(p, pupil, f.ink);
    // Erasing must resume here, as the glint, the ring and the mouth drawn later count on it.
    if (l.plain) kit::setClearMode(p, true);
    if (m.kind == EyeKind::whiteWithPupilAndGlint) {
      Path glint;
      // The offset leaves out s, so both eyes carry the glint on the same side.
      glint.addCircle(px - 0.38 * k * E, py + 0.36 * k * E, m.glint * k * E);
      kit::fill(p, glint, f.white);
    }
    bx = ex - E, by = Ye - E, bw = 2 * E, bh = 2 * E;
  } else {
    const double rx = m.eyeWidth * E;
    // There is no separate pupil here: the whole dark ellipse shifts, by at most 0.18 of its half
    // width for the gaze.
    const double cx = ex + (1 - c) * lx * rx * 0.18 - 0.35 * s * c * rx;
    const double cy = Ye + (1 - c) * ly * E * 0.12 - 0.1 * c * E;
    Path eye;
    eye.addEllipse(cx - rx, cy - E, 2 * rx, 2 * E);
    kit::fill(p, eye, f.ink);
    Path glints;
    glints.addCircle(cx - 0.32 * rx, cy + 0.36 * E, m.glint * E);
    if (m.kind == EyeKind::darkTwoGlints) glints.addCircle(cx + 0.38 * rx, cy - 0.34 * E, 0.15 * E);
    kit::fill(p, glints, f.white);
    bx = cx - rx, by = cy - E, bw = 2 * rx, bh = 2 * E;
  }

  const double droop = f.face.lidDroop;
  if (droop > 0.02) {
    // A full save is needed because the clip has to be undone before the ring and the brow are
    // drawn.
    Saved saved(p);
    Path ball;
    ball.addEllipse(bx, by, bw, bh);
    kit::clipTo(p, ball);
    // The lid hangs from the top of the box. With by = 40, bh = 20 and droop 0.25 its edge is at
    // 60 - 5 = 55.
    const double top = by + bh - droop * bh;
    Path lid;
    lid.addRect(bx, top, bw, by + bh - top);
    kit::fill(p, lid, f.body);
    Path edge;
    edge.moveTo(bx, top).lineTo(bx + bw, top);
    kit::stroke(p, edge, f.feature, 0.8 * lw);
  }

  if (m.ringAlways || f.dark) {
    Path ring;
    ring.addEllipse(bx, by, bw, bh);
    kit::stroke(p, ring, f.feature, std::min(0.32 * E, 1.0));
  }

  const double lift = f.face.browLift, tilt = f.face.browTilt;
  // With nearBrowOnly set, the far brow still shows while the face is almost frontal. No lift and
  // no tilt means no brow at all.
  if ((lift != 0 || tilt != 0) && (near || !f.face.nearBrowOnly || f.absY < 0.2)) {
    const double browY = Ye + (1.35 + 0.5 * lift) * E;
    Path brow;
    // Positive tilt raises the inner end and lowers the outer one; negative tilt does the reverse.
    brow.moveTo(ex + 0.9 * s * E, browY - 0.25 * tilt * E).lineTo(ex - 0.9 * s * E, browY + 0.35 * tilt * E);
    kit::stroke(p, brow, f.feature, lw, kit::Cap::round);
  }
}

void drawEyes(QPainter& p, const FaceGeometry& g) {
  const CreatureFrame& f = g.f;
  const auto& l = f.look;
  const double W = f.W, H = f.H, E = g.E, Ye = g.Ye;
  const double lw = std::max(0.04 * H, 1.5);
  // Alpha of the far eye: 1 up to absY 0.4, 0.5 at 0.625 and 0 at 0.85. Past that it is negative,
  // and the loop skips the eye.
  const double ff = 1 - std::max(f.absY - 0.4, 0.0) / 0.45;
  const bool closed = l.blink || l.napping || l.holdingBreath || l.squeeze || f.face.lidDroop >= 0.95;
  for (double s : {-1.0, 1.0}) {
    // Exact comparison works because both sides hold only -1 or 1. At zero yaw the right eye
    // counts as near.
    const bool near = s == f.yawSign;
    if (!near && !(ff > 0.01)) continue;
    kit::SavedAlpha saved(p);
    kit::setAlpha(p, near ? 1 : ff);
    // Keeps the eye on the narrowed body. With W = H = 100, classic style and full yaw, w is 55
    // and E 10.5, so the wanted 44 is cut to 17.5.
    const double cap = 0.5 * f.w - 0.95 * E;
    const double ex = std::max(std::min(s * g.sp * W + 0.22 * W * f.Y, cap), -cap);
    // Dizzy crosses win over closed eyes.
    if (l.mood == PetView::Mood::dizzy) {
      Path cross;
      cross.moveTo(ex - 0.7 * E, Ye - 0.7 * E).lineTo(ex + 0.7 * E, Ye + 0.7 * E);
      cross.moveTo(ex - 0.7 * E, Ye + 0.7 * E).lineTo(ex + 0.7 * E, Ye - 0.7 * E);
      kit::stroke(p, cross, f.feature, lw, kit::Cap::round);
    } else if (closed) {
      drawClosedEye(p, g, ex, s, lw);
    } else {
      drawOpenEye(p, g, ex, s, near, lw);
    }
  }
}

void drawMouth(QPainter& p, const FaceGeometry& g) {
  const CreatureFrame& f = g.f;
  const auto& l = f.look;
  const auto& m = g.m;
  const double W = f.W, H = f.H;
  kit::SavedTransform saved(p);
  // The last call acts first on a point, so the three together scale the mouth about its own line
  // at 0.36 H and then move it. The shapes below can use unscaled coordinates round y0, but their
  // line widths are scaled too.
  kit::translate(p, 0.2 * W * f.Y, 0.36 * H + m.mouthRaise * H);
  kit::scale(p, std::max(1 - 0.5 * f.absY, 0.35) * m.mouthScale, m.mouthScale);
  kit::translate(p, 0, -0.36 * H);
  const double y0 = 0.36 * H;
  const double lw = std::max(0.045 * H, 1.5) * m.mouthLine;

  auto strokeIt = [&](const Path& path) { kit::stroke(p, path, f.feature, lw, kit::Cap::round); };
  auto fillEllipse = [&](double x, double y, double w, double h, const QColor& c) {
    Path e;
    e.addEllipse(x, y, w, h);
    kit::fill(p, e, c);
  };
  auto arc = [&](double cx, double cy, double r, double a0, double a1) {
    Path a;
    a.arc(cx, cy, r, a0, a1);
    strokeIt(a);
  };
  auto omega = [&] {
    const double r = 0.075 * W, y = y0 + 0.4 * r;
    Path o;
    o.arc(-r, y, r, kPi, 2 * kPi);
    // Starts a second subpath, so the peak in the middle gets round caps instead of a miter join.
    o.moveTo(0, y);
    o.arc(r, y, r, kPi, 2 * kPi);
    strokeIt(o);
  };

  // Passing states come before the mood's own mouth, and their order here settles which one wins.
  if (l.chew > 0) {
    // Runs between 0.25 and 1, so the chewing mouth never shuts completely; it stays centred on y0
    // because its offset is half its height.
    const double o = std::abs(std::sin(11 * l.chew)) * 0.75 + 0.25;
    fillEllipse(-0.07 * W, y0 - 0.045 * H * o, 0.14 * W, 0.09 * H * o, f.feature);
  } else if (l.holdingBreath || l.squeeze) {
    Path line;
    line.moveTo(-0.07 * W, y0).lineTo(0.07 * W, y0);
    strokeIt(line);
  } else if (l.napping) {
    arc(0, y0 + 0.04 * H, 0.1 * W, 1.2 * kPi, 1.8 * kPi);
  } else if (l.inflate > 0.5) {
    fillEllipse(-0.05 * W, y0 - 0.04 * H, 0.1 * W, 0.08 * H, f.feature);
  } else {
    switch (f.face.mouth) {
      case 0:
        if (m.omegaSmile) omega();
        else arc(0, y0 + 0.06 * H, 0.2 * W, 1.15 * kPi, 1.85 * kPi);
        break;
      case 1:
        if (m.omegaSmile) omega();
        else arc(0, y0 + 0.04 * H, 0.12 * W, 1.2 * kPi, 1.8 * kPi);
        break;
      case 2: {
        Saved inner(p);
        const double cy = y0 + 0.04 * H;
        Path open;
        open.moveTo(-0.2 * W, cy).lineTo(0.2 * W, cy);
        // Clockwise from 0 to pi passes under the centre, so the chord and arc enclose a bowl; the
        // other direction would make a dome.
        open.arc(0, cy, 0.2 * W, 0, kPi, kit::Direction::clockwise).close();
        kit::fill(p, open, f.feature);
        // Cuts the tongue to the mouth's shape. The inner save lifts this clip again.
        kit::clipTo(p, open);
        fillEllipse(-0.1 * W, y0 - 0.16 * H, 0.2 * W, 0.14 * H, f.tongue);
        break;
      }
      case 3: {
        Path line;
        line.moveTo(-0.14 * W, y0).lineTo(0.14 * W, y0);
        strokeIt(line);
        break;
      }
      case 4: fillEllipse(-0.08 * W, y0 - 0.07 * H, 0.16 * W, 0.14 * H, f.feature); break;
      case 5: fillEllipse(-0.045 * W, y0 - 0.04 * H, 0.09 * W, 0.08 * H, f.feature); break;
      case 6:
        fillEllipse(-0.13 * W, y0 - 0.12 * H, 0.26 * W, 0.24 * H, f.feature);
        // Nothing clips this tongue: it rests on the mouth's lowest point and fits only by its
        // size.
        fillEllipse(-0.07 * W, y0 - 0.12 * H, 0.14 * W, 0.09 * H, f.tongue);
        break;
      case 7: arc(0, y0 - 0.08 * H, 0.16 * W, 0.2 * kPi, 0.8 * kPi); break;
      default: break;
    }
  }
}

}  // namespace

// The save undoes both the body clip and clear mode, so the caller's painter comes back unchanged.
void drawFace(QPainter& p, const CreatureFrame& f) {
  const auto& l = f.look;
  Saved saved(p);
  kit::clipTo(p, f.bodyPath);
  // The one-colour silhouette gets holes where the face is.
  if (l.plain) kit::setClearMode(p, true);
  const StyleMeasures& m = measuresOf(l.faceStyle);
  const FaceGeometry g{f, m, m.eyeHeight * f.H, m.eyeSize * f.H * f.face.eyeScale * l.eyeBoost,
                       m.eyeSpacing};
  drawCheeks(p, g);
  if (l.sweat > 0.02) drawSweat(p, f);
  drawEyes(p, g);
  drawMouth(p, g);
}

// ---- the frame's derived values

CreatureFrame::CreatureFrame(const PetView::Look& l, double bodyWidth, double bodyHeight)
    : look(l), face(PetView::faceOf(l.mood)), W(bodyWidth), H(bodyHeight) {
  // The order of the steps matters: w needs absY, the radius needs w, and the path needs both. A
  // NaN yaw becomes -1 here.
  Y = kit::clampTo(l.yaw, -1, 1);
  absY = std::abs(Y);
  yawSign = Y >= 0 ? 1 : -1;
  // Within 0.05 of frontal the yaw's sign says little, so the facing decides.
  turnSide = absY > 0.05 ? yawSign : l.facing;
  w = W * (1 - 0.45 * absY);
  walkFlag = l.walking || l.climbing;
  if (l.dancing) {
    // The absolute sine only lifts, twice per full turn of walkPhase; the sway below runs at half
    // the phase, so one sway spans four bobs.
    bob = std::abs(std::sin(l.walkPhase)) * H * 0.12;
  } else if (walkFlag) {
    bob = std::abs(std::sin(l.walkPhase)) * H * 0.05 * (1 - 0.8 * l.cartArms);
  }
  if (l.dancing) {
    lean = std::sin(0.5 * l.walkPhase) * 0.18;
  } else if (l.skating) {
    lean = 0.5 * l.boardTilt - 0.08 * l.facing;
  } else if (l.peeking) {
    lean = 0.14 * l.facing;
  } else if (walkFlag) {
    lean = std::sin(l.walkPhase) * 0.06 * (1 - l.cartArms);
  }
  lean += l.wiggle;
  breathe = 1 + 0.15 * l.inflate;
  const double napBreath = l.napping ? std::sin(1.6 * l.napPhase) * 0.03 : 0;
  const double sit = l.sitting ? 1 : 0;
  // Squash and stretch push the two scales opposite ways: squash 1 alone gives 1.3 across and 0.7
  // up. Inflating multiplies both alike.
  sx = (1 + 0.3 * l.squash - 0.12 * l.stretch + 0.08 * sit + 0.07 * l.surf - napBreath) * breathe;
  sy = (1 - 0.3 * l.squash + 0.18 * l.stretch - 0.1 * sit - 0.09 * l.surf + napBreath) * breathe;
  if (l.cornerRadius) {
    bodyRadius = *l.cornerRadius;
  } else {
    const double b = std::min(W, w) * (l.faceStyle == FaceStyle::classic ? 0.18 : 0.27);
    // Goes from the style's radius to half the smaller side as inflate rises. A frontal classic
    // body of 100 x 100 has 18 at rest, 34 at 0.5 and 50 at 1.
    bodyRadius = b + (std::min(H, w) * 0.5 - b) * l.inflate;
  }
  outlineWidth = l.outline ? *l.outline : std::max(0.035 * H, 1.5);

  const double r = l.color.r, g = l.color.g, b = l.color.b;
  // Weighted brightness, with green counting most: pure blue gives 0.114 and is dark, pure green
  // 0.587 and is not. Dark bodies get pale features and a ring round the eyes.
  dark = 0.299 * r + 0.587 * g + 0.114 * b < 0.3;
  const QColor black = kit::rgb(0, 0, 0);
  const QColor inkColor = kit::rgb(0.12, 0.10, 0.14);
  body = l.plain ? black : kit::rgb(r, g, b);
  light = kit::rgb(std::min(0.4 * r + 0.6, 1.0), std::min(0.4 * g + 0.6, 1.0), std::min(0.4 * b + 0.6, 1.0));
  outline = l.plain ? black : kit::rgb(r * 0.55, g * 0.55, b * 0.55);
  ink = l.plain ? black : inkColor;
  feature = l.plain ? black : dark ? kit::rgb(0.94, 0.93, 0.96) : inkColor;
  white = kit::rgb(1, 1, 1);
  blush = kit::rgb(1, 0.45, 0.5, 0.55 * std::max({l.inflate, l.flush, l.chew > 0 ? 0.6 : 0.0}));
  tongue = kit::rgb(0.95, 0.45, 0.5);
  // Centred on x = 0 with its foot at y = 0. The lean, bob and scales are not applied to this
  // path.
  bodyPath.addRoundedRect(-w / 2, 0, w, H, bodyRadius);
}

}  // namespace mossbit
