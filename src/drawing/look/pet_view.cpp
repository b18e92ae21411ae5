#include "drawing/look/pet_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace mossbit {

const std::array<PetView::Mood, PetView::moodCount>& PetView::allMoods() {
  static const std::array<Mood, moodCount> moods = {
      Mood::happy,     Mood::content, Mood::curious, Mood::determined, Mood::excited,
      Mood::bored,     Mood::sleepy,  Mood::surprised, Mood::worried,  Mood::dizzy,
      Mood::shifty,    Mood::angry,   Mood::screaming, Mood::hot,      Mood::giggle,
  };
  return moods;
}

const char* PetView::moodName(Mood m) {
  static const std::array<const char*, moodCount> names = {
      "happy", "content", "curious", "determined", "excited", "bored",     "sleepy", "surprised",
      "worried", "dizzy", "shifty",  "angry",      "screaming", "hot", "giggle",
  };
  const auto i = static_cast<std::size_t>(m);
  return i < names.size() ? names[i] : "happy";
}

const std::array<PetView::FaceStyle, 4>& PetView::allFaceStyles() {
  static const std::array<FaceStyle, 4> styles = {FaceStyle::classic, FaceStyle::bigEyes,
                                                  FaceStyle::shiny, FaceStyle::dots};
  return styles;
}

const char* PetView::rawValue(FaceStyle s) {
  switch (s) {
    case FaceStyle::classic: return "classic";
    case FaceStyle::bigEyes: return "bigEyes";
    case FaceStyle::shiny: return "shiny";
    case FaceStyle::dots: return "dots";
  }
  return "classic";
}

std::optional<PetView::FaceStyle> PetView::faceStyleFromRaw(std::string_view raw) {
  for (FaceStyle s : allFaceStyles()) {
    if (raw == rawValue(s)) return s;
  }
  return std::nullopt;
}

const PetView::FaceRow& PetView::faceOf(Mood m) {
  // lidDroop, eyeScale, browLift, browTilt, nearBrowOnly, mouth, happyClosedEyes
  static const std::array<FaceRow, moodCount> rows = {{
      {0, 1, 0, 0, false, 0, false},         // happy
      {1, 1, 0, 0, false, 1, true},          // content
      {0, 1.12, 0.5, 0, true, 5, false},     // curious
      {0.3, 1, 0, -0.6, false, 3, false},    // determined
      {0, 1.2, 0.4, 0, false, 2, false},     // excited
      {0.55, 1, 0, 0, false, 3, false},      // bored
      {0.75, 1, 0, 0, false, 1, false},      // sleepy
      {0, 1.25, 0.6, 0, false, 4, false},    // surprised
      {0, 1, 0, 0.7, false, 7, false},       // worried
      {0, 1, 0, 0, false, 3, false},         // dizzy
      {0.42, 1, 0, -0.25, false, 3, false},  // shifty
      {0.3, 0.95, 0, -0.9, false, 7, false}, // angry
      {0, 1.35, 0.8, 0, false, 6, false},    // screaming
      {0.4, 1, 0, 0.35, false, 4, false},    // hot
      {1, 1, 0, 0, false, 2, true},          // giggle
  }};
  const auto i = static_cast<std::size_t>(m);
  return i < rows.size() ? rows[i] : rows[0];
}

