/*
 * Turns one PetView into a drawn frame. paintPetView rejects unusable sizes, sets up a y-up frame
 * clipped to the visible area, has sanitize copy the look into bounded numbers and passes that
 * copy to drawCreature. There a CreatureFrame is worked out once and read by the helpers, which
 * draw in whatever transform is current, so the order of calls in drawCreature settles both the
 * stacking and the coordinates of each piece. Two things outlive a frame: the sanitized look, kept
 * per thread, and the measured bubble text, kept in one slot until the application ends.
 */
#include "drawing/creature_painter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "drawing/clip.h"
#include "drawing/costume_painter.h"
#include "drawing/creature_frame.h"
#include "drawing/draw_kit.h"
#include "drawing/fixed_colors.h"

namespace mossbit {

using kit::Path;
using kit::Saved;

namespace {

constexpr double kPi = std::numbers::pi;

// Bigger than any screen; beyond this a measure is a fault, not a size.
constexpr double kMaxLength = 1e5;
// Pose amounts are 0...1 in practice; far beyond that a shape only grows
// off the view, so bound them where the numbers stay harmless.
constexpr double kMaxAmount = 100;
// Phases and clocks grow without end; any finite value is fine.
constexpr double kMaxPhase = 1e9;

// How much of a bubble text is shown: enough for any sentence he says, few
// enough that measuring and drawing stay cheap whatever the text holds.
constexpr int kBubbleMaxChars = 160;
constexpr int kBubbleMaxLines = 4;
// A UTF-8 character takes at most 4 bytes, so 640 bytes of valid text hold at least 160 characters
// and this limit never cuts shorter than kBubbleMaxChars would.
constexpr std::size_t kBubbleMaxBytes = 4 * kBubbleMaxChars;

// For a value that is not finite the fallback is used, and the result is then held within
// -100...100. Callers whose field has another default either pass it or put it back afterwards.
double amount(double v, double fallback = 0) {
  return kit::clampTo(kit::finiteOr(v, fallback), -kMaxAmount, kMaxAmount);
}
double phase(double v) { return kit::clampTo(kit::finiteOr(v, 0), -kMaxPhase, kMaxPhase); }
double unitChannel(double v, double fallback) { return kit::clampTo(kit::finiteOr(v, fallback), 0, 1); }

// The costume's numbers, bounded like the look's; sides are -1 or +1.
void sanitizeCostume(const PetView::Costume& in, PetView::Costume& c) {
  // `c` must already hold a copy of `in`: the loops below bound it in place, while the single
  // lines read the untouched input again. `d` supplies the defaults.
  const PetView::Costume d;
  for (double* v : {&c.fork, &c.forkAngle, &c.forkDrop, &c.maskLift, &c.knife, &c.knifeJab, &c.pailRaise, &c.fan,
                    &c.flap}) {
    *v = amount(*v);
  }
  c.swish = phase(in.swish);
  c.flapPhase = phase(in.flapPhase);
  // The loop above has already held this to 100, which is right for an amount but too tight for a
  // distance, so it is taken afresh from `in` with the length bound.
  c.forkDrop = kit::clampTo(kit::finiteOr(in.forkDrop, 0), -kMaxLength, kMaxLength);
  // A NaN compares false with 0 and so becomes +1; a side of 0 becomes +1 as well.
  for (double* side : {&c.forkSide, &c.knifeSide, &c.pailSide, &c.snackSide}) *side = *side < 0 ? -1 : 1;
  // These two must test `in`, because the copies in `c` are finite by now and no longer show that
  // the input was not.
  if (!std::isfinite(in.pailSide)) c.pailSide = d.pailSide;
  if (!std::isfinite(in.fan)) c.fan = d.fan;
  // The optional pieces are bounded only when present; an empty one stays empty, which is what
  // keeps the piece out of the drawing.
  if (c.marshmallow) c.marshmallow = amount(*c.marshmallow);
  if (c.pail) c.pail = amount(*c.pail);
  if (c.snack) {
    c.snack->lift = amount(c.snack->lift);
    c.snack->left = amount(c.snack->left);
  }
  // The cast to unsigned turns a negative value into a huge one, so a single comparison catches
  // values on either side of the enum's range.
  if (static_cast<unsigned>(c.horns) > static_cast<unsigned>(PetView::Costume::Horns::headband)) c.horns = d.horns;
}

// Writes into `l` a copy of the look whose numbers are all finite and
// bounded, so that no NaN or absurd value reaches a transform or a path.
// Assigning into a kept look reuses the bubble text's storage.
void sanitize(const PetView::Look& in, PetView::Look& l) {
  // `in` and `l` must be two different looks, since later lines go back to `in` for the values as
  // they were before bounding.
  l = in;
  const PetView::Look d;
  for (double* v : {&l.facing, &l.yaw, &l.dockHands, &l.board, &l.boardTilt, &l.lift, &l.push,
                    &l.squash, &l.stretch, &l.legSwing, &l.wiggle, &l.inflate, &l.parachute,
                    &l.surf, &l.flail, &l.cartArms, &l.crossEyed, &l.swing, &l.swingSide, &l.flush,
                    &l.sweat, &l.steam, &l.fan, &l.fanSide, &l.coverEars, &l.eyeBoost}) {
    *v = amount(*v);
  }
  // Fields whose default is not 0 fall back to their default.
  if (!std::isfinite(in.facing)) l.facing = d.facing;
  if (!std::isfinite(in.swingSide)) l.swingSide = d.swingSide;
  if (!std::isfinite(in.fanSide)) l.fanSide = d.fanSide;
  if (!std::isfinite(in.eyeBoost)) l.eyeBoost = d.eyeBoost;
  // Phases are left out of the loop above because they keep growing: held to 100, an animation
  // would freeze once its clock got there.
  for (double* v : {&l.roll, &l.boardFlip, &l.walkPhase, &l.napPhase, &l.armPhase, &l.heatPhase,
                    &l.chew}) {
    *v = phase(*v);
  }
  // He can be lifted by far more than 100 points, so this replaces the amount bound from the first
  // loop with the length bound.
  l.lift = kit::clampTo(kit::finiteOr(in.lift, 0), -kMaxLength, kMaxLength);
  l.eyeOffset.x = amount(in.eyeOffset.x);
  l.eyeOffset.y = amount(in.eyeOffset.y);
  l.color.r = unitChannel(in.color.r, d.color.r);
  l.color.g = unitChannel(in.color.g, d.color.g);
  l.color.b = unitChannel(in.color.b, d.color.b);
  // A radius that is not finite is dropped rather than set to 0, so it counts as not given; the
  // outline below is treated the same way.
  if (l.cornerRadius && !std::isfinite(*l.cornerRadius)) l.cornerRadius.reset();
  if (l.cornerRadius) l.cornerRadius = kit::clampTo(*l.cornerRadius, 0, kMaxLength);
  if (l.outline && !std::isfinite(*l.outline)) l.outline.reset();
  if (l.outline) l.outline = kit::clampTo(*l.outline, 0, 1000);
  sanitizeCostume(in.costume, l.costume);
  // moodCount is itself the first value out of range, hence >= here, while the face style is
  // compared with > against a value that is still allowed.
  if (static_cast<unsigned>(l.mood) >= static_cast<unsigned>(PetView::moodCount)) l.mood = d.mood;
  if (static_cast<unsigned>(l.faceStyle) > static_cast<unsigned>(PetView::FaceStyle::dots)) {
    l.faceStyle = d.faceStyle;
  }
}

// The bubble's text, shortened to what a bubble can sensibly show. Control
// characters other than line breaks become spaces.
QString bubbleText(const std::string& raw) {
  // The text is cut first by bytes, before decoding, so a huge string costs no more than 640 bytes
  // of work. The cuts by characters and by lines follow on the decoded text.
  std::size_t n = std::min(raw.size(), kBubbleMaxBytes);
  bool cut = n < raw.size();
  // Never split a UTF-8 sequence.
  while (cut && n > 0 && (static_cast<unsigned char>(raw[n]) & 0xC0) == 0x80) --n;
  QString text = QString::fromUtf8(raw.data(), static_cast<qsizetype>(n));
  for (QChar& c : text) {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\t') || (c.category() == QChar::Other_Control && c != QLatin1Char('\n'))) {
      c = QLatin1Char(' ');
    }
  }
  if (text.size() > kBubbleMaxChars) {
    qsizetype keep = kBubbleMaxChars;
    // QString counts UTF-16 units, and a character outside the basic plane takes two. If unit 160
    // is the first half of such a pair, 159 units are kept, so that no lone half is left at the
    // end.
    if (text.at(keep - 1).isHighSurrogate()) --keep;
    text.truncate(keep);
    cut = true;
  }
  qsizetype lines = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The fourth line break ends the text, which leaves four lines. The count rises only at a line
    // break, because && skips the increment for other characters.
    if (text.at(i) == QLatin1Char('\n') && ++lines == kBubbleMaxLines) {
      text.truncate(i);
      cut = true;
      break;
    }
  }
  if (cut) text += QChar(0x2026);
  return text;
}

