// The costume gags: the pointer watch that starts trick-or-treating, the
// stalk and the startle; each gag phase by phase; their end; the knife jab;
// where a lurk takes place; and the shaker of a poked or rattled window.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

// Plays the short costume shows as a small state machine: beginGag stores a Gag, updateGag moves
// it through numbered phases, and endGag clears it. Gags come from the two pointer timers in
// watchGagPointer or from activity rows such as the lurk's. The phases write poses into `gags` and
// `look`; updateHolidayProps and currentCostume read the gag's phase and the prop poses to dress
// him. A shaken window runs apart from the gag, to a deadline in pokeShakeUntil, after which
// stepPokeShaker lets it go.
constexpr double kPi = std::numbers::pi;
using Mood = PetView::Mood;

void enter(Gag& g, int phase) {
  g.phase = phase;
  g.time = 0;
}

// updateGag adds dt before it looks at the phase, so time equals dt on a phase's first frame and,
// at a steady step, 2 dt on the second; 1.5 dt falls between them.
bool firstFrame(const Gag& g, double dt) { return g.time < 1.5 * dt; }

bool crossed(const Gag& g, double mark, double dt) { return g.time >= mark && g.time - dt < mark; }

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// `v` kept inside lo...hi; the middle when the range is empty.
double clampInto(double v, double lo, double hi) { return hi < lo ? (lo + hi) / 2 : std::clamp(v, lo, hi); }

}  // namespace

const char* rawValue(GagKind kind) {
  switch (kind) {
    case GagKind::lurk: return "lurk";
    case GagKind::stalk: return "stalk";
    case GagKind::poke: return "poke";
    case GagKind::marshmallow: return "marshmallow";
    case GagKind::eat: return "eat";
    case GagKind::trickOrTreat: return "trickOrTreat";
    case GagKind::flap: return "flap";
  }
  // Reached only by a value outside the enumerators.
  return "lurk";
}

// Runs two separate timers, one for a resting pointer and one for a lingering one, and starts a
// gag when either has filled up while he stands on something.
void PetController::watchGagPointer(Point p, double speed, double dt) {
  const double now = sys.clock->now();
  // His head, where the stalk measures from: his size is looked up only
  // when one could start.
  const auto head = [&] { return Point{x, y + 0.5 * unit()}; };

  const bool dressed = wardrobe.outfit.kind != Outfit::Kind::none;
  const bool free = !gags.gag && !wardrobe.change && !cobweb.webThrow;
  // In the hand (or let go since the last frame) he asks and stalks nobody.
  const bool waiting = (state == State::idle || state == State::watching) && !heldThisFrame();
  // The calendar is read only when the cheaper tests leave it to decide.
  std::optional<bool> trickOrTreatDay;
  // Asks isTrickOrTreatTime at most once per call, though both tests below may need the answer.
  const auto trickOrTreatTime = [&] {
    if (!trickOrTreatDay) trickOrTreatDay = isTrickOrTreatTime();
    return *trickOrTreatDay;
  };

  // A pointer resting above him on trick-or-treat day: he comes asking.
  if (dressed && free && waiting && now >= gags.nextTrickAt && speed < 60 && std::abs(p.x - x) < 600 && p.y - y > 0 &&
      p.y - y < 500 && trickOrTreatTime()) {
    gags.pointerRest += dt;
    // The timer goes on filling while he has no platform, so he sets out on the first frame he
    // stands.
    if (gags.pointerRest > 2.5 && ground.standing) {
      gags.pointerRest = 0;
      gags.nextTrickAt = now + sys.random->uniform(180, 360);
      // This fills gags.gag, so the stalk test below fails in the same call and cannot replace the
      // new gag.
      beginGag(Gag{.kind = GagKind::trickOrTreat});
    }
  } else if (speed >= 60) {
    // A fast pointer empties the timer. A slow one outside the area, or a busy pet, merely pauses
    // it, unlike the linger timer below, which any failed condition empties.
    gags.pointerRest = 0;
  }

  // A pointer lingering near the masked costume: he stalks it, unless he is
  // about to go trick-or-treating.
  if (wardrobe.outfit.kind == Outfit::Kind::slasher && !gags.gag && !wardrobe.change && !cobweb.webThrow && waiting &&
      std::abs(p.x - x) < 450 && speed < 400 && std::abs(p.y - head().y) < 260 &&
      !(now >= gags.nextTrickAt && trickOrTreatTime())) {
    gags.pointerLinger += dt;
    // The linger goes on counting through the pause that endGag sets in nextGagAt, so a pointer
    // that stayed near is stalked as soon as the pause is over.
    if (gags.pointerLinger > 1.8 && now >= gags.nextGagAt && ground.standing) {
      gags.pointerLinger = 0;
      beginGag(Gag{.kind = GagKind::stalk});
    }
  } else {
    gags.pointerLinger = 0;
  }
}

