// Costumes in season and the change behind the folding screen: when a spell
// of dressing up is due, which outfit he picks, where the screen stands, the
// change phase by phase, and placing the screen's panel.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "creature/ground_text.h"
#include "creature/holiday_calendar.h"
#include "creature/pet_controller.h"
#include "drawing/look/changing_screen_view.h"
#include "platform/clock.h"
#include "platform/panels.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

using Horns = Outfit::Horns;
using Kind = Outfit::Kind;
constexpr double kPi = std::numbers::pi;

// Chances for the horns when a devil is put on afresh, from no outfit or from the slasher.
constexpr std::array<std::pair<Horns, double>, 3> kHornWeights = {{
    {Horns::curved, 0.7},
    {Horns::nubs, 0.2},
    {Horns::headband, 0.1},
}};

// The screen's measures in units of his height.
constexpr double kScreenHalf = 0.8775;  // half its width
// The gap runs to the near edge, so the screen's middle stands 0.81 + 0.8775 = 1.6875 heights from
// him.
constexpr double kScreenGap = 0.81;     // from his middle to the screen's edge
constexpr double kScreenRoom = 1.17;    // room he needs beyond each end
// Measured from the far edge: he stops 0.8775 + 0.855 = 1.7325 heights beyond the screen's middle.
constexpr double kPastScreen = 0.855;   // how far past the far edge he walks out

// The piece thrown over the screen when he takes an outfit off, and the one
// that pops up when he puts one on.
std::optional<ChangingPop> pieceOff(Outfit o) {
  switch (o.kind) {
    case Kind::devil: return ChangingPop::horn;
    case Kind::turkey: return ChangingPop::feather;
    case Kind::slasher: return ChangingPop::mask;
    case Kind::none: break;
  }
  return std::nullopt;
}

std::optional<ChangingPop> pieceOn(Outfit o) {
  switch (o.kind) {
    case Kind::devil: return ChangingPop::horn;
    case Kind::turkey: return ChangingPop::feather;
    case Kind::slasher: return ChangingPop::hair;
    case Kind::none: break;
  }
  return std::nullopt;
}

// False for no outfit as well as for the turkey, so ask it of a dressed pet.
bool isHalloweenOutfit(Outfit o) { return o.kind == Kind::devil || o.kind == Kind::slasher; }

// The screen's look while he changes behind it, at `t` seconds into the change.
void animateScreen(WardrobeChange& c, double t) {
  ChangingScreenLook& look = c.look;
  const double q = t / 1.1, W = look.width, H = look.height;
  // Full strength until 2.3 seconds, then down to nothing at 2.8, so the screen is still before he
  // walks out at 3.
  const double settle = std::clamp((2.8 - t) * 2, 0.0, 1.0);
  look.wobble = std::sin(17 * t) * 0.045 * std::min(3 * t, 1.0) * settle;
  look.flying.reset();
  if (t < 1.1) {
    if (const auto piece = pieceOff(c.from)) {
      // Thrown toward the side he came from. It starts at 1.05 screen heights, peaks near 1.32 at
      // q = 1/3 and drops to 0.25 at q = 1. The last value stays at 1 until q = 0.75 and reaches 0
      // at the end.
      look.flying = ChangingScreenLook::Flying{*piece, Point{-c.exitSide * q * W * 0.9, (1.05 + 1.6 * q - 2.4 * q * q) * H},
                                               9 * q, 1 - 4 * std::max(q - 0.75, 0.0)};
    }
  }
  look.pop.reset();
  // One half sine over 1.4 seconds: up from 0.9, highest at 1.6, down again at 2.3.
  if (t > 0.9 && t < 2.3) {
    if (const auto piece = pieceOn(c.into))
      look.pop = ChangingScreenLook::Pop{*piece, std::sin((t - 0.9) / 1.4 * kPi), 0.5 + 0.15 * std::sin(6 * t)};
  }
  // A second piece for some outfits. It takes the place of the first one from 2 seconds on, so
  // this block must come after the one above.
  if (t > 2 && t < 2.7) {
    const double rise = std::sin((t - 2) / 0.7 * kPi);
    if (c.into.kind == Kind::devil)
      look.pop = ChangingScreenLook::Pop{ChangingPop::tail, rise, c.exitSide > 0 ? 1.0 : 0.0};
    else if (c.into.kind == Kind::turkey && c.into.hat)
      look.pop = ChangingScreenLook::Pop{ChangingPop::hat, rise, 0.5};
  }
}

}  // namespace

