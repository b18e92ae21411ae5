// Halloween candy: drops from the top of the screen on trick-or-treat day,
// each piece falling, bouncing once, lying and riding its window, flying
// into his pail when he walks over it; wrappers fluttering away; the end of
// a sugar rush; a treat clicked by the user; the candy worth fetching; and
// the candy panels.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "activities/loose_piece.h"
#include "creature/pet_controller.h"
#include "drawing/look/candy_view.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

// Moves candy pieces through their life and shows each in its own small window. dropCandy and
// giveTreat add pieces to candy.candies; updateCandy then steps each one by the first state that
// fits: fluttering, flying to the pail, resting, or else falling. candyToChase picks a resting
// piece for him to walk to, and the pick-up itself happens in updateCandy once he stands close
// enough. An alpha below zero marks a piece as finished, and the list is purged of those at the
// end of updateCandy. Heights grow upwards, so falling means a negative vy.
constexpr double kPi = std::numbers::pi;
using Kind = geo::Platform::Kind;

// Real candies (not wrappers, not on their way into the pail) above which
// no more drop.
constexpr int kMostLying = 6;
constexpr double kGravity = 1400;
// Lying pieces are hidden behind the windows in front of them, grown by this.
constexpr double kHoleGrowth = 2;

}  // namespace