// The bubble's text as drawn, with its font and size: worked out again only
// when the text or what its measure depends on changes, not every frame
// the bubble shows.
struct PreparedBubble {
  std::string raw;
  double H = 0;
  int dpi = 0;
  const QCoreApplication* app = nullptr;
  bool valid = false;
  QString text;
  QFont font;
  QSizeF size;
};

// The one slot shared by all bubbles. It holds a pointer, so the font inside can be destroyed
// early, at the application's end, rather than with the other statics.
std::unique_ptr<PreparedBubble>& preparedBubbleSlot() {
  static std::unique_ptr<PreparedBubble> b;
  return b;
}

// Its font goes before the application that made the font's engines does.
void dropPreparedBubble() { preparedBubbleSlot().reset(); }

// Returns the kept bubble when text, height, resolution and application all match, and otherwise
// refills it in place. The reference is therefore good only until the next call or until the slot
// is dropped.
const PreparedBubble& prepareBubble(QPainter& p, const std::string& raw, double H) {
  std::unique_ptr<PreparedBubble>& slot = preparedBubbleSlot();
  if (!slot) {
    slot = std::make_unique<PreparedBubble>();
    // Registered once for each bubble made: if the slot has been emptied and is used again, the
    // new bubble gets its own clean-up.
    qAddPostRoutine(dropPreparedBubble);
  }
  PreparedBubble& b = *slot;
  const int dpi = p.device() != nullptr ? p.device()->logicalDpiY() : 0;
  const QCoreApplication* app = QCoreApplication::instance();
  if (b.valid && b.raw == raw && b.H == H && b.dpi == dpi && b.app == app) return b;
  b.raw = raw;
  b.H = H;
  b.dpi = dpi;
  b.app = app;
  // Set before the text is worked out, so that a text which comes out empty is remembered too and
  // not prepared again each frame.
  b.valid = true;
  b.text = bubbleText(raw);
  // Font and size keep their earlier values here, so a caller must look at the text before using
  // them, as drawBubble does.
  if (b.text.isEmpty()) return b;
  b.font = kit::systemFont(p, std::max(0.28 * H, 10.0), QFont::DemiBold);
  // A text wider than the box keeps its width and overhangs the box evenly
  // on both sides (drawBubble centres it).
  b.size = kit::measureText(p, b.font, b.text);
  return b;
}