// Seconds between spells of dressing up, before the callers scatter them. With the holiday 7 days
// off the base is 65 minutes, 3900 seconds; a setting of 0.5 divides by 1.0 and leaves it, while 1
// divides by 1.6 and gives about 2440. Fourteen days or more count as 14, and no coming holiday
// gives 6000.
double PetController::spellInterval(bool thanksgiving) const {
  const auto d = daysUntilHoliday(*sys.clock, sys.clock->wallNow(), thanksgiving);
  const double base = !d || *d < 0 ? 6000 : (30 + 70 * std::min(*d, 14) / 14.0) * 60;
  return base / (0.4 + 1.2 * std::min(settings.holidayDressUp(), 1.0));
}

// For Halloween the slasher's chance grows as the day nears: 0.1 at two weeks or more, 0.3 at 7
// days, 0.5 on the day, with 0.15 more at night. What is left goes to the devil.
Outfit PetController::pickOutfit(bool thanksgiving) {
  Random& random = *sys.random;
  if (thanksgiving) return Outfit::turkey(random.boolean());
  const double wall = sys.clock->wallNow();
  const auto d = daysUntilHoliday(*sys.clock, wall, false);
  double chance = !d || *d < 0 ? 0.1 : 0.1 + 0.4 * (1 - std::min(*d, 14) / 14.0);
  const int hour = sys.clock->localDateTime(wall).hour;
  // Night wraps past midnight, hence the "or": 19 to 23 and 0 to 5.
  if (hour >= 19 || hour <= 5) chance += 0.15;
  chance = std::min(chance, 0.65);
  if (random.next01() < chance) return Outfit::slasher();
  return Outfit::devil(weightedPick<Horns>(kHornWeights).value_or(Horns::curved));
}

// The outfit to swap to within a spell, different from the one worn: a devil gets other horns
// three times in ten and otherwise turns slasher, a slasher turns devil, and a turkey puts its hat
// on or takes it off.
Outfit PetController::nextOutfit() {
  const Outfit worn = wardrobe.outfit;
  switch (worn.kind) {
    case Kind::devil: {
      if (sys.random->next01() < 0.3) {
        // Leaving out the worn horns fills both places, and the draw below includes both its ends,
        // hence n - 1.
        std::array<Horns, 2> others{};
        std::size_t n = 0;
        for (Horns h : {Horns::curved, Horns::nubs, Horns::headband})
          if (h != worn.horns && n < others.size()) others[n++] = h;
        return Outfit::devil(others[static_cast<std::size_t>(sys.random->integer(0, static_cast<std::int64_t>(n) - 1))]);
      }
      return Outfit::slasher();
    }
    case Kind::slasher: return Outfit::devil(weightedPick<Horns>(kHornWeights).value_or(Horns::curved));
    case Kind::turkey: return Outfit::turkey(!worn.hat);
    case Kind::none: break;
  }
  const auto h = holidayToday();
  return pickOutfit(h && h->thanksgiving);
}