namespace {

// Adding and taking away 1.5 * 2^52 rounds any |x| below 2^51 to the nearest
// whole number in two additions, where std::round is a library call: this
// runs for two dozen values in every frame.
constexpr double kRoundingShift = 6755399441055744.0;
constexpr double kTwoPi = 2 * std::numbers::pi;

// The cell of `v` on a grid of `cells` cells a unit: the whole number
// nearest v x cells. Values in one cell are taken for one drawing.
double cell(double v, double cells) { return v * cells + kRoundingShift - kRoundingShift; }

// The cell of a phase that repeats every `period`, on a grid of at least
// `cells` cells a unit that fits a whole number of times in the period: the
// end of one round and the start of the next are never one cell.
double cyclicCell(double v, double period, double cells) {
  const double turn = v * (1 / period);
  return cell(turn - std::floor(turn), std::ceil(period * cells));
}

// Clocks that run on while the pose they drive is not drawn, stopped at 0.
// The gates are the painter's: a clock counts whenever its pose could show.
void stopHiddenClocks(PetView::Look& l) {
  if (!(l.walking || l.climbing || l.dancing)) l.walkPhase = 0;
  if (!l.napping) l.napPhase = 0;
  if (!(l.surf > 0.02)) l.armPhase = 0;
  if (!(l.steam > 0.02 || l.fan > 0.02 || l.sweat > 0.02)) l.heatPhase = 0;
  if (!(l.sitting || l.swinging)) l.legSwing = 0;
}

// Where the cells of the clocks go in Shown::clocks.
enum ClockCell { walkSine, danceLean, breath, sleepMarks, legs, heat, arms };

}  // namespace

// How far an edge may move for a unit of each value is read off the
// painter's formulas (creature_painter.cpp, face_painter.cpp), rounded up:
// `reach` bounds how far from the point he is turned and scaled about any
// part of him is drawn, so that a turn of one radian, or a scale of one,
// moves no edge by more than it.
void PetView::shownLook(const Look& in, double bodyWidth, double bodyHeight, double pixelsPerPoint, Shown& out) {
  Look& l = out.look;
  l = in;  // assignment reuses the bubble text's storage
  stopHiddenClocks(l);
  const double W = bodyWidth > 0 && std::isfinite(bodyWidth) ? bodyWidth : 1;
  const double H = bodyHeight > 0 && std::isfinite(bodyHeight) ? bodyHeight : 1;
  const double ratio = pixelsPerPoint > 0 && std::isfinite(pixelsPerPoint) ? pixelsPerPoint : 1;
  // Steps a point of movement: a value moving edges by `rate` points a unit
  // has rate x perPoint cells a unit.
  const double perPoint = ratio * (1 / visibleStep);
  const double reach = 2 * std::max(W, H);

  // Values eased toward a target, which approach it in ever smaller steps.
  // Each is a fraction of his size, an angle or (the lift) points.
  for (double* v : {&l.yaw, &l.roll, &l.squash, &l.stretch,
                    &l.crossEyed, &l.surf, &l.swing, &l.cartArms, &l.fan, &l.steam,
                    &l.coverEars, &l.flail, &l.wiggle, &l.lift, &l.inflate, &l.parachute,
                    &l.flush, &l.sweat, &l.dockHands, &l.board, &l.boardTilt, &l.push}) {
    *v = cell(*v, reach * perPoint);
  }
  // The pupils travel about a twentieth of his height across their range.
  // Behind closed lids they do not show at all, and asleep a blink does
  // not show either.
  const FaceRow& face = faceOf(in.mood);
  if (in.napping) l.blink = false;
  if (in.blink || in.napping || in.holdingBreath || in.squeeze || face.lidDroop >= 0.95) {
    l.eyeOffset = {};
    l.crossEyed = 0;
  } else {
    const double eyes = 0.065 * H * std::max(face.eyeScale, 1.0) * std::max(std::abs(in.eyeBoost), 1.0) * perPoint;
    l.eyeOffset.x = cell(l.eyeOffset.x, eyes);
    l.eyeOffset.y = cell(l.eyeOffset.y, eyes);
  }

  auto& c = out.clocks;
  c.fill(0);
  // The walk cycle moves his feet (a tenth of his width), bobs him and leans
  // him, each with the sine of the phase; a dance bobs him more and leans him
  // with the sine of half the phase.
  if (l.walking || l.climbing || l.dancing) {
    const bool feet = l.walking || l.climbing;
    const double rate = (feet ? 0.1 * W : 0) + (l.dancing ? 0.12 * H : 0.05 * H + 0.06 * reach);
    c[walkSine] = cell(std::sin(l.walkPhase), rate * perPoint);
    if (l.dancing) c[danceLean] = cell(std::sin(0.5 * l.walkPhase), 0.18 * reach * perPoint);
  }
  // Asleep, his breath scales him by 3 % with the sine of the phase, and the
  // three sleep marks climb 0.88 of his height and a third of his width
  // through a round, one starting where the one before it started a third of
  // a round earlier: their picture repeats every third of a round.
  if (l.napping) {
    c[breath] = cell(std::sin(1.6 * l.napPhase), 0.035 * reach * perPoint);
    const double third = (0.96 * H + 0.35 * W) / 3;  // the most an edge moves in a third of a round
    c[sleepMarks] = cyclicCell(1.05 * l.napPhase, 1, third * perPoint);
  }
  // Seated, his legs swing up and down by a twentieth of his height, each
  // with the sine of the phase.
  if (l.sitting || l.swinging) c[legs] = cell(std::sin(l.legSwing), 0.065 * H * perPoint);
  // The heat clock drives puffs, drops and a fanning hand at several
  // speeds that never come round together; the hand's is the fastest.
  if (l.heatPhase != 0) c[heat] = cell(l.heatPhase, 3 * reach * perPoint);
  // Balancing, his arms swing with the sine of the phase.
  if (l.armPhase != 0) c[arms] = cyclicCell(l.armPhase, kTwoPi, (0.2 + std::abs(in.flail)) * reach * perPoint);
  l.walkPhase = l.napPhase = l.legSwing = l.heatPhase = l.armPhase = 0;
}