void PetController::updateCandy(double dt) {
  const double now = sys.clock->now();
  const bool day = isTrickOrTreatTime();
  CandyState& c = candy;

  if (day) {
    // Zero means no drop is planned yet, so the first candy comes 5 to 20 seconds after the day is
    // noticed.
    if (c.nextCandyAt == 0) c.nextCandyAt = now + sys.random->uniform(5, 20);
    if (now >= c.nextCandyAt) {
      const auto real = std::count_if(c.candies.begin(), c.candies.end(), [](const CandyPiece& p) { return p.isRealCandy(); });
      if (real < kMostLying) dropCandy();
      // The timer is set again even when the limit stopped a drop, so picking one up doesn't bring
      // the next at once.
      c.nextCandyAt = now + sys.random->uniform(25, 80);
    }
  }
  // This comes before the return for an empty list, since a rush must also end when no candy is
  // about. Only a flag is raised here; decideNextActivity turns it into the nap.
  if (c.sugarRushing && now >= c.sugarRushUntil) {
    c.sugarRushing = false;
    c.sugarCrashDue = true;
    log("candy: the sugar's wearing off");
  }
  if (c.candies.empty()) return;
  const double u = unit();

  const auto remove = [](CandyPiece& piece) {
    if (piece.window) piece.window->hide();
    // Erasing here would upset the loop over the same vector. The mark must be below zero, because
    // a piece that has merely faded to 0 is kept.
    piece.look.alpha = -1;  // marks it for removal after the loop
  };
  for (CandyPiece& piece : c.candies) {
    // Off the day (or with its switches off) every loose piece fades; one
    // already flying into the pail still arrives.
    if (!day && !piece.pickUp) {
      piece.look.alpha -= dt / 1.5;
      if (piece.look.alpha <= 0) {
        remove(piece);
        continue;
      }
    }
    if (piece.flutter) {
      const double f = *piece.flutter;
      piece.flutter = f + dt;
      piece.x += (piece.vx + 30 * std::sin(5 * f)) * dt;
      piece.y += piece.vy * dt;
      // The fall speeds up to 35 a second and no more; from rest that takes about 0.6 seconds.
      piece.vy = std::max(piece.vy - 60 * dt, -35.0);
      piece.look.spin += 5 * dt;
      // Alpha follows from the age alone, for example 0.5 after 0.8 seconds, and replaces whatever
      // the off-day fade took away.
      piece.look.alpha = std::max(1 - f / 1.6, 0.0);
      if (f > 1.6) remove(piece);
      continue;
    }
    if (piece.pickUp) {
      auto& pick = *piece.pickUp;
      pick.t += dt / 0.35;
      const double s = std::min(pick.t, 1.0);
      // The pail's place is worked out anew on each step, so the candy still meets it if he moves
      // during the flight.
      const Point pail{x + wardrobe.propSide * -0.558 * u, y + 0.22 * u};
      piece.x = pick.from.x + (pail.x - pick.from.x) * s;
      // A straight line plus half a sine wave: the arc adds nothing at either end and 0.6 units
      // halfway.
      piece.y = pick.from.y + (pail.y - pick.from.y) * s + std::sin(kPi * s) * 0.6 * u;
      piece.look.spin += 9 * dt;
      if (pick.t >= 1) {
        // A piece counts on arrival, not when picked up, so several in flight together could
        // overshoot the limit without this cap.
        c.pailCount = std::min(c.pailCount + 1, CandyState::pailLimit);
        remove(piece);
      }
      continue;
    }
    if (piece.resting) {
      piece.lyingFor += dt;
      // After ten minutes of lying, a piece at full alpha fades over three seconds.
      if (piece.lyingFor > 600) {
        piece.look.alpha -= dt / 3;
        if (piece.look.alpha <= 0) {
          remove(piece);
          continue;
        }
      }
      if (piece.windowID != 0) {
        const auto fall = [&piece] {
          piece.resting = false;
          // Cleared so that the piece can bounce again on whatever it lands on next.
          piece.bounced = false;
          piece.vy = 0;
          piece.windowID = 0;
        };
        if (keepOff.keepOffIDs.contains(piece.windowID)) {
          fall();
        } else if (const TrackedWindow* w = trackedWindow(piece.windowID)) {
          piece.x = w->frame.minX() + piece.offsetFromLeft;  // it rides its window
          piece.y = w->frame.maxY();
        } else if (!tracker->allWindowIDs.empty() && !tracker->allWindowIDs.contains(piece.windowID)) {
          // The window is gone altogether. One that is untracked but still listed leaves the piece
          // where it is, and so does an empty list, which is not taken as proof that the window
          // has closed.
          fall();
        }
      }
      // Resting is tested again because the piece may just have lost its window above.
      if (piece.resting && day && wardrobe.outfit.kind != Outfit::Kind::none &&
          (state == State::idle || state == State::walking || state == State::watching) &&
          std::abs(piece.y - y) < 3 && std::abs(piece.x - x) < 0.45 * u && !wardrobe.change &&
          c.pailCount <= CandyState::pailLimit - 1) {
        piece.pickUp = CandyPiece::PickUp{Point{piece.x, piece.y}, 0};
        look.squash = std::max(look.squash, 0.35);
        log("candy: picked one up");
      }
      continue;
    }
    // Falling.
    piece.vy -= kGravity * dt;
    const double toY = piece.y + piece.vy * dt, toX = piece.x + piece.vx * dt;
    piece.look.spin += 6 * dt;
    // The whole step from the old height to the new one is tested, so a fast piece can't skip over
    // a thin window top.
    const geo::Platform* landing = platformCrossed(toX, piece.y, toY);
    piece.x = toX;
    if (!landing) {
      piece.y = toY;
      if (toY < -100) remove(piece);  // off the bottom of the screens
      continue;
    }
    if (landLoosePiece(piece, *landing, 1, -0.28, [this](std::uint32_t id) { return trackedWindow(id); }))
      piece.look.spin = sys.random->uniform(-0.3, 0.3);
  }
  std::erase_if(c.candies, [](const CandyPiece& p) { return p.look.alpha < 0; });
}

void PetController::dropCandy() {
  const auto& screens = sys.screens->screens();
  // The height is raised to at least 1 for the lookup, so standing right at the bottom edge, at 0,
  // still finds a screen.
  const ScreenInfo* screen = geo::screenContaining(screens, Point{x, std::max(y, 1.0)});
  if (!screen) screen = sys.screens->mainScreen();
  if (!screen) return;
  const Rect& v = screen->visibleFrame;
  Random& random = *sys.random;
  CandyPiece piece;
  // A visible frame too narrow for the margins drops in its middle.
  piece.x = v.width() > 80 ? random.uniform(v.minX() + 40, v.maxX() - 40) : v.midX();
  piece.y = v.maxY() - 4;
  piece.vx = random.uniform(-40, 40);
  piece.look = CandyLook{static_cast<int>(random.integer(0, kCandyColourCount - 1)), 0, 1, false, unit() / 44};
  candy.candies.push_back(std::move(piece));
}