void drawBubble(QPainter& p, const CreatureFrame& f, const std::string& raw, double viewWidth) {
  const double H = f.H;
  const PreparedBubble& prepared = prepareBubble(p, raw, H);
  if (prepared.text.isEmpty()) return;
  const QString& text = prepared.text;
  const QSizeF size = prepared.size;
  const double px = 0.22 * H, py = 0.14 * H;
  const double tw = size.width(), th = size.height();
  // Leaves 2 points free on each side of the view. In a view 4 points wide or narrower nothing
  // remains, and the next line gives up.
  const double bw = std::min(2 * px + tw, viewWidth - 4);
  if (!(bw > 0)) return;
  const double bh = 2 * py + th;
  // The bubble is drawn before drawCreature rolls or lifts the frame. That keeps the text upright
  // while he turns, but means his lift has to be added here.
  const double y0 = 1.3 * H + f.look.lift;
  const double x0 = -bw / 2;
  const QColor paper = kit::rgb(1, 1, 1, 0.96);
  Path box;
  box.addRoundedRect(x0, y0, bw, bh, 0.4 * bh);
  kit::fill(p, box, paper);
  Path tail;
  // The base reaches 1 point into the box so that no gap shows between the two shapes.
  tail.moveTo(-0.12 * H, y0 + 1).lineTo(0, y0 - 0.16 * H).lineTo(0.12 * H, y0 + 1).close();
  kit::fill(p, tail, paper);
  kit::stroke(p, box, f.outline, 1);
  kit::drawText(p, prepared.font, kit::rgb(0.12, 0.10, 0.14), text,
                QPointF(x0 + (bw - tw) / 2, y0 + py), size);
}