// No value means leave him as he is, an empty Outfit means undress, and anything else is what to
// put on. Asking can also set the time of the first spell or of the undressing after the holiday,
// so those draws are made once and then kept.
std::optional<Outfit> PetController::costumeSpellDue() {
  const double t = sys.clock->now();
  const Outfit worn = wardrobe.outfit;
  const bool dressed = worn.kind != Kind::none;
  const auto h = holidayToday();
  if (!h) return dressed ? std::optional<Outfit>(Outfit{}) : std::nullopt;
  // Equal flags mean the outfit belongs to the other holiday: a devil at Thanksgiving gives true
  // and true. He undresses first, and a later call picks the right outfit.
  if (dressed && isHalloweenOutfit(worn) == h->thanksgiving) return Outfit{};
  switch (h->phase) {
    case SeasonPhase::runUp:
      if (!dressed) {
        // Zero stands for not yet planned. The first spell comes after 15 to 50 percent of the
        // interval, sooner than later ones, which swapOutfit puts at 60 to 140 percent.
        if (wardrobe.nextSpellAt == 0)
          wardrobe.nextSpellAt = t + spellInterval(h->thanksgiving) * sys.random->uniform(0.15, 0.5);
        if (t >= wardrobe.nextSpellAt) return pickOutfit(h->thanksgiving);
        return std::nullopt;
      }
      // The end of the spell is tested before the swap, so when both are due he undresses.
      if (t >= wardrobe.spellEndsAt) return Outfit{};
      if (t >= wardrobe.nextSwapAt) return nextOutfit();
      return std::nullopt;
    case SeasonPhase::day:
      // On the day itself he dresses at once, and spellEndsAt is not consulted, so a spell begun
      // in the run-up doesn't end by its timer.
      if (!dressed) return pickOutfit(h->thanksgiving);
      if (t >= wardrobe.nextSwapAt) return nextOutfit();
      return std::nullopt;
    case SeasonPhase::dayAfter:
      if (!dressed) return std::nullopt;
      // Drawn once while he is still dressed. swapOutfit clears it when he undresses, so the next
      // holiday gets a fresh delay.
      if (!wardrobe.windDownChangeAt)
        wardrobe.windDownChangeAt = t + 60 * (h->thanksgiving ? sys.random->uniform(5, 20) : sys.random->uniform(20, 60));
      if (t >= *wardrobe.windDownChangeAt) return Outfit{};
      return std::nullopt;
    default: return std::nullopt;
  }
}

// Puts the outfit on and sets every timer that follows from it, so that costumeSpellDue finds them
// in step with what he wears.
void PetController::swapOutfit(Outfit next) {
  const double t = sys.clock->now();
  const auto h = holidayToday();
  const Outfit old = wardrobe.outfit;
  wardrobe.outfit = next;
  if (next.kind == Kind::none) {
    wardrobe.spellEndsAt = wardrobe.nextSwapAt = WardrobeState::never;
    wardrobe.nextSpellAt = t + spellInterval(h && h->thanksgiving) * sys.random->uniform(0.6, 1.4);
    wardrobe.windDownChangeAt.reset();
  } else {
    const bool onTheDay = h && h->phase == SeasonPhase::day;
    // The end is set when he dresses from nothing. A swap within the spell leaves it alone, or
    // each swap would make the spell longer.
    if (old.kind == Kind::none)
      wardrobe.spellEndsAt = onTheDay ? WardrobeState::never : t + 60 * sys.random->uniform(20, 50);
    wardrobe.nextSwapAt = t + 60 * (onTheDay ? sys.random->uniform(40, 90) : sys.random->uniform(25, 60));
  }
  log("wardrobe: now " + next.description());
}

// The x of the screen's middle, or no value if he is busy, covered, or has no room on either side.
// The side he faces is tried first.
std::optional<double> PetController::changingScreenSpot(const geo::Platform& p) const {
  if (state != State::idle && state != State::walking && state != State::watching) return std::nullopt;
  if (isCovered(x, y)) return std::nullopt;
  const double half = units(kScreenHalf), gap = units(kScreenGap), room = units(kScreenRoom);
  for (const double side : {facing, -facing}) {
    const double cx = x + side * (gap + half);
    // The first visible piece of his surface must hold the screen with room
    // around it.
    const auto piece = std::ranges::find_if(census.visiblePlatforms,
                                            [&p](const geo::Platform& v) { return v.isSameSurface(p); });
    // From the screen's middle the piece must reach 1.17 + 0.8775 = 2.0475 heights each way,
    // enough for his walk out to 1.7325.
    if (piece == census.visiblePlatforms.end() || piece->minX > cx - (room + half) || piece->maxX < cx + (room + half))
      continue;
    // Both ends and the middle of the screen's foot must be in view.
    if (isCovered(cx - half, p.y) || isCovered(cx, p.y) || isCovered(cx + half, p.y)) continue;
    return cx;
  }
  return std::nullopt;
}

