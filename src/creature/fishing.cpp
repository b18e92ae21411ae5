// A fishing bout off the open end of a window's top: the cast, the wait with
// its nibbles, the strike at a bite, reeling in a fish, an old boot or
// nothing, showing it off and throwing it away, the next cast or packing up;
// and the scene's panel, placed above his every frame while a bout runs.
// Where he fishes from and the activity that sends him there are the
// activities' (activities/fish.cpp).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "drawing/look/fishing_view.h"
#include "sensing/window_tracker.h"
#include "platform/random.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

// The rod eases toward `a` at rate `k`.
void easeRod(Fishing& f, double a, double k, double dt) { f.rodAngle += (a - f.rodAngle) * std::min(k * dt, 1.0); }

// The phases in which the bobber lies on the water. syncFishingWindow takes the slack line and the
// ripples from this.
bool inWater(FishPhase phase) {
  return phase == FishPhase::waiting || phase == FishPhase::nibble || phase == FishPhase::bite;
}

// Every phase measures its steps from its own start, so the phase must be changed through here or
// the clock would carry over.
void enter(Fishing& f, FishPhase phase) {
  f.phase = phase;
  f.time = 0;
}

}  // namespace

Point PetController::fishingRodBase() const { return {x + 0.34 * facing * bodyWidth(), y + units(0.36)}; }

// The angle is in radians up from straight ahead, and facing mirrors it. At 0.75 the tip is about
// 0.91 units ahead of the base and 0.85 above it.
Point PetController::fishingRodTip(double rodAngle) const {
  const Point base = fishingRodBase();
  const double length = units(1.25);
  return {base.x + facing * length * std::cos(rodAngle), base.y + length * std::sin(rodAngle)};
}

// Starts a bout, replacing one that may be running. The bobber's place stays the same for all its
// casts.
void PetController::cast(double dir, Point bobber) {
  facing = dir;
  // Far longer than a bout, which takes under a minute, so that he does not get up in the middle.
  // stopFishing sets a short time again.
  ground.sitTimeLeft = 600;
  const double laziness = trait(Trait::laziness);
  // The chance of a second cast rises from 0.25 to 0.65 with laziness.
  const int casts = sys.random->chance(0.25 + 0.4 * laziness) ? 2 : 1;
  Fishing f;
  f.phase = FishPhase::casting;
  f.time = 0;
  f.bobber = bobber;
  f.waitLeft = sys.random->uniform(3, 10);
  f.nibbles = static_cast<int>(sys.random->integer(0, 2));
  f.castsLeft = casts;
  f.catchKind = FishCatch::nothing;
  f.reactIn = 0;
  f.rodAngle = 0.75;
  // At the tip, so the line starts with no length.
  f.lineEnd = fishingRodTip(0.75);
  f.bend = 0;
  fishing.fishing = f;
  log("fishing: " + std::to_string(casts) + " cast" + (casts == 2 ? "s" : ""));
}