void PetController::giveTreat(Point at) {
  const double now = sys.clock->now();
  CandyPiece piece;
  piece.x = at.x;
  piece.y = at.y;
  piece.look = CandyLook{static_cast<int>(sys.random->integer(0, kCandyColourCount - 1)), 0, 1, false, unit() / 44};
  // Starting in the pick-up state skips the fall and the off-day fade, and updateCandy carries the
  // treat from the click to the pail.
  piece.pickUp = CandyPiece::PickUp{at, 0};
  candy.candies.push_back(std::move(piece));
  look.moodOverride = PetView::Mood::excited;
  look.moodOverrideLeft = 1.6;
  look.squash = 0.3;
  gags.nextTrickAt = now + sys.random->uniform(180, 360);
  log("trick-or-treat: a treat!");
}

std::optional<PetController::CandyTarget> PetController::candyToChase() const {
  const double now = sys.clock->now();
  const double narrowest = units(0.9);
  std::optional<CandyTarget> best;
  double bestDistance = 0;
  for (const CandyPiece& piece : candy.candies) {
    if (!piece.resting || piece.pickUp || piece.flutter || piece.givenUp) continue;
    const geo::Platform* holder = nullptr;
    for (const geo::Platform& p : census.visiblePlatforms) {
      if (!(std::abs(p.y - piece.y) < 2 && piece.x >= p.minX - 2 && piece.x <= p.maxX + 2)) continue;
      // A stretch narrower than 0.9 units is passed over, but another platform at the same height
      // may still hold the piece.
      if (p.maxX - p.minX < narrowest) continue;
      holder = &p;
      break;
    }
    if (!holder) continue;
    const auto given = goals.unreachable.find(SurfaceKey::of(*holder));
    // A surface he failed to reach is left alone for two minutes, along with the candy on it.
    if (given != goals.unreachable.end() && now - given->second < 120) continue;
    const double d = std::hypot(piece.x - x, piece.y - y);
    if (!best || d < bestDistance) {
      best = CandyTarget{piece.x, *holder};
      bestDistance = d;
    }
  }
  return best;
}

void PetController::syncCandyWindows() {
  if (!panel) return;
  // Kept between calls so its storage is reused; it must be cleared for each piece, or one candy
  // would get another's holes.
  thread_local std::vector<Rect> holes;
  const auto& windows = tracker->windows;
  for (CandyPiece& piece : candy.candies) {
    if (!piece.window) piece.window = std::make_unique<CandyWindow>(*sys.panels);
    CandyWindow& w = *piece.window;
    keepOnHisDesktop(w.panel());
    const Point foot{piece.x, piece.y};
    holes.clear();
    if (!piece.resting || piece.pickUp || piece.flutter) {
      w.show(piece.look, foot, holes, *panel, PropOrder::above);
      continue;
    }
    if (piece.restKind == Kind::ground) {
      for (const TrackedWindow& t : windows) holes.push_back(t.frame.insetBy(-kHoleGrowth, -kHoleGrowth));
    } else if (piece.restKind == Kind::window) {
      const auto own = std::find_if(windows.begin(), windows.end(),
                                    [&piece](const TrackedWindow& t) { return t.id == piece.windowID; });
      // With its window not tracked there is no telling what lies in front, so the piece is hidden
      // until the window is found again.
      if (own == windows.end()) {
        w.hide();
        continue;
      }
      // Only the windows listed before its own, those in front, cut into the piece: on the third
      // window, the first two do.
      for (auto t = windows.begin(); t != own; ++t) holes.push_back(t->frame.insetBy(-kHoleGrowth, -kHoleGrowth));
    }
    // He walks in front of lying candy.
    w.show(piece.look, foot, holes, *panel, PropOrder::below);
  }
}

}  // namespace mossbit