// Only records the change and stops him. Nothing is worn until updateCostumeChange reaches the
// swap.
void PetController::beginChange(Outfit into, const geo::Platform& p, double screenX) {
  const std::uint32_t windowID = p.kind == geo::Platform::Kind::window ? p.windowID : 0;
  const TrackedWindow* window = windowID ? trackedWindow(windowID) : nullptr;
  const double left = window ? window->frame.minX() : 0;
  WardrobeChange c;
  c.from = wardrobe.outfit;
  c.into = into;
  c.windowID = windowID;
  c.base = Point{screenX, p.y};
  // Kept relative to the window so the screen can follow it: with the left edge at 200 and the
  // screen at 500 this is 300, and moving the window to 260 puts the screen at 560. Off a window,
  // left is 0 and the offset goes unused.
  c.offsetFromLeft = screenX - left;
  // The far side as seen from him: he walks in from one side and comes out at the other.
  c.exitSide = x < screenX ? 1 : -1;
  c.look.height = units(1.4);
  c.look.width = units(2 * kScreenHalf);
  c.look.scale = unit() / 44;
  wardrobe.change = c;
  facing = x < screenX ? 1 : -1;
  // The old goal is dropped and his next decision put a minute off, so that neither leads him away
  // during the change.
  goals.goal.reset();
  state = State::idle;
  ground.nextDecisionIn = 60;
  log("wardrobe: changing from " + c.from.description() + " into " + into.description());
}

// One frame's walk toward the target, true on arrival. Within one step he is set exactly on it,
// which keeps him from stepping back and forth across it.
bool PetController::changeWalk(double target, double step, double dt) {
  if (std::abs(target - x) <= step) {
    x = target;
    return true;
  }
  facing = target > x ? 1 : -1;
  x += facing * step;
  ground.walkPhase += dt * 12 * speedFactor() * 0.75;
  return false;
}

// Works on a copy that is stored back at the very end. A path that ends the change must return
// before that, or the store would bring it back to life.
void PetController::updateCostumeChange(double dt) {
  if (!wardrobe.change) return;
  WardrobeChange c = *wardrobe.change;
  if (c.windowID != 0) {
    const TrackedWindow* window = trackedWindow(c.windowID);
    // With its window gone the screen has nothing to stand on, so the change is given up.
    if (!window) {
      interruptChange();
      return;
    }
    // The screen rides with its window.
    c.base = Point{window->frame.minX() + c.offsetFromLeft, window->frame.maxY()};
  }
  // Time counts from the start of the current phase, as enter sets it back to 0.
  c.time += dt;
  const double step = walkSpeed() * 0.75 * dt;
  const auto enter = [&c](ChangePhase next) {
    c.phase = next;
    c.time = 0;
  };
  switch (c.phase) {
    case ChangePhase::unfold:
      c.look.open = std::min(c.time / 0.8, 1.0);
      look.eyeTarget = Point{(c.base.x - x) / 200, -0.1};
      if (c.time > 1) enter(ChangePhase::walkIn);
      break;
    case ChangePhase::walkIn:
      if (changeWalk(c.base.x, step, dt)) enter(ChangePhase::changing);
      break;
    case ChangePhase::changing:
      animateScreen(c, c.time);
      // By 1.2 seconds he is behind the screen and the thrown piece, done at 1.1, is gone. The
      // flag keeps the swap from repeating in later frames and tells interruptChange that the
      // outfit has changed.
      if (c.time > 1.2 && !c.swapped) {
        swapOutfit(c.into);
        c.swapped = true;
      }
      if (c.time > 3) {
        enter(ChangePhase::walkOut);
        // animateScreen doesn't run in the later phases, so whatever it left showing is cleared
        // here.
        c.look.pop.reset();
        c.look.flying.reset();
        c.look.wobble = 0;
      }
      break;
    case ChangePhase::walkOut:
      if (changeWalk(c.base.x + c.exitSide * units(kScreenHalf + kPastScreen), step, dt)) {
        // Runs once on arrival. The slasher's act also needs the frame by frame call in the next
        // phase.
        showOff(c.into);
        enter(ChangePhase::showOff);
      }
      break;
    case ChangePhase::showOff: {
      const bool masked = c.into.kind == Kind::slasher;
      if (masked) slasherShowOff(c.time);
      // The slasher gets the longest time, for his stare and giggle; undressing gets the shortest.
      const double lasts = masked ? 3.2 : c.into.kind == Kind::none ? 1.4 : 2.2;
      if (c.time > lasts) {
        wardrobe.forkOut = 0;
        enter(ChangePhase::fold);
      }
      break;
    }
    case ChangePhase::fold:
      // Folded flat at 0.6 seconds and invisible from then on, with the change itself ending just
      // after 0.7.
      if (c.time <= 0.7) {
        c.look.open = std::max(1 - c.time / 0.6, 0.0);
        c.look.alpha = c.look.open > 0 ? 1 : 0;
        break;
      }
      wardrobe.change.reset();
      if (wardrobe.changingScreen) wardrobe.changingScreen->hide();
      goIdle(idleAfterShow());
      return;
  }
  wardrobe.change = c;
}