// Advances the bout by one frame. Each phase moves the rod and line and goes on by itself when its
// time is up: cast, wait, any nibbles with a wait after each, bite, reeling, showing, and then the
// next cast or packing.
void PetController::updateFishing(double dt) {
  if (!fishing.fishing) return;
  Fishing& f = *fishing.fishing;
  const double t = f.time + dt;
  f.time = t;
  const double drop = units(0.45);
  // Worked out anew at each call, so a rod angle changed earlier in the frame already counts.
  const auto tip = [&] { return fishingRodTip(f.rodAngle); };
  const auto hanging = [&] { return tip() - Point{0, drop}; };

  switch (f.phase) {
    case FishPhase::casting: {
      if (t < 0.45) {
        f.rodAngle = 0.75 + t / 0.45;  // swung back
        f.lineEnd = hanging();
      } else if (t < 0.6) {
        // Back from 0.75 to 1.75 in 0.45 seconds, then forward to 0.40 in 0.15.
        f.rodAngle = 1.75 - 1.35 * (t - 0.45) / 0.15;  // and forward
        f.lineEnd = hanging();
      } else {
        easeRod(f, 0.75, 6, dt);
        const double k = std::min((t - 0.6) / 0.7, 1.0);
        const Point from = tip();
        // A straight way from tip to bobber plus an arch that is 0.9 units high halfway and zero
        // at both ends, so the line lands on the bobber.
        f.lineEnd = from + (f.bobber - from) * k + Point{0, units(0.9) * std::sin(std::numbers::pi * k)};
        if (k >= 1) {
          showMood(PetView::Mood::happy, 1);
          enter(f, FishPhase::waiting);
        }
      }
      break;
    }
    case FishPhase::waiting:
      easeRod(f, 0.75, 4, dt);
      f.lineEnd = f.bobber + Point{0, 1.5 * std::sin(2.3 * t)};
      f.bend = 0;
      f.waitLeft -= dt;
      if (f.waitLeft <= 0) {
        // Each nibble left is used up first and brings another wait; only when none is left does
        // the fish bite.
        if (f.nibbles > 0) {
          --f.nibbles;
          showMood(PetView::Mood::surprised, 0.6);
          enter(f, FishPhase::nibble);
        } else {
          // His reaction time, counted down in the bite phase before he strikes.
          f.reactIn = sys.random->uniform(0.15, 0.75);
          showMood(PetView::Mood::excited, 1);
          log("a bite");
          enter(f, FishPhase::bite);
        }
      }
      break;
    case FishPhase::nibble:
      f.lineEnd = f.bobber - Point{0, 4 * std::abs(std::sin(14 * t))};
      f.bend = 0.2;
      if (t > 0.6) {
        f.waitLeft = sys.random->uniform(1.5, 4);
        enter(f, FishPhase::waiting);
      }
      break;
    case FishPhase::bite:
      f.lineEnd = f.bobber + Point{2 * std::sin(23 * t), -12};
      f.bend = 0.8;
      f.reactIn -= dt;
      if (f.reactIn <= 0) {  // he strikes
        // Works out to about 50% fish, 20% boot and 30% nothing.
        if (sys.random->chance(0.7))
          f.catchKind = sys.random->chance(0.72) ? FishCatch::fish : FishCatch::boot;
        else
          f.catchKind = FishCatch::nothing;
        look.squash = 0.35;
        showMood(PetView::Mood::determined, 1.4);
        f.rodAngle = 1.3;
        enter(f, FishPhase::reeling);
      }
      break;
    case FishPhase::reeling: {
      easeRod(f, 1.1, 5, dt);
      f.bend = f.catchKind == FishCatch::nothing ? 0.05 : 0.6;
      const double k = std::min(t / 1.3, 1.0);
      // The end point follows the rod as it eases, so the catch arrives exactly where the showing
      // phase holds it.
      f.lineEnd = f.bobber + (hanging() - f.bobber) * k;
      if (k >= 1) {
        log(std::string("caught: ") + fishCatchName(f.catchKind));
        switch (f.catchKind) {
          case FishCatch::fish:
            showMood(PetView::Mood::excited, 2);
            look.bubbleText = "!";
            look.bubbleTimeLeft = 1.2;
            break;
          case FishCatch::boot:
            showMood(PetView::Mood::bored, 2);
            look.bubbleText = "Hmph.";
            look.bubbleTimeLeft = 1.4;
            break;
          case FishCatch::nothing: showMood(PetView::Mood::bored, 1.6); break;
        }
        enter(f, FishPhase::showing);
      }
      break;
    }
    case FishPhase::showing:
      f.lineEnd = hanging();
      f.bend = f.catchKind == FishCatch::nothing ? 0 : 0.2;
      if (t > 1.8) {
        if (f.catchKind != FishCatch::nothing) {
          const bool boot = f.catchKind == FishCatch::boot;
          // Takes the place and kind of the catch before catchKind is cleared below. A boot is
          // flung forward and up, while a fish just slips off.
          f.dropped = Fishing::Dropped{f.lineEnd, facing * (boot ? 170 : 20), boot ? 140.0 : 0.0, f.catchKind, 0, 0};
        }
        // Counts the cast just finished, so a bout of two goes from 2 to 1 and casts once more.
        --f.castsLeft;
        f.catchKind = FishCatch::nothing;
        f.bend = 0;
        if (f.castsLeft <= 0) {
          enter(f, FishPhase::packing);
        } else {
          f.waitLeft = sys.random->uniform(3, 9);
          f.nibbles = static_cast<int>(sys.random->integer(0, 2));
          enter(f, FishPhase::casting);
        }
      }
      break;
    case FishPhase::packing:
      easeRod(f, 0.3, 4, dt);
      f.lineEnd = hanging();
      if (t > 1.2) {
        stopFishing(false);
        // stopFishing has destroyed the bout that f refers to, so the code after the switch must
        // not run.
        return;
      }
      break;
  }

  // Falls on its own clock, whatever the phase, so it can still be falling while he casts again.
  if (f.dropped) {
    Fishing::Dropped& d = *f.dropped;
    d.age += dt;
    if (d.age > 1.3) {
      f.dropped.reset();
    } else {
      d.spin += (d.what == FishCatch::fish ? 7 : 3) * dt;
      d.vy -= 1100 * dt;
      d.point = d.point + Point{d.vx, d.vy} * dt;
    }
  }
}