// Replaces whatever he was heading for: the goal is dropped, he stands idle, and the next decision
// is put off by 60, longer than a trick-or-treat can last (8 + 6.5 + 1.3 seconds).
void PetController::beginGag(const Gag& g) {
  goals.goal.reset();
  gags.gag = g;
  state = State::idle;
  ground.nextDecisionIn = 60;
  log(std::string("gag: ") + rawValue(g.kind) + " in " + wardrobe.outfit.description());
}

void PetController::lookAtPointer(Point q) {
  // An offset of 250 or more gives a full sideways or upward glance; a pointer 100 to his right
  // gives 0.4.
  look.eyeTarget = Point{std::clamp((q.x - x) / 250, -1.0, 1.0), std::clamp((q.y - (y + units(0.6))) / 250, -1.0, 1.0)};
}

// Takes one frame's step and returns true once he is there. On that frame he snaps to the target
// instead of overshooting, and neither his facing nor gagWalking is touched.
bool PetController::gagWalk(double target, double pace, double dt) {
  const double step = walkSpeed() * pace * dt;
  if (std::abs(target - x) <= step) {
    x = target;
    return true;
  }
  facing = target > x ? 1 : -1;
  x += facing * step;
  ground.walkPhase += pace * dt * 12 * speedFactor();
  gags.gagWalking = true;
  return false;
}

// A laziness of 0 gives 0.3 to 3 seconds, a laziness of 1 gives 0.9 to 9.
double PetController::idleAfterShow() { return sys.random->logUniform(0.6, 6) * (trait(Trait::laziness) + 0.5); }