// Drops the change at whatever phase it is in and does nothing if there is none. An outfit already
// swapped stays on.
void PetController::interruptChange() {
  if (!wardrobe.change) return;
  const bool swapped = wardrobe.change->swapped;
  log(std::string("wardrobe: change interrupted") + (swapped ? " (already changed)" : ""));
  wardrobe.change.reset();
  if (wardrobe.changingScreen) wardrobe.changingScreen->hide();
  wardrobe.forkOut = 0;
  // Tries again in a minute instead of after a whole interval. After a swap the timers are already
  // set and must be left alone.
  if (!swapped) wardrobe.nextSpellAt = sys.clock->now() + 60;
}

void PetController::showOff(Outfit into) {
  switch (into.kind) {
    case Kind::devil:
      // A spin inside the change, not a dance of its own: no dance line in
      // the log, and the change keeps its hold on his next decision.
      dance.danceKind = DanceKind::spin;
      dance.danceTimeLeft = 1.3;
      dance.dancePhase = 0;
      dance.danceFlipIn = 0;
      look.moodOverride = PetView::Mood::excited;
      look.moodOverrideLeft = 2;
      break;
    case Kind::turkey:
      look.moodOverride = PetView::Mood::excited;
      look.moodOverrideLeft = 2;
      break;
    case Kind::none:
      ground.stretchTimeLeft = 1.2;
      look.moodOverride = PetView::Mood::content;
      look.moodOverrideLeft = 1.4;
      break;
    // The slasher only turns to the pointer here; his mood comes later, from slasherShowOff.
    case Kind::slasher: facing = sys.pointer->location().x >= x ? 1 : -1; break;
  }
}

void PetController::slasherShowOff(double time) {
  if (time < 2) lookAtPointer(sys.pointer->location());
  // Renewed in each frame of this short window, the giggle runs out at about 3.2 seconds, just as
  // the show ends.
  if (time > 2 && time < 2.1) {
    look.moodOverride = PetView::Mood::giggle;
    look.moodOverrideLeft = 1.1;
  }
}

// Also takes the screen down when there is no change, so it can be called every frame.
void PetController::syncChangingScreen() {
  if (!wardrobe.change) {
    if (wardrobe.changingScreen) wardrobe.changingScreen->hide();
    return;
  }
  if (!panel) return;
  if (!wardrobe.changingScreen) wardrobe.changingScreen = std::make_unique<ChangingScreenWindow>(*sys.panels);
  thread_local std::vector<Rect> holes;
  // The vector keeps its memory between frames, so the last frame's holes must be emptied out.
  holes.clear();
  for (const TrackedWindow& w : windowsInFront()) holes.push_back(holeOf(w));
  ChangingScreenWindow& screen = *wardrobe.changingScreen;
  keepOnHisDesktop(screen.panel());
  // Read before show, which may alter it: a screen that was not up before this frame skips the
  // reordering below.
  const bool wasVisible = screen.isVisible();
  screen.show(wardrobe.change->look, holes, *panel, wardrobe.change->base);
  // He is hidden behind the screen while he changes: it goes back above
  // his panel every frame.
  if (wasVisible && screen.isVisible()) screen.panel().orderAbove(*panel);
}

}  // namespace mossbit