void drawSkateboard(QPainter& p, const CreatureFrame& f) {
  const auto& l = f.look;
  const double W = f.W, H = f.H;
  const double L = 1.4 * W * l.board;
  const double r = std::max(0.06 * H, 2.0);
  const double d = std::max(0.075 * H, 2.0);
  // The flip is faked by squeezing the deck's height by the cosine of its angle. At a quarter turn
  // c is near 0 and the deck shows as a thin edge; beyond that c is negative and the other side's
  // colour is used.
  const double c = std::cos(l.boardFlip);
  {
    kit::SavedTransform s(p);
    kit::translate(p, 0, -d / 2);
    kit::rotate(p, l.boardTilt);
    // The wheels go down before the squeeze below, so they stay round, and they are left out while
    // the board is nearly edge-on.
    if (std::abs(c) > 0.35) {
      for (double side : {-1.0, 1.0}) {
        const double cx = 0.32 * L * side, cy = -d / 2 - 0.7 * r;
        Path wheel;
        wheel.addCircle(cx, cy, r);
        kit::fillAndStroke(p, wheel, kit::rgb(0.95, 0.92, 0.85), f.ink, 1);
        Path hub;
        hub.addCircle(cx, cy, 0.4 * r);
        kit::fill(p, hub, f.ink);
      }
    }
    // The floor of 0.12 keeps the deck visible when edge-on and the transform from collapsing to
    // nothing.
    kit::scale(p, 1, std::max(std::abs(c), 0.12));
    const QColor deck = c >= 0 ? kit::rgb(0.42, 0.27, 0.16) : kit::rgb(0.85, 0.75, 0.55);
    Path board;
    board.addRoundedRect(-L / 2, -d / 2, L, d, d / 2);
    kit::fillAndStroke(p, board, deck, f.outline, 1);
    for (double side : {-1.0, 1.0}) {
      Path kick;
      kick.addEllipse(0.5 * L * side - 0.6 * d, -0.2 * d, 1.2 * d, 1.4 * d);
      kit::fill(p, kick, deck);
    }
  }
  if (l.push > 0.05) {
    // The sine takes the leg out and back: nothing at push 0, the full 0.3 H at 0.5, nothing again
    // at 1. It is drawn outside the saved block, so the board's tilt does not turn it.
    const double a = std::sin(l.push * kPi) * 0.3 * H;
    const double x = -0.35 * W * l.facing - 0.075 * W - 0.5 * a * l.facing;
    Path leg;
    leg.addRoundedRect(x, -0.6 * a, 0.15 * W, a, 0.075 * W);
    kit::fillAndStroke(p, leg, f.body, f.outline, 1);
  }
}