void PetView::setPixelsPerPoint(double ratio) {
  if (ratio == pixelsPerPoint_) return;
  pixelsPerPoint_ = ratio;
  drawn_.valid = false;  // the grids changed
}

PetView::Part PetView::paintedPart() const {
  if (parts_ < 2 || paintedPart_ < 0) return Part::whole;
  return paintedPart_ == 0 ? Part::withoutSleepMarks : Part::sleepMarks;
}

std::uint64_t PetView::drawingKey(int part) const {
  if (part < 0 || part >= parts_) return 0;
  if (!keysNamed_) nameDrawing();
  return keys_[static_cast<std::size_t>(part)];
}

namespace {

// A quick tell of two shown looks apart, from every number of the look;
// equal looks are equal here, and only looks equal here are compared whole.
std::uint64_t quickHash(const PetView::Shown& s) {
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](double v) {
    if (v == 0) v = 0;  // -0 and 0 alike, as == takes them
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  const PetView::Look& l = s.look;
  for (const double c : s.clocks) mix(c);
  for (const double v : {l.facing, l.yaw, l.roll, l.dockHands, l.board, l.boardTilt, l.boardFlip, l.lift, l.push,
                         l.squash, l.stretch, l.eyeOffset.x, l.eyeOffset.y, l.wiggle, l.inflate, l.parachute, l.surf,
                         l.flail, l.cartArms, l.crossEyed, l.swing, l.swingSide, l.flush, l.sweat, l.steam, l.fan,
                         l.fanSide, l.coverEars, l.chew, l.eyeBoost}) {
    mix(v);
  }
  const PetView::Costume& c = l.costume;
  for (const double v : {c.fork, c.forkSide, c.forkAngle, c.forkDrop, c.marshmallow.value_or(-1), c.swish, c.maskLift,
                         c.knife, c.knifeSide, c.knifeJab, c.pail.value_or(-1), c.pailSide, c.pailRaise,
                         c.snack ? c.snack->lift : -1, c.snack ? c.snack->left : -1, c.snackSide, c.fan, c.flap,
                         c.flapPhase}) {
    mix(v);
  }
  mix(static_cast<double>(l.mood));
  mix((l.blink ? 1 : 0) + (l.walking ? 2 : 0) + (l.climbing ? 4 : 0) + (l.sitting ? 8 : 0) + (l.napping ? 16 : 0) +
      (l.dancing ? 32 : 0) + (l.swinging ? 64 : 0) + (l.peeking ? 128 : 0));
  return h;
}

}  // namespace