void PetController::updateGag(double dt) {
  if (!gags.gag) return;
  const double now = sys.clock->now();
  const double u = unit();
  // The phases work on a copy that is stored back at the very end. A branch that calls endGag must
  // return at once, and the check at the bottom keeps a cleared gag from coming back.
  Gag g = *gags.gag;
  g.time += dt;
  g.total += dt;
  // Cleared before the phases run, so it is true just on frames in which gagWalk moved him.
  gags.gagWalking = false;
  const Point p = sys.pointer->location();
  const auto mood = [this](Mood m, double seconds) {
    look.moodOverride = m;
    look.moodOverrideLeft = seconds;
  };
  const auto facePointer = [&] { facing = p.x >= x ? 1 : -1; };

  switch (g.kind) {
    case GagKind::lurk: {
      // hideDir points from the window's edge in under the window, so facing -d looks out at the
      // open side.
      const double X = g.x, d = g.hideDir;
      if (g.phase == 0) {
        if (gagWalk(X, 0.8, dt)) {
          facing = -d;
          enter(g, 1);
        } else if (g.total > 15) {
          // A walk that has not arrived after 15 seconds is given up as interrupted.
          endGag(true);
          return;
        }
      } else if (g.phase == 1) {
        facing = -d;
        lookAtPointer(p);
        // Renewed each frame with a short life, so the mood fades soon after this phase ends.
        if (wardrobe.outfit.kind == Outfit::Kind::devil) mood(Mood::shifty, 0.3);
        if (g.time > g.hold) enter(g, 2);
      } else {
        lookAtPointer(p);
        // He creeps another 0.675 of his unit inward at quarter pace; lurkSpot left 0.9 of
        // platform beyond the spot, so 0.225 remains. Four seconds is the limit if he does not
        // arrive.
        if (gagWalk(X + d * 0.675 * u, 0.25, dt) || g.time > 4) {
          endGag(false);
          return;
        }
        facing = -d;  // he backs into the window's shadow, still facing out
      }
      break;
    }
    case GagKind::stalk: {
      // Tested before anything else because the chase below reads the platform through
      // ground.standing.
      if (!ground.standing) {
        endGag(true);
        return;
      }
      const Point head{x, y + 0.5 * u};
      if (g.phase == 0) {
        lookAtPointer(p);
        facePointer();
        if (g.time > 0.9) enter(g, 1);
      } else if (g.phase == 1) {
        lookAtPointer(p);
        // Within reach: with a unit of 40, the pointer is less than 32.4 to the side and less than
        // 60 above or below his head.
        if (std::abs(p.x - x) < 0.81 * u && std::abs(p.y - head.y) < 1.5 * u) {
          enter(g, 2);
        } else if (distance(p, Point{x, y}) > 1100 || g.total > 18) {
          // The 18 seconds are counted on total, so the opening stare is included.
          log("gag: stalk, lost it");
          endGag(false);
          return;
        } else {
          const geo::Platform& s = *ground.standing;
          // He stays 0.45 units in from the platform's ends: from 100 to 500 with a unit of 40,
          // that is 118 to 482. Once he can get no nearer he still turns to the pointer, which may
          // be beyond the end.
          if (gagWalk(clampInto(p.x, s.minX + 0.45 * u, s.maxX - 0.45 * u), 0.55, dt)) facePointer();
        }
      } else if (g.phase == 2) {
        lookAtPointer(p);
        // The knife is fully out at 0.55 after 0.275 seconds and is held there until the phase
        // ends.
        if (settings.holidayProps()) gags.knifeJab = std::min(2 * g.time, 0.55);
        if (g.time > 0.8) {
          mood(Mood::giggle, 1.2);
          enter(g, 3);
        }
      } else {
        // Back in after another 0.275 seconds; the rest of this phase is for the lifted mask,
        // which updateHolidayProps ties to phase 3.
        gags.knifeJab = std::max(gags.knifeJab - 2 * dt, 0.0);
        if (g.time > 1.4) {
          endGag(false);
          return;
        }
      }
      break;
    }
    case GagKind::poke: {
      // Looked up again each frame, since the window can vanish in mid-gag. He must also still be
      // standing on that same window, and it must not have joined keepOffIDs.
      const TrackedWindow* window = trackedWindow(g.windowID);
      const auto& s = ground.standing;
      if (!window || !s || s->kind != geo::Platform::Kind::window || s->windowID != g.windowID ||
          keepOff.keepOffIDs.contains(g.windowID)) {
        endGag(true);
        return;
      }
      if (g.phase == 0) {
        if (g.time > 0.5) enter(g, 1);
      } else if (g.phase == 1) {
        // The fork turns almost upside down, 0.92 of a half turn, in 0.35 seconds, then rests
        // briefly before the stab.
        gags.forkAngle = std::min(g.time / 0.35, 1.0) * 0.92 * kPi;
        if (g.time > 0.4) enter(g, 2);
      } else if (g.phase == 2) {
        gags.forkDrop = std::min(g.time / 0.12 * 0.22 * u, 0.22 * u);
        if (g.time > 0.12) {
          // A failed grab costs only the shaking; the squash, the giggle and the fork's return
          // play out all the same.
          const bool ok = pokeShaker.grab(*window);
          if (ok) {
            pokeShaker.shake(0.14 * u);
            gags.pokeShakeUntil = now + 0.5;
          }
          look.squash = 0.25;
          log("gag: poked " + window->owner + "'s window" +
              (ok ? ", and it jumped" : ", but it didn't budge (no consent to move windows, or no match)"));
          enter(g, 3);
        }
      } else {
        if (g.time > 0.3) gags.forkDrop = std::max(gags.forkDrop - 2 * u * dt, 0.0);
        if (g.time > 0.45 && g.time < 0.5) mood(Mood::giggle, 1.0);
        // From 0.92 pi at 6 per second the fork needs about 0.48 seconds, so it is upright by 1.8,
        // just before the end at 1.9.
        if (g.time > 1.3) gags.forkAngle = std::max(gags.forkAngle - 6 * dt, 0.0);
        if (g.time > 1.9) {
          endGag(false);
          return;
        }
      }
      break;
    }
    case GagKind::marshmallow:
      if (g.phase == 0) {
        // An empty marshmallowToast means no marshmallow on the fork; 0 is a raw one and 1 a fully
        // toasted one.
        if (!gags.marshmallowToast) gags.marshmallowToast = 0;
        gags.forkAngle = std::min(g.time / 0.6 * 0.75, 0.75);
        if (g.time > 0.7) enter(g, 1);
      } else if (g.phase == 1) {
        look.eyeTarget = Point{facing * 0.5, 0.9};
        // Browns evenly over the whole hold, which must be above zero; the marshmallow activity
        // picks 4 to 6 seconds.
        gags.marshmallowToast = std::min(g.time / g.hold, 1.0);
        if (g.time > g.hold) enter(g, 2);
      } else {
        gags.forkAngle = std::max(gags.forkAngle - 2 * dt, 0.0);
        // The fork took 0.375 seconds to come back from 0.75, so it is at rest before he eats.
        // Resetting the toast makes this happen once.
        if (g.time > 0.6 && gags.marshmallowToast) {
          gags.marshmallowToast.reset();
          look.squash = 0.3;
          mood(Mood::content, 1.5);
          log("gag: marshmallow toasted and eaten");
        }
        if (g.time > 1.8) {
          endGag(false);
          return;
        }
      }
      break;
    case GagKind::eat:
      if (g.phase == 0) {
        look.eyeTarget = Point{facing * -0.6, -0.6};
        if (firstFrame(g, dt)) {
          // Chosen once and kept in `gags`, so the wrapper and the sweet in his hand share a
          // colour.
          gags.snackColour = static_cast<int>(sys.random->integer(0, kCandyColourCount - 1));
          gags.snackLeft = 1;
        }
        if (g.time > 0.45) enter(g, 1);
      } else if (g.phase == 1) {
        gags.snackLift = std::min(g.time / 0.4, 1.0);
        look.eyeTarget = Point{facing * 0.3, -0.3};
        if (firstFrame(g, dt)) {
          CandyPiece wrapper;
          wrapper.x = x + facing * 0.495 * u;
          wrapper.y = y + 0.45 * u;
          wrapper.vx = facing * sys.random->uniform(25, 50);
          wrapper.vy = 30;
          wrapper.look = CandyLook{gags.snackColour, 0, 1, true, u / 44};
          wrapper.flutter = 0;
          candy.candies.push_back(std::move(wrapper));
        }
        // The slasher gets a little longer because his mask is lifting during this phase.
        if (g.time > (wardrobe.outfit.kind == Outfit::Kind::slasher ? 0.6 : 0.45)) enter(g, 2);
      } else if (g.phase == 2) {
        mood(Mood::content, 0.3);
        gags.chewClock += dt;
        // Three bites take the sweet from 1 to 0.66, 0.32 and then 0; at 0.34 a bite the third is
        // sure to finish it.
        for (double bite : {0.15, 0.75, 1.35}) {
          if (!crossed(g, bite, dt)) continue;
          gags.snackLeft = std::max(gags.snackLeft - 0.34, 0.0);
          look.squash = std::max(look.squash, 0.14);
        }
        if (g.time > 2.1) enter(g, 3);
      } else {
        gags.chewClock = 0;
        gags.snackLift = std::max(gags.snackLift - 3 * dt, 0.0);
        if (g.time > 0.5) {
          // The pail pays only now, so an interrupted snack costs nothing.
          candy.pailCount = std::max(candy.pailCount - 1, 0);
          body.energy = std::min(body.energy + 0.2, 1.0);
          auto& eaten = candy.candyEatenAt;
          eaten.push_back(now);
          std::erase_if(eaten, [now](double t) { return now - t > 300; });
          log("candy: ate one (" + std::to_string(candy.pailCount) + " left, " + std::to_string(eaten.size()) +
              " in five minutes)");
          // The third sweet within 300 seconds sets off a 40-second rush. Clearing the list means
          // three more are needed for another, and a running rush is not extended.
          if (eaten.size() > 2 && now >= candy.sugarRushUntil) {
            candy.sugarRushUntil = now + 40;
            candy.sugarRushing = true;
            eaten.clear();
            mood(Mood::excited, 2);
            log("candy: sugar rush!");
          }
          endGag(false);
          return;
        }
      }
      break;
    case GagKind::trickOrTreat: {
      if (!ground.standing) {
        endGag(true);
        return;
      }
      const double away = distance(p, Point{x, y});
      if (g.phase == 0) {
        lookAtPointer(p);
        if (away > 650) {
          endGag(false);
          return;
        }
        const geo::Platform& s = *ground.standing;
        // Eight seconds of walking also counts as arriving, so a pointer that moves about cannot
        // keep him walking forever.
        if (gagWalk(clampInto(p.x, s.minX + 0.45 * u, s.maxX - 0.45 * u), 0.9, dt) || g.time > 8) {
          facePointer();
          enter(g, 1);
        }
      } else if (g.phase == 1) {
        lookAtPointer(p);
        facePointer();
        // The whole-number part changes each 0.9 seconds, as from 0.89 to 0.91, which gives seven
        // bounces before 6.5.
        if (std::floor(g.time / 0.9) > std::floor((g.time - dt) / 0.9)) look.squash = 0.18;  // a bounce
        if (away > 650) {
          log("trick-or-treat: you went");
          endGag(false);
          return;
        }
        if (g.time > 6.5) enter(g, 2);
      } else {
        if (firstFrame(g, dt)) {
          mood(Mood::shifty, 1.4);
          const geo::Platform& s = *ground.standing;
          const TrackedWindow* window = nullptr;
          // The window is left alone if it is on the keep-off list, if accessibility is not
          // granted or if an alarm is ringing; he stomps instead, as he does after a failed grab.
          if (s.kind == geo::Platform::Kind::window && !keepOff.keepOffIDs.contains(s.windowID) &&
              sys.accessibility->trusted() && !alarmRinging())
            window = trackedWindow(s.windowID);
          if (window && pokeShaker.grab(*window)) {
            log("trick-or-treat: no treat, so a trick: rattling " + window->owner + "'s window");
          } else {
            log("trick-or-treat: no treat, so a stomp");
            // The gag ends first because endGag sends him idle, and the dance has to come after
            // that.
            endGag(false);
            startDance(DanceKind::stomp, 1.4);
            return;
          }
        }
        // Three shakes, each good for 0.5 seconds, overlap into one rattle that lasts until 1.2,
        // just before the gag ends at 1.3.
        if (firstFrame(g, dt) || crossed(g, 0.35, dt) || crossed(g, 0.7, dt)) {
          pokeShaker.shake(0.12 * u);
          gags.pokeShakeUntil = now + 0.5;
          look.squash = 0.25;
        }
        if (g.time > 1.3) {
          endGag(false);
          return;
        }
      }
      break;
    }
    case GagKind::flap:
      if (g.tryingToFly) {
        if (g.phase == 0) {
          look.squash = std::max(look.squash, 0.35);
          look.eyeTarget = Point{facing * 0.3, 0.9};
          if (firstFrame(g, dt)) mood(Mood::determined, 1.6);
          if (g.time > 0.6) enter(g, 1);
        } else if (g.phase == 1) {
          // Half a sine wave: he leaves the ground, peaks at 0.22 units after 0.55 seconds and is
          // back down at 1.1.
          look.lift = std::sin(std::min(g.time / 1.1, 1.0) * kPi) * 0.22 * u;
          look.eyeTarget = Point{facing * 0.3, 0.9};
          if (g.time > 1.1) {
            look.lift = 0;
            look.squash = 0.45;
            log("gag: tried to fly, got about an inch");
            enter(g, 2);
          }
        } else {
          if (firstFrame(g, dt)) mood(Mood::shifty, 1.5);
          look.eyeTarget = Point{std::sin(4 * g.time) * 0.9, 0};
          if (g.time > 1.5) {
            endGag(false);
            return;
          }
        }
      } else {
        if (g.phase == 0) {
          if (firstFrame(g, dt)) mood(Mood::excited, 2.4);
          if (g.time > 0.5) enter(g, 1);
        } else if (g.phase == 1) {
          // Nothing moves here; updateHolidayProps reads this phase to spread the tail and beat
          // the wings.
          if (g.time > 1.3) enter(g, 2);
        } else {
          if (firstFrame(g, dt)) mood(Mood::content, 1.0);
          if (g.time > 0.9) {
            endGag(false);
            return;
          }
        }
      }
      break;
  }
  if (gags.gag) gags.gag = g;
}