void drawParachute(QPainter& p, const CreatureFrame& f) {
  const double W = f.W, H = f.H, pr = f.look.parachute;
  const double hb = H * f.breathe;
  const double cy = 0.15 * H + hb + 0.85 * H * pr;
  const double hw = 0.95 * W * pr;
  Path lines;
  for (double s : {-1.0, 1.0}) lines.moveTo(0.92 * hw * s, cy).lineTo(0.32 * W * s, 0.95 * hb);
  kit::stroke(p, lines, f.outline, 1);
  kit::SavedTransform saved(p);
  kit::translate(p, 0, cy);
  // Squeezes the half circle of radius hw to a dome 0.45 H * pr high. With W = H = 100 and pr = 1,
  // hw is 95, the factor about 0.47 and the dome 45 high. The inner bound prevents a division by
  // zero.
  kit::scale(p, 1, std::max(0.01, 0.45 * H * pr / std::max(0.01, hw)));
  Path canopy;
  canopy.arc(0, 0, hw, 0, kPi).close();
  kit::fill(p, canopy, f.light);
  kit::stroke(p, canopy, f.outline, 1.5);
}

void drawSleepMarks(QPainter& p, const CreatureFrame& f) {
  const double W = f.W, H = f.H, base = 0.35 * f.look.napPhase;
  kit::SavedAlpha saved(p);
  // Three marks run the same cycle a third apart. Each rises, grows from 0.06 H towards 0.14 H and
  // fades out, so its jump back to the start happens when it can no longer be seen.
  for (double offset : {0.0, 1.0 / 3.0, 2.0 / 3.0}) {
    const double ph = kit::frac(base + offset);
    const double s = (0.8 * ph + 0.6) * 0.1 * H;
    const double x = 0.3 * W + 0.35 * W * ph;
    const double y = 1.05 * H + 0.8 * H * ph;
    kit::setAlpha(p, 1 - ph);
    Path z;
    z.moveTo(x, y + s).lineTo(x + s, y + s).lineTo(x, y).lineTo(x + s, y);
    kit::stroke(p, z, f.ink, std::max(0.18 * s, 1.0), kit::Cap::round);
  }
}

void drawSteam(QPainter& p, const CreatureFrame& f) {
  const auto& l = f.look;
  const double W = f.W, H = f.H;
  kit::SavedAlpha saved(p);
  for (int k = 0; k < 4; ++k) {
    // The four puffs are a quarter of a cycle apart. Even ones drift left and odd ones right, each
    // fading as it climbs.
    const double ph = kit::frac(0.45 * l.heatPhase + 0.25 * k);
    const double r = (0.13 * ph + 0.07) * H;
    kit::setAlpha(p, (1 - ph) * l.steam * 0.85);
    const double drift = (k % 2 == 0 ? -0.12 : 0.12) * W * ph;
    const double cx = 0.14 * W * std::sin(0.8 * l.heatPhase + 2.1 * k) + drift;
    const double cy = l.lift + 1.02 * H + 0.85 * H * ph;
    Path puff;
    puff.addCircle(cx, cy, r);
    kit::fill(p, puff, kit::grey(0.97));
    kit::stroke(p, puff, kit::grey(0.5, 0.45), 1);
  }
}

void drawHangingLegs(QPainter& p, const CreatureFrame& f) {
  const auto& l = f.look;
  const auto& fixed = FixedColors::shared();
  const double W = f.W, H = f.H;
  const double lw = 0.15 * W, lh = 0.32 * H, k = 1 - 0.4 * f.absY;
  QColor legFill = f.body, legLine = f.outline, footFill = f.outline;
  // Coveralls are tested first, so they decide the colours if both costumes are set.
  if (l.costume.coveralls) {
    legFill = fixed.coverallNavy;
    legLine = fixed.coverallDarkNavy;
    footFill = fixed.bootBlack;
  } else if (l.costume.turkey) {
    legFill = fixed.turkeyOrange;
    legLine = kit::darkened(fixed.turkeyOrange, 0.7);
    footFill = legLine;
  }
  for (int i = 0; i < 2; ++i) {
    const double s = i == 0 ? -1 : 1;
    // Adding i * pi puts the legs in opposite phase. With H = 100 a leg at rest runs from -30 to
    // 2; the top 2 points are hidden by the body, which is painted later.
    const double y = -0.05 * H * std::sin(i * kPi + l.legSwing) - lh + 0.02 * H;
    const double x = 0.13 * W * k * s + 0.06 * W * l.facing + 0.1 * W * f.Y - lw / 2;
    Path leg;
    leg.addRoundedRect(x, y, lw, lh, lw / 2);
    kit::fillAndStroke(p, leg, legFill, legLine, 1);
    Path foot;
    foot.addRoundedRect(x - 0.1 * lw, y, 1.2 * lw, 0.08 * H, 0.04 * H);
    kit::fill(p, foot, footFill);
  }
}