std::uint64_t PetView::keyOf(Part part, const Shown& shown) const {
  const std::uint64_t hash = quickHash(shown) ^ static_cast<std::uint64_t>(part);
  ++namings_;
  // The hashes and the times named lie side by side in small arrays of
  // their own: a frame reads those, and a whole shown look only where the
  // hash agrees.
  const std::size_t count = namedHashes_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (namedHashes_[i] != hash) continue;
    const Named& n = named_[i];
    if (n.part == part && n.shown == shown) {
      namedWhen_[i] = namings_;
      return n.key;
    }
  }
  std::size_t slot = count;
  if (count < kNamedLooks) {
    named_.emplace_back();
    namedHashes_.push_back(0);
    namedWhen_.push_back(0);
  } else {
    slot = static_cast<std::size_t>(std::min_element(namedWhen_.begin(), namedWhen_.end()) - namedWhen_.begin());
  }
  Named& n = named_[slot];
  n.part = part;
  n.shown = shown;
  n.key = nextKey_++;
  namedHashes_[slot] = hash;
  namedWhen_[slot] = namings_;
  return n.key;
}

// Asleep, the rest of him leaves out where the marks are, and the marks
// leave out his breath.
void PetView::nameDrawing() const {
  keysNamed_ = true;
  const Shown& now = shown_[drawnIndex_];
  if (parts_ < 2) {
    keys_ = {keyOf(Part::whole, now), 0};
    return;
  }
  partShown_ = now;
  partShown_.clocks[sleepMarks] = 0;
  keys_[0] = keyOf(Part::withoutSleepMarks, partShown_);
  partShown_.clocks = now.clocks;
  partShown_.clocks[breath] = 0;
  keys_[1] = keyOf(Part::sleepMarks, partShown_);
}

bool PetView::drawingChanged() {
  const bool sameMeasures = drawn_.valid && drawn_.bodyWidth == bodyWidth && drawn_.bodyHeight == bodyHeight &&
                            drawn_.pad == pad && drawn_.holes == holes;
  // A creature standing still hands over the very values of the last frame,
  // but for clocks of poses not drawn: with those stopped (in place, and
  // given back after), their shown form is the one already compared.
  const double clocks[] = {look.walkPhase, look.napPhase, look.armPhase, look.heatPhase, look.legSwing};
  stopHiddenClocks(look);
  const bool sameInput = sameMeasures && look == lastLook_;
  if (!sameInput) lastLook_ = look;
  look.walkPhase = clocks[0];
  look.napPhase = clocks[1];
  look.armPhase = clocks[2];
  look.heatPhase = clocks[3];
  look.legSwing = clocks[4];
  if (sameInput) return false;
  // The shown form goes into the spare of the two, which becomes the drawn
  // one when it differs: no look is copied twice.
  Shown& next = shown_[1 - drawnIndex_];
  shownLook(lastLook_, bodyWidth, bodyHeight, pixelsPerPoint_, next);
  if (sameMeasures && shown_[drawnIndex_] == next) return false;
  drawnIndex_ = 1 - drawnIndex_;
  if (!sameMeasures) {
    // Drawings named for other measures, holes or pixels are other drawings.
    named_.clear();
    namedHashes_.clear();
    namedWhen_.clear();
    drawn_.holes = holes;
    drawn_.bodyWidth = bodyWidth;
    drawn_.bodyHeight = bodyHeight;
    drawn_.pad = pad;
  }
  drawn_.valid = true;
  parts_ = next.look.napping ? 2 : 1;
  keysNamed_ = false;
  return true;
}

bool PetView::acceptsMouse(Point local, bool altHeld) const {
  if (altHeld) return true;
  for (const Rect& hole : holes) {
    if (hole.contains(local)) return false;
  }
  return true;
}

}  // namespace mossbit