// Both endings clear the gag and start a pause of 40 to 120 seconds. An interrupted gag does not
// call goIdle, so his state is left to whatever broke in.
void PetController::endGag(bool interrupted) {
  if (!gags.gag) return;
  const GagKind kind = gags.gag->kind;
  if (interrupted) log(std::string("gag: ") + rawValue(kind) + " interrupted");
  // Only the flap raises him, so other gags leave the lift alone.
  if (kind == GagKind::flap) look.lift = 0;
  gags.gag.reset();
  gags.gagWalking = false;
  gags.chewClock = 0;
  gags.snackLift = 0;
  gags.forkAngle = 0;
  gags.forkDrop = 0;
  gags.marshmallowToast.reset();
  gags.nextGagAt = sys.clock->now() + sys.random->uniform(40, 120);
  if (!interrupted) goIdle(idleAfterShow());
}

// A jab runs while jabTime is above zero and lasts half a second, with the knife furthest out at
// 0.25; the time then returns to 0, which means no jab.
void PetController::updateKnifeJab(double dt) {
  if (!(gags.jabTime > 0)) return;
  gags.jabTime += dt;
  const double s = 2 * gags.jabTime;
  // A stalk drives the knife itself.
  if (!(gags.gag && gags.gag->kind == GagKind::stalk)) gags.knifeJab = s < 1 ? std::sin(kPi * s) : 0;
  if (s >= 1) gags.jabTime = 0;
}