// A limb: a rounded bar in the current frame, filled with his colour.
void limb(QPainter& p, const CreatureFrame& f, double x, double y, double w, double h) {
  Path bar;
  bar.addRoundedRect(x, y, w, h, std::min(std::abs(w), std::abs(h)) / 2);
  kit::fillAndStroke(p, bar, f.body, f.outline, 1);
}

void drawBalancingArms(QPainter& p, const CreatureFrame& f) {
  const auto& l = f.look;
  const double H = f.H;
  const double aw = 0.12 * H;
  const double length = l.surf * 0.36 * f.W;
  const double sh = 0.5 * f.w - 0.4 * aw;
  // The frame already carries the body's lean, so turning the arms back by 0.8 of it keeps them
  // nearly level while he tips.
  const double armLean = -0.8 * f.lean;
  // A is how far the arms wave and B the angle they wave about; flailing raises both. The offset
  // of 2.2 in the left arm's phase stops the two from moving as mirror images.
  const double A = 0.18 + l.flail, B = 0.12 + 0.35 * l.flail;
  {
    const double a = std::sin(l.armPhase + 2.2) * A + B;
    kit::SavedTransform s(p);
    kit::translate(p, -sh, 0.47 * H);
    kit::rotate(p, armLean - a);
    limb(p, f, -length, -aw / 2, length, aw);
  }
  {
    const double a = std::sin(l.armPhase) * A + B;
    kit::SavedTransform s(p);
    kit::translate(p, sh, 0.47 * H);
    kit::rotate(p, armLean + a);
    limb(p, f, 0, -aw / 2, length, aw);
  }
}

void drawCartArms(QPainter& p, const CreatureFrame& f) {
  const auto& l = f.look;
  const double H = f.H;
  const double aw = 0.11 * H;
  const double Lc = l.cartArms * 0.42 * f.W;
  const double shoulder = (0.5 * f.w - 0.6 * aw) * l.facing;
  for (double height : {0.46 * H, 0.53 * H}) {
    kit::SavedTransform s(p);
    kit::translate(p, shoulder, height);
    kit::rotate(p, 0.15 * l.facing);
    // The bar starts at the shoulder and runs towards the side he faces, so facing left it has to
    // begin at -Lc.
    limb(p, f, l.facing > 0 ? 0 : -Lc, -aw / 2, Lc, aw);
    Path hand;
    hand.addEllipse(l.facing * Lc - 0.75 * aw, -0.62 * aw, 1.5 * aw, 1.24 * aw);
    kit::fillAndStroke(p, hand, f.body, f.outline, 1);
  }
}

void drawWebArm(QPainter& p, const CreatureFrame& f) {
  const auto& l = f.look;
  const double H = f.H, aw = 0.12 * H, length = l.swing * 0.55 * H;
  kit::SavedTransform s(p);
  kit::translate(p, (0.5 * f.w - aw / 2) * l.swingSide, 0.62 * H);
  kit::rotate(p, -0.12 * l.swingSide);
  limb(p, f, -aw / 2, 0, aw, length);
}