// Does nothing without a bout, so it may be called at any time. The scene's window is hidden but
// kept for the next bout. Only a finished bout gives him a new time to sit; an interrupted one
// leaves that alone.
void PetController::stopFishing(bool interrupted) {
  if (!fishing.fishing) return;
  log(interrupted ? "fishing interrupted" : "done fishing");
  fishing.fishing.reset();
  if (fishing.fishingWindow) fishing.fishingWindow->hide();
  if (!interrupted && state == State::sitting) ground.sitTimeLeft = sys.random->uniform(2, 6);
}

// Copies the bout into the scene and shows it, making the window on first use.
void PetController::syncFishingWindow() {
  // While his own panel is hidden (switched off, hidden for a full-screen
  // window) his rod and line are not left hanging in the air.
  if (!fishing.fishing || !panel || !panel->isVisible()) {
    if (fishing.fishingWindow) fishing.fishingWindow->hide();
    return;
  }
  if (!fishing.fishingWindow) fishing.fishingWindow = std::make_unique<FishingWindow>(*sys.panels);
  const Fishing& f = *fishing.fishing;
  const bool water = inWater(f.phase);
  FishingScene& s = fishing.scene;
  s.rodBase = fishingRodBase();
  s.rodTip = fishingRodTip(f.rodAngle);
  s.bend = f.bend;
  s.lineEnd = f.lineEnd;
  s.slack = water ? 0.35 : 0.08;
  // The bobber is drawn during the cast too, but ripples need it in the water.
  s.floats = water || f.phase == FishPhase::casting;
  s.ripples = water ? std::optional<double>(body.heatPhase) : std::nullopt;
  // While the bobber is out nothing can hang on the hook, so hooked is unset; that differs from an
  // empty hook, which is FishCatch::nothing.
  if (s.floats)
    s.hooked.reset();
  else if (f.phase == FishPhase::packing)
    s.hooked = FishCatch::nothing;
  else
    s.hooked = f.catchKind;
  const bool gentle = f.phase == FishPhase::waiting || f.phase == FishPhase::nibble;
  s.wiggle = gentle ? std::sin(f.time * 3) * 0.2 : std::sin(f.time * 18) * 0.35;
  // Fades to zero at an age of 1.3, just when updateFishing removes it; the two numbers belong
  // together.
  if (f.dropped)
    s.dropped = FishingScene::Dropped{f.dropped->point, f.dropped->what, f.dropped->spin,
                                      std::max(0.0, 1 - f.dropped->age / 1.3)};
  else
    s.dropped.reset();
  s.hand = petView ? petView->look.color : settings.color();  // the look read it this frame

  // Reused from frame to frame, so that its storage need not be allocated each time.
  std::vector<Rect>& holes = fishing.holeScratch;
  holes.clear();
  for (const TrackedWindow& w : windowsInFront()) holes.push_back(holeOf(w));
  FishingWindow& window = *fishing.fishingWindow;
  keepOnHisDesktop(window.panel());
  window.show(s, holes, *panel);
}

}  // namespace mossbit
