#include "drawing/look/pet_view.h"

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

// Far finer than a pixel at any size: an eased value within this of another
// draws the same.
constexpr double kGrid = 4096;
// Adding and taking away 1.5 * 2^52 rounds any |x| below 2^51 to the nearest
// whole number in two additions, where std::round is a library call: this
// runs for two dozen values in every frame.
constexpr double kRoundingShift = 6755399441055744.0;

// The eyes ease toward where he glances for a second or more, in steps that
// end far below what shows: a pupil travels a few points across its whole
// range, so a 128th of it moves it a small fraction of a pixel. On this
// coarser grid the end of a glance costs a handful of repaints, not dozens.
constexpr double kEyeGrid = 128;

void toGrid(double& v, double grid = kGrid) {
  v = (v * grid + kRoundingShift - kRoundingShift) / grid;
}

}  // namespace

namespace {

// Clocks that run on while the pose they drive is not drawn, stopped at 0.
// The gates are the painter's: a clock counts whenever its pose could show.
void stopHiddenClocks(PetView::Look& l) {
  if (!(l.walking || l.climbing || l.dancing)) l.walkPhase = 0;
  if (!l.napping) l.napPhase = 0;
  if (!(l.surf > 0.02)) l.armPhase = 0;
  if (!(l.steam > 0.02 || l.fan > 0.02 || l.sweat > 0.02)) l.heatPhase = 0;
  if (!(l.sitting || l.swinging)) l.legSwing = 0;
}

}  // namespace

void PetView::shownLook(const Look& in, Look& out) {
  out = in;  // assignment reuses the bubble text's storage
  stopHiddenClocks(out);
  // Values eased toward a target, which approach it in ever smaller steps.
  toGrid(out.eyeOffset.x, kEyeGrid);
  toGrid(out.eyeOffset.y, kEyeGrid);
  for (double* v : {&out.yaw, &out.roll, &out.squash, &out.stretch,
                    &out.crossEyed, &out.surf, &out.swing, &out.cartArms, &out.fan, &out.steam,
                    &out.coverEars, &out.flail, &out.wiggle, &out.lift, &out.inflate, &out.parachute,
                    &out.flush, &out.sweat, &out.dockHands, &out.board, &out.boardTilt, &out.push}) {
    toGrid(*v);
  }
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
  Look& next = shown_[1 - drawnIndex_];
  shownLook(lastLook_, next);
  if (sameMeasures && shown_[drawnIndex_] == next) return false;
  drawnIndex_ = 1 - drawnIndex_;
  drawn_.valid = true;
  if (!sameMeasures) {
    drawn_.holes = holes;
    drawn_.bodyWidth = bodyWidth;
    drawn_.bodyHeight = bodyHeight;
    drawn_.pad = pad;
  }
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