void drawFanningArm(QPainter& p, const CreatureFrame& f) {
  const auto& l = f.look;
  const double H = f.H, aw = 0.12 * H, fs = l.fanSide;
  const double length = l.fan * 0.4 * H;
  kit::SavedTransform s(p);
  kit::translate(p, (0.5 * f.w - aw / 2) * fs, 0.55 * H);
  // The arm beats between 0.8 and 1.5 radians, mirrored by the side; the factor 16 makes the beat
  // much faster than the steam that runs on the same phase.
  kit::rotate(p, (std::sin(16 * l.heatPhase) * 0.35 + 1.15) * fs);
  limb(p, f, fs > 0 ? 0 : -length, -aw / 2, length, aw);
  Path hand;
  hand.addEllipse(-0.85 * aw + length * fs, -0.65 * aw, 1.7 * aw, 1.3 * aw);
  kit::fillAndStroke(p, hand, f.body, f.outline, 1);
}

void drawEarHands(QPainter& p, const CreatureFrame& f) {
  const double hw = 0.17 * f.W, hh = f.look.coverEars * 0.26 * f.H;
  for (double s : {-1.0, 1.0}) {
    const double cx = s * f.w / 2, cy = 0.62 * f.H;
    limb(p, f, cx - hw / 2, cy - hh / 2, hw, hh);
  }
}

void drawDockHands(QPainter& p, const CreatureFrame& f) {
  const double W = f.W, H = f.H;
  const double hw = 0.2 * W, hh = 0.09 * H * f.look.dockHands, y = 0.53 * H;
  const double cx = 0.5 * f.w + 0.02 * W;
  for (double s : {-1.0, 1.0}) {
    const double left = s * cx - hw / 2;
    Path hand;
    hand.addRoundedRect(left, y, hw, hh, hh / 2);
    kit::fillAndStroke(p, hand, f.body, f.outline, 1);
    Path fingers;
    // Two lines at the thirds divide the hand into three fingers.
    for (double x : {left + hw / 3, left + 2 * hw / 3}) {
      fingers.moveTo(x, y + 0.2 * hh).lineTo(x, y + 0.8 * hh);
    }
    kit::stroke(p, fingers, f.outline, 1);
  }
}

void drawBalloonKnot(QPainter& p, const CreatureFrame& f) {
  // Maps inflate 0.7...1 to 0...1, so the knot grows out of nothing: at 0.85 k is 0.5 and the knot
  // is 0.08 W wide. Below 0.7 k would be negative, which the caller's test rules out.
  const double k = (f.look.inflate - 0.7) / 0.3;
  Path knot;
  knot.moveTo(0, 0.02 * f.H)
      .lineTo(-0.08 * f.W * k, -0.06 * f.H * k)
      .lineTo(0.08 * f.W * k, -0.06 * f.H * k)
      .close();
  kit::fill(p, knot, f.outline);
}

void drawFeet(QPainter& p, const CreatureFrame& f) {
  const auto& l = f.look;
  const double W = f.W, H = f.H;
  // The offset is multiplied by the foot's side below, so the feet move apart and together, by at
  // most 0.1 W each.
  const double wo = f.walkFlag ? std::sin(l.walkPhase) * 0.1 * W : 0;
  const double sp = 0.24 + 0.09 * l.surf;
  if (l.costume.turkey) {
    drawTurkeyFeet(p, f, wo, sp);
    return;
  }
  // Turning narrows each foot and draws the pair together. With W = 100 and no surf or walk, the
  // feet are 24 wide at -24 and 24 when he faces front, and 16.8 wide at -8.2 and 18.2 at full yaw
  // to the right.
  const double fw = (1 - 0.3 * f.absY) * 0.24 * W;
  const QColor color = l.costume.coveralls ? FixedColors::shared().bootBlack : f.outline;
  for (double s : {-1.0, 1.0}) {
    Path foot;
    foot.addRoundedRect(s * W * sp * (1 - 0.45 * f.absY) + s * wo + 0.05 * W * f.Y - fw / 2,
                        0.02 * H, fw, 0.09 * H, 0.045 * H);
    kit::fill(p, foot, color);
  }
}

