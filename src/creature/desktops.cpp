// Following the user from desktop to desktop: noticing a switch (the desktop
// change observer and a check once a second), and deciding what he does
// about the user being elsewhere: follow after a delay, follow at once for a
// timer, wait, sleep through it, sulk after too much chasing, or doze off
// waiting; and what he does when the user comes back to him. The follow
// itself is an arrival (entrances.cpp).

#include <algorithm>
#include <cmath>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktops.h"
#include "platform/panels.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

constexpr double kCheckEvery = 1;         // seconds between the desktop checks
constexpr double kFollowMemory = 90;      // seconds a follow is remembered
constexpr std::size_t kFollowsBeforeRefusing = 2;
constexpr double kTooTiredToFollow = 0.15;
constexpr double kFollowForTimer = 0.4;   // seconds
constexpr double kShortAbsence = 4;       // seconds
constexpr double kLongAbsence = 60;       // seconds

using Mood = PetView::Mood;

bool contains(const std::vector<std::uint64_t>& list, std::uint64_t v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

void PetController::spaceChanged() {
  // A window manager started after him publishes its desktops only now,
  // one property at a time: the number of them and their names may come
  // before the current one. Only the change that completes them counts, and
  // none of them is a switch (nobody left his desktop: there was none).
  if (DisplayDesktops::appeared(*sys.desktops)) {
    desktopsAppeared();
    return;
  }
  if (DisplayDesktops::appearing(*sys.desktops)) return;
  refreshDesktops();
}

void PetController::desktopsAppeared() {
  DisplayDesktops::readAll(*sys.desktops, spaces.desktops);
  const DisplayDesktops* here = desktop(Point{x, y});
  spaces.homeSpace = here ? here->current : 0;
  if (panel && spaces.homeSpace != 0) DisplayDesktops::move(*sys.desktops, *panel, spaces.homeSpace);
  log("desktops appeared: " + desktopsSummary());
  // What he left about follows his panel onto his desktop as the next
  // frame places it.
}

std::string PetController::desktopsSummary() const {
  if (spaces.desktops.empty()) return "none known yet, he's on space " + std::to_string(spaces.homeSpace);
  std::string line;
  for (std::size_t i = 0; i < spaces.desktops.size(); ++i) {
    if (i > 0) line += ", ";
    line += std::to_string(spaces.desktops[i].spaces.size()) + " on " + spaces.desktops[i].id.substr(0, 8);
  }
  return line + ", he's on space " + std::to_string(spaces.homeSpace);
}

void PetController::refreshDesktops() {
  if (!DisplayDesktops::available(*sys.desktops)) {
    noteDesktopChange();
    return;
  }
  spaces.previous.swap(spaces.desktops);
  DisplayDesktops::readAll(*sys.desktops, spaces.desktops);
  // A window manager may name no current desktop for a moment while it
  // switches: nothing is concluded from that, and the last reading stays,
  // so that the next one is compared with where the user really was.
  if (std::any_of(spaces.desktops.begin(), spaces.desktops.end(), [](const DisplayDesktops& d) { return d.current == 0; })) {
    spaces.desktops.swap(spaces.previous);
    return;
  }
  compareDesktops(spaces.previous);
}

void PetController::noteDesktopChange() {
  log("desktop changed");
  spaces.spaceJustChanged = true;
  goals.goal.reset();
  look.startledLeft = 1.5;
  if (state == State::floating) popBalloon(FallCause::lost);
  if (state == State::climbing) letGoOfLadder();
  if (state == State::swinging) letGoOfWeb(true);
}

const DisplayDesktops* PetController::desktop(Point) const {
  // All screens of an X display switch desktops together: its one entry
  // serves every point, on a screen or not.
  return spaces.desktops.empty() ? nullptr : &spaces.desktops.front();
}

const DisplayDesktops* PetController::homeDesktop() const {
  for (const DisplayDesktops& d : spaces.desktops)
    if (contains(d.spaces, spaces.homeSpace)) return &d;
  return nullptr;
}

void PetController::compareDesktops(const std::vector<DisplayDesktops>& old) {
  if (spaces.desktops.empty() || !panel || !sys.defaults->boolValue("enabled") || home.goneHome) return;

  // His window rides along with one the user drags to another desktop.
  if (panel->onAllDesktops()) {
    const DisplayDesktops* d = homeDesktop();
    if (!d) d = desktop(sys.pointer->location());
    if (d && d->current != spaces.homeSpace) {
      log("carried along to " + d->name(d->current));
      spaces.homeSpace = d->current;
    }
    return;
  }

  // His window was put on another desktop than his: that one is his now.
  if (panel->isVisible()) {
    const auto on = DisplayDesktops::desktopOf(*panel);
    if (on && *on != spaces.homeSpace) {
      if (spaces.homeSpace != 0)
        log("his window is on space " + std::to_string(*on) + ", not " + std::to_string(spaces.homeSpace));
      spaces.homeSpace = *on;
    }
  }

  const double now = sys.clock->now();
  const DisplayDesktops* d = homeDesktop();
  if (!d) {
    log("his desktop is gone");
    if (!spaces.awaySince) spaces.awaySince = now;
    arrive(3, desktop(sys.pointer->location()));
    return;
  }

  const std::uint64_t cur = d->current;
  const DisplayDesktops* before = nullptr;
  for (const DisplayDesktops& o : old)
    if (o.id == d->id) before = &o;

  if (cur != spaces.homeSpace) {
    if (!spaces.awaySince) {
      userLeftDesktop(*d, cur);
      return;
    }
    if (before && before->current == cur) return;  // the same absence, seen again
    log("you moved on to " + d->name(cur) + "; he's still on " + d->name(spaces.homeSpace));
    if (!mayShow(cur, d->fullScreen)) {
      spaces.followIn.reset();
    } else if (!spaces.followIn && !spaces.sulkOnReturn) {
      spaces.followIn = decideToFollow();
    }
    return;
  }
  if (spaces.awaySince) {
    const auto direction = before ? desktopDirection(before->current, cur, d->spaces) : std::nullopt;
    welcomeBack(direction, now - *spaces.awaySince);
  }
}

bool PetController::updateFollowing(double dt) {
  if (!DisplayDesktops::available(*sys.desktops)) return false;
  const double now = sys.clock->now();
  if (now - spaces.lastDesktopCheck > kCheckEvery) {
    spaces.lastDesktopCheck = now;
    refreshDesktops();
  }
  if (!spaces.awaySince) return false;
  // The frame ends here while he waits, but a new name still brings him
  // over at once, so that its fanfare happens where the user is.
  noticeFriendName();
  if (!spaces.awaySince) return false;
  if (spaces.followIn) {
    const double left = *spaces.followIn - dt;
    if (left <= 0) {
      arrive(0, nullptr);
      return spaces.awaySince.has_value();
    }
    spaces.followIn = left;
  }
  if (spaces.dozeIn > 0) {
    spaces.dozeIn -= dt;
    if (spaces.dozeIn <= 0) dozeOffWaiting();
  }
  watchDesktopSlide(dt);
  // While he is away his panel, on a desktop nobody looks at, is neither
  // redrawn nor moved.
  return spaces.awaySince.has_value();
}

void PetController::userLeftDesktop(const DisplayDesktops& d, std::uint64_t cur) {
  spaces.awaySince = sys.clock->now();
  slide.sliding = false;
  ride.surfPose = 0;
  if (state != State::sitting && state != State::napping) {
    showMood(Mood::worried, 4);
    lookAndPlace(0);
  }
  spaces.dozeIn = sys.random->logUniform(40, 150) * (1.5 - trait(Trait::laziness));
  const std::string from = d.name(spaces.homeSpace);
  const std::string to = d.name(cur);

  if (!mayShow(cur, d.fullScreen)) {
    spaces.followIn.reset();
    log("left on " + from + "; you're in a full-screen app, he'll wait");
    return;
  }
  if (alarmRinging() || alarm.prepTimerID) {
    spaces.followIn = kFollowForTimer;
    log("left on " + from + " with a timer due, straight after you");
    return;
  }
  spaces.followIn = decideToFollow();
  if (!spaces.followIn) {
    log("left on " + from + "; he'll wait for you there");
  } else {
    log("left on " + from + "; after you to " + to + " in " + text::fixed(*spaces.followIn, 1) + "s");
  }
}

std::optional<double> PetController::decideToFollow() {
  const double loyalty = trait(Trait::loyalty);
  if (loyalty <= 0.02) return std::nullopt;

  if (state == State::napping) {
    if (sys.random->chance(0.5 * trait(Trait::laziness))) {
      log("asleep, he sleeps through it");
      return std::nullopt;
    }
    log("woken by the desktop moving, he'll follow groggily");
    ground.napTimeLeft = 0;
    state = State::idle;
    spaces.wokeToFollow = true;
    return sys.random->logUniform(1.5, 3);
  }

  const double now = sys.clock->now();
  std::erase_if(spaces.follows, [now](double t) { return now - t > kFollowMemory; });
  const double energy = body.energy;
  if (spaces.follows.size() <= kFollowsBeforeRefusing && energy >= kTooTiredToFollow) {
    double chance = std::min(1.3 * loyalty + 0.35, 1.0);
    if (energy < 0.3) chance *= 0.85;
    if (sys.random->chance(chance)) return (1.3 - 0.4 * energy) * sys.random->logUniform(0.5, 1.5);
    log("can't be bothered to follow");
    return std::nullopt;
  }

  spaces.sulkOnReturn = true;
  log("had enough of chasing you about, sitting this one out");
  const bool settled = isGroundState(state) && ground.standing && state != State::dockPeeking &&
                       state != State::surfing && state != State::tumbling;
  if (settled) {
    goals.goal.reset();
    const auto seat = activities.walkTarget(*this, *ground.standing);
    if (seat && std::abs(*seat - x) <= 1) {
      activities.sitDown(*this);
      ground.sitTimeLeft = 60;
    } else {
      goIdle(20);
    }
    showMood(Mood::bored, 8);
    lookAndPlace(0);
  }
  return std::nullopt;
}

void PetController::dozeOffWaiting() {
  if (isOffGround(state) || alarmSet() || alarm.prepTimerID) return;
  const bool awake = state == State::idle || state == State::walking || state == State::peeking ||
                     state == State::sitting || state == State::watching;
  if (!awake) return;
  log("dozed off waiting for you");
  goals.goal.reset();
  dropGroundPlans();
  dance.danceTimeLeft = 0;
  ground.napTimeLeft = sys.random->logUniform(15, 45);
  ground.napPhase = 3;
  state = State::napping;
  lookAndPlace(0);
}

void PetController::welcomeBack(std::optional<double> direction, double away) {
  spaces.awaySince.reset();
  spaces.followIn.reset();
  spaces.spaceJustChanged = true;
  // The absence does not count against what he was heading for.
  if (goals.goal) goals.goal->deadline += away;
  goals.stallAnchor.time += away;
  const bool sulk = spaces.sulkOnReturn;
  spaces.sulkOnReturn = false;
  log("you're back after " + text::fixed(away, 0) + "s");

  if (isOffGround(state) || alarmSet() || alarm.prepTimerID) return;
  if (state == State::napping) {
    log("still asleep");
    return;
  }
  if (state != State::idle && state != State::walking && state != State::sitting && state != State::watching) return;

  // He looks toward where the user comes from.
  const double w = direction ? *direction : (sys.random->boolean() ? -1.0 : 1.0);
  if (sulk) {
    log("sulking");
    facing = -w;
    look.eyeTarget = {-w, -0.2};
    showMood(Mood::bored, 3.5);
    return;
  }
  facing = w;
  if (away >= kShortAbsence) {
    look.eyeTarget = {0.7 * w, 0.2};
    showMood(away > kLongAbsence ? Mood::excited : Mood::happy, 1.6);
    if (state != State::sitting && sys.random->chance(0.3 + 0.4 * trait(Trait::jumpiness))) hop();
  } else {
    look.eyeTarget = {w, 0.1};
    showMood(Mood::curious, 1.2);
  }
}

void PetController::lookAndPlace(double dt) {
  updateLook(dt);
  syncWindows();
}

void PetController::showMood(PetView::Mood mood, double seconds) {
  look.moodOverride = mood;
  look.moodOverrideLeft = seconds;
}

}  // namespace mossbit