// Finds the nearest window edge he can hide behind, or nothing. The lurk activity calls it both to
// weigh the gag and to start it, as the windows may have moved in between.
std::optional<LurkSpot> PetController::lurkSpot(const geo::Platform& p) const {
  if (!isGroundState(state) || p.kind == geo::Platform::Kind::dock) return std::nullopt;
  const double u = unit();
  std::optional<LurkSpot> best;
  for (const TrackedWindow& w : windowsInFront()) {
    const Rect& f = w.frame;
    // The window has to cover him from his feet, give or take 2, to 1.2 units up.
    if (!(f.minY() <= p.y + 2) || !(f.maxY() >= p.y + 1.2 * u)) continue;
    for (const auto& [edge, dir] : {std::pair{f.minX(), 1.0}, std::pair{f.maxX(), -1.0}}) {
      // Just inside the edge: the left edge hides him to its right, the right edge to its left.
      const double spot = edge + dir * 0.108 * u;
      if (!(spot > p.minX + 0.9 * u && spot < p.maxX - 0.9 * u && std::abs(spot - x) < 900)) continue;
      // He shows himself just outside the edge: nothing in front may hide that.
      if (anyInFrontIntersects(Rect(edge - dir * 0.72 * u - 0.36 * u, p.y, 0.72 * u, u))) continue;
      if (!best || std::abs(spot - x) < std::abs(best->x - x)) best = LurkSpot{spot, dir};
    }
  }
  return best;
}

// Goes by the clock and not by the gag, so a window grabbed by an interrupted gag is still
// released.
void PetController::stepPokeShaker() {
  if (sys.clock->now() < gags.pokeShakeUntil)
    pokeShaker.step();
  else if (pokeShaker.holding)
    pokeShaker.release();
}

}  // namespace mossbit