// `part` picks the sleep marks alone, or all of him but them: each is drawn
// exactly as in the whole drawing.
void drawCreature(QPainter& p, const PetView::Look& look, QSizeF viewSize, double W, double H,
                  double pad, PetView::Part part) {
  using Part = PetView::Part;
  // The frame holds a reference to the look, not a copy, so `look` must outlive it and stay
  // unchanged during the drawing.
  const CreatureFrame f(look, W, H);
  const double vw = viewSize.width();

  kit::translate(p, vw / 2, pad);

  // When only the marks are wanted, the transforms below still have to run, or the marks would
  // land elsewhere than in the whole drawing.
  const bool marksOnly = part == Part::sleepMarks;
  if (!marksOnly && look.bubble && !look.bubble->empty()) drawBubble(p, f, *look.bubble, vw);

  if (look.tumbling) {
    // Half the height of a turned square of side H, which keeps its lowest corner on the floor
    // while it rolls about its middle: 0.5 H at roll 0, about 0.71 H at an eighth of a turn.
    kit::translate(p, 0, (std::abs(std::sin(look.roll)) + std::abs(std::cos(look.roll))) * 0.5 * H);
    kit::rotate(p, look.roll);
    kit::translate(p, 0, -0.5 * H);
  } else {
    kit::rotate(p, look.roll);
  }
  kit::translate(p, 0, f.bob + look.lift);

  // Board, parachute, marks and steam come before the lean and scale further down, so they are
  // neither tilted nor squashed with his body.
  if (!marksOnly && look.board > 0.02) drawSkateboard(p, f);
  if (!marksOnly && look.parachute > 0.01) drawParachute(p, f);
  if (look.napping && part != Part::withoutSleepMarks) drawSleepMarks(p, f);
  if (marksOnly) return;
  if (look.steam > 0.02) drawSteam(p, f);

  kit::rotate(p, f.lean);
  kit::scale(p, f.sx, f.sy);

  // From here to the body fill, everything is partly covered by the body, which hides where limbs
  // and costume pieces join it.
  if (look.sitting || look.swinging) drawHangingLegs(p, f);
  if (look.surf > 0.02) drawBalancingArms(p, f);
  if (look.cartArms > 0.02) drawCartArms(p, f);
  if (look.swing > 0.02) drawWebArm(p, f);
  if (look.fan > 0.02) drawFanningArm(p, f);
  drawCostumeBehind(p, f);

  kit::fill(p, f.bodyPath, f.body);
  kit::stroke(p, f.bodyPath, f.outline, f.outlineWidth);
  drawCostumeOnBody(p, f);

  if (look.coverEars > 0.02) drawEarHands(p, f);
  if (look.dockHands > 0.05) drawDockHands(p, f);
  // The knot needs inflate above 0.7 and the feet need it below, so the two never appear together.
  if (look.inflate > 0.7) drawBalloonKnot(p, f);
  if (look.inflate < 0.7 && !look.sitting && !look.swinging && look.feet) drawFeet(p, f);
  drawFace(p, f);
  drawCostumeInFront(p, f);
}

}  // namespace

void paintPetView(QPainter& p, const PetView& view, QSizeF viewSize) {
  const double vw = viewSize.width(), vh = viewSize.height();
  // Written as a negated test so that NaN, for which every comparison is false, is turned away
  // too.
  if (!(vw > 0 && vw <= kMaxLength && vh > 0 && vh <= kMaxLength)) return;
  const double W = view.bodyWidth, H = view.bodyHeight;
  if (!(W > 0 && W <= kMaxLength && H > 0 && H <= kMaxLength)) return;
  const double pad = kit::clampTo(kit::finiteOr(view.pad, 0), -kMaxLength, kMaxLength);

  // Restores the painter on every way out, including the early return when the clip leaves nothing
  // to draw.
  Saved saved(p);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  kit::enterYUp(p, vh);
  const Rect bounds(0, 0, vw, vh);
  if (!clipToVisible(p, view.holes, bounds)) return;
  // Kept between calls to reuse its storage, and one per thread, so that painting on two threads
  // does not share it.
  thread_local PetView::Look look;
  sanitize(view.look, look);
  drawCreature(p, look, viewSize, W, H, pad, view.paintedPart());
}

}  // namespace mossbit
