// Skating on the Dock or along a long window top: the board slides out under
// him, he rolls and pushes off, kick-turns at the ends, throws an ollie, a
// kickflip, a spin in the air or a manual on the back wheels, and puts the
// board away when his time is up.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "activities/activity_table.h"
#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/random.h"

namespace mossbit {

namespace {

using Kind = geo::Platform::Kind;

// A window top this wide at least, where he stands, is long enough to skate.
constexpr double kSkateableWidth = 600;

bool skateable(const geo::Platform& p) {
  // The Dock passes at whatever width, while a window top must be at least kSkateableWidth from
  // end to end. Other kinds of surface are refused.
  return p.kind == Kind::dock || (p.kind == Kind::window && p.maxX - p.minX >= kSkateableWidth);
}

std::optional<double> weight(PetController&, const geo::Platform& p, const Choice& c) {
  // With the same mood the Dock weighs three times a long window top. No value at all, rather than
  // a zero, means he can't skate here.
  if (p.kind == Kind::dock) return 0.6 * c.skating * c.energy;
  if (skateable(p)) return 0.2 * c.skating * c.energy;
  return std::nullopt;
}

bool start(PetController& pet, const geo::Platform& p) {
  // Asked again so that a surface that is too short is refused before his state is touched.
  if (!skateable(p)) return false;
  pet.startSkating();
  return true;
}

void update(PetController& pet, const geo::Platform& p, double dt) { pet.updateSkating(p, dt); }

}  // namespace

void PetController::startSkating() {
  SkateState& s = skate;
  // Energy stretches the ride: at 0.5 the factor is 1.1, giving 8.8 to 22 seconds.
  s.skateTimeLeft = sys.random->uniform(8, 20) * (body.energy + 0.6);
  s.skateTrick = SkateTrick::none;
  look.lift = 0;
  s.liftV = 0;
  s.dropBoard();
  s.pushTimer = 0.4;
  s.nextTrickIn = sys.random->uniform(1, 2.5);
  s.dismounting = false;
  if (sys.random->boolean()) facing = -facing;
  state = State::skating;
  log("skate for " + text::fixed(s.skateTimeLeft, 0) + "s");
}

// Three stages, the first two returning early: putting the board away, sliding it out, then
// riding. Ride time and trick timers run down in the last one alone.
void PetController::updateSkating(const geo::Platform& p, double dt) {
  SkateState& s = skate;
  if (s.dismounting) {
    // Gone in about a quarter of a second from fully out. He goes idle in the frame the board
    // reaches 0.
    s.board = std::max(s.board - 4 * dt, 0.0);
    s.boardTilt = facing * std::numbers::pi / 2 * (1 - s.board);  // the board tips onto its side
    if (s.board > 0) return;
    s.boardTilt = 0;
    goIdle(restTime());
    return;
  }
  if (s.board < 1) {
    s.board = std::min(s.board + 3 * dt, 1.0);
    return;
  }

  s.skateTimeLeft -= dt;
  const SkateTrick before = s.skateTrick;
  const double speed = skateSpeed() * (s.skateTrick == SkateTrick::manual ? 0.7 : 1);
  const double next = x + speed * facing * dt;

  // A blocked end keeps him a margin inside, an open one lets him roll slightly past the edge. On
  // a short surface the margin is dropped, as two of them would use up most of the room.
  const bool isLong = p.maxX - p.minX > units(1.35);
  const double inset = isLong ? units(0.405) : 0, overhang = units(0.09);
  const double lo = p.leftBlocked ? p.minX + inset : p.minX - overhang;
  const double hi = p.rightBlocked ? p.maxX - inset : p.maxX + overhang;
  if (next < lo || next > hi) {
    // It is his present x that is clamped, so the step past the end is not taken. The bounds are
    // sorted because std::clamp needs the lower one first.
    x = std::clamp(x, std::min(lo, hi), std::max(lo, hi));
    // During a trick he stays at the end without turning. The kick-turn comes once the trick is
    // over and he tries to roll past again.
    if (s.skateTrick == SkateTrick::none) {
      facing = -facing;
      look.squash = 0.3;
      log("kick-turn");
    }
  } else {
    x = next;
  }

  if (before == SkateTrick::none || before == SkateTrick::manual) {
    s.pushTimer -= dt;
    if (s.pushTimer <= 0) {
      s.pushTimer = sys.random->uniform(1, 1.8);
      // Any value above 0 marks a stroke under way. It grows by 2.2 a second and falls back to 0
      // at 1, after about 0.45 seconds.
      s.push = 0.01;
    }
  }
  if (s.push > 0) {
    s.push += 2.2 * dt;
    if (s.push >= 1) s.push = 0;
  }

  // This must match the launch speed set where the trick begins, since the tilt and the flip are
  // scaled by it.
  const double L = unit() / 44 * (s.skateTrick == SkateTrick::ollie ? 380 : 430);
  switch (s.skateTrick) {
    case SkateTrick::ollie:
    case SkateTrick::kickflip:
    case SkateTrick::spin:
      s.trickTime += dt;
      s.liftV -= gravity * dt;
      look.lift += s.liftV * dt;
      s.boardTilt = 0.4 * facing * std::max(s.liftV / L, -0.3);
      // Setting trickTime to 10 marks the turn as done, otherwise he would flip round every frame
      // on the way down.
      if (s.skateTrick == SkateTrick::spin && s.liftV <= 0 && s.trickTime < 10) {
        facing = -facing;  // turned round at the top
        s.trickTime = 10;
      }
      // 2 * L / gravity is the time in the air. The factor 1.05 completes the full turn at about
      // 95 percent of it, and the cap holds the board level until he lands.
      if (s.skateTrick == SkateTrick::kickflip)
        s.boardFlip = std::min(s.boardFlip + dt * 2 * std::numbers::pi / (2 * L / gravity) * 1.05, 2 * std::numbers::pi);
      if (look.lift <= 0) {  // landed
        look.lift = 0;
        s.liftV = 0;
        s.boardFlip = 0;
        s.boardTilt = 0;
        s.skateTrick = SkateTrick::none;
        look.squash = 0.4;
        showMood(PetView::Mood::excited, 0.9);
        s.nextTrickIn = sys.random->uniform(1.2, 3);
      }
      break;
    case SkateTrick::manual:
      s.trickTime += dt;
      s.boardTilt = (0.3 + 0.06 * std::sin(12 * s.trickTime)) * facing;
      if (s.trickTime > 0.9) {
        s.skateTrick = SkateTrick::none;
        showMood(PetView::Mood::excited, 0.8);
        s.nextTrickIn = sys.random->uniform(1.2, 3);
      }
      break;
    case SkateTrick::none: {
      // Eases the tilt left by a manual back to level. The cap at 1 keeps a long frame from
      // overshooting.
      s.boardTilt -= s.boardTilt * std::min(10 * dt, 1.0);
      s.nextTrickIn -= dt;
      // No trick is begun in the last 1.5 seconds of the ride.
      if (s.nextTrickIn <= 0 && s.skateTimeLeft > 1.5) {
        const double u = sys.random->next01();
        // The thresholds are cumulative: ollie 40 percent, kickflip 25, spin 20, manual 15.
        s.skateTrick = u < 0.4 ? SkateTrick::ollie : u < 0.65 ? SkateTrick::kickflip : u < 0.85 ? SkateTrick::spin : SkateTrick::manual;
        s.trickTime = 0;
        s.push = 0;
        log(std::string("trick: ") + skateTrickName(s.skateTrick));
        if (s.skateTrick == SkateTrick::manual) {
          look.squash = 0.2;
        } else {
          look.squash = 0.45;
          s.liftV = unit() / 44 * (s.skateTrick == SkateTrick::ollie ? 380 : 430);
          look.lift = 0.01;
        }
      }
      break;
    }
  }

  // Waiting for the trick to end means he never puts the board away in mid-air.
  if (s.skateTimeLeft <= 0 && s.skateTrick == SkateTrick::none) {
    log("done skating");
    s.dismounting = true;
    s.push = 0;
  }
}

extern const ActivityRow skateActivity{.activity = Activity::skate, .weight = weight, .start = start, .dampedWhenHidden = true,
                                       .state = State::skating, .update = update};

}  // namespace mossbit
