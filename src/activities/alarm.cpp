// The alarm that rings the user's timers: the poll of the timer store, getting
// ready before a rattling timer is due, firing, acting the alarm out on the
// ground (jumping on a window, head-butting one from below, a mad dash or a
// shout), and every way it stops.

#include <algorithm>
#include <cmath>
#include <string>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/run_loop.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {
constexpr double kPollInterval = 0.25;   // seconds between polls of the store
constexpr double kOffWatchEvery = 0.3;   // seconds between polls while he is switched off
constexpr double kPrepareAhead = 12;     // seconds before a timer is due
constexpr double kGiveUpAfter = 45;      // seconds of ringing
constexpr double kClearAfterAck = 7;     // seconds an acknowledged alarm stays set
constexpr double kSoundEvery = 4;
constexpr int kSounds = 8;
constexpr const char* kNoAccessibility = " (can't move it: no Accessibility)";
}  // namespace

double PetController::alarmPlanningReach() const {
  switch (settings.jumpPower()) {
    case JumpPower::low: return 200;
    case JumpPower::medium: return 430;
    case JumpPower::high: return 780;
  }
  return 430;
}

double PetController::alarmActReach() const {
  switch (settings.jumpPower()) {
    case JumpPower::low: return 260;
    case JumpPower::medium: return 490;
    case JumpPower::high: return 840;
  }
  return 490;
}

bool PetController::alarmSet() const { return alarm.has_value(); }

bool PetController::alarmRinging() const { return alarm && !alarmAcknowledged; }

std::optional<std::string> PetController::ringingAlarmLabel() const {
  if (!alarmRinging()) return std::nullopt;
  return alarm->displayLabel();
}

void PetController::checkTimers() {
  const double now = sys.clock->now();
  if (now - lastTimerCheck <= kPollInterval) return;
  lastTimerCheck = now;

  const double wallNow = sys.clock->wallNow();
  // Taking due timers saves the store, whose listener must not mistake them
  // for cancelled ones.
  firingTimers = true;
  const std::vector<FriendTimer> due = timerStore.takeDue(wallNow);
  firingTimers = false;
  for (const auto& t : due) fire(t);

  if (alarm || timerStore.timers.empty()) return;
  // Read in place four times a second; prepare gets its own copy, as what it
  // sets going may change the store under a reference.
  const FriendTimer& soonest = timerStore.timers.front();
  if (soonest.fireDate - wallNow > kPrepareAhead) return;
  if (prepTimerID == soonest.id) return;
  prepare(FriendTimer(soonest));
}

namespace {
// He comes over from another desktop for a timer; not while switched off.
void comeOverForTimer(PetController& pet) {
  if (!pet.awaySince || pet.switchedOff()) return;
  const auto home = pet.homeDesktop();
  if (home && pet.mayShow(home->current, home->fullScreen)) pet.arrive(1, home);
}
}  // namespace

void PetController::prepare(const FriendTimer& timer) {
  if (switchedOff()) return;  // asked again at each poll once he is back
  comeOverForTimer(*this);
  prepTimerID = timer.id;
  if (!timer.rattle || !isGroundState(state) || !standing) return;
  const geo::Platform p = *standing;
  goal.reset();
  sitTargetX.reset();
  swingEdgeX.reset();
  pendingSwing.reset();
  escapeTargetX.reset();

  const double left = timer.fireDate - sys.clock->wallNow();
  const std::string n = std::to_string(left > 0 ? static_cast<long long>(std::min(left, 1e9)) : 0LL);

  if (p.kind == geo::Platform::Kind::window) {
    log("timer in " + n + "s: waiting on window " + std::to_string(p.windowID));
    moodOverride = PetView::Mood::determined;
    moodOverrideLeft = 12;
    if (state == State::napping) startledLeft = 1;
    if (state == State::skating) board = lift = boardTilt = boardFlip = push = 0;
    goIdle(30);
    return;
  }
  if (const auto reach = windowInReach(p)) {
    log("timer in " + n + "s: speed run to under window " + std::to_string(reach->window->id));
    prepTargetX = reach->x;
    alarmFrontWindow = reach->window->id;
    moodOverride = PetView::Mood::determined;
    moodOverrideLeft = 12;
    state = State::walking;
    return;
  }
  const geo::Platform* best = nullptr;
  double bestDistance = 0;
  for (const auto& q : visiblePlatforms) {
    if (q.kind != geo::Platform::Kind::window || q.maxX - q.minX < bodyWidth()) continue;
    const double d = std::abs((q.minX + q.maxX) / 2 - x);
    if (!best || d < bestDistance) {
      best = &q;
      bestDistance = d;
    }
  }
  if (!best) return;
  log("timer in " + n + "s: heading for a window");
  const geo::Platform target = *best;
  setGoal(target, (target.minX + target.maxX) / 2);
}

std::optional<PetController::WindowInReach> PetController::windowInReach(const geo::Platform& p) const {
  if (p.kind == geo::Platform::Kind::window || !tracker) return std::nullopt;
  const double u = unit();
  const double reach = alarmPlanningReach();
  const double column = units(1.08);
  std::optional<WindowInReach> best;
  const auto& windows = tracker->windows;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const TrackedWindow& w = windows[i];
    if (keepOffIDs.contains(w.id)) continue;
    const Rect f = w.frame;
    const double gap = f.minY() - (y + u);
    if (!(gap >= 8 && gap <= reach)) continue;
    if (!(f.width() >= units(1.8))) continue;
    const double left = f.minX() + bodyWidth(), right = f.maxX() - bodyWidth();
    if (!(right > left)) continue;
    const double tx = std::clamp(x, left, right);
    // A spot past the end of his stretch (a window down to the floor in
    // between) cannot be walked to.
    if (!(p.minX <= tx && tx <= p.maxX)) continue;

    bool onOwnSurface = false;
    for (const auto& q : visiblePlatforms) {
      if (q.isSameSurface(p) && q.minX <= tx && tx <= q.maxX) {
        onOwnSurface = true;
        break;
      }
    }
    if (!onOwnSurface) continue;

    const Rect shaft(tx - column / 2, y, column, f.minY() - y);
    bool blocked = false;
    for (std::size_t j = 0; j < i && !blocked; ++j) blocked = shaft.intersects(windows[j].frame);
    if (blocked) continue;

    if (!best || std::abs(tx - x) < std::abs(best->x - x)) best = WindowInReach{&w, tx};
  }
  return best;
}

void PetController::fire(const FriendTimer& timer) {
  if (alarm) shaker.release();
  comeOverForTimer(*this);
  log("TIMER: " + timer.displayLabel() + " (notify " + (timer.notify ? "true" : "false") + ", rattle " +
      (timer.rattle ? "true" : "false") + ", sound " + (timer.sound.empty() ? std::string("none") : timer.sound) + ")");

  alarm = timer;
  alarmSince = sys.clock->now();
  alarmAcknowledged = false;
  alarmPlanned = false;
  alarmHits = 0;
  alarmSoundsLeft = timer.sound.empty() ? 0 : kSounds;
  alarmSoundIn = 0;
  alarmHopIn = 0;
  prepTimerID.reset();

  // He drops whatever he was doing.
  goal.reset();
  sitTargetX.reset();
  swingEdgeX.reset();
  pendingSwing.reset();
  escapeTargetX.reset();
  watchAfterLanding = false;
  danceTimeLeft = 0;

  if (timer.notify) notifier.post(timer);

  switch (state) {
    case State::peeking:
    case State::sitting:
    case State::watching:
    case State::surfing: state = State::idle; break;
    case State::dockPeeking:
      state = State::idle;
      y = dockPeekBaseY;
      dockHands = 0;
      break;
    case State::napping:
      state = State::idle;
      startledLeft = 1.2;
      break;
    case State::skating:
      state = State::idle;
      board = lift = boardTilt = boardFlip = push = 0;
      break;
    case State::climbing: letGoOfLadder(); break;
    case State::floating: popBalloon(FallCause::planned); break;
    case State::swinging: letGoOfWeb(false); break;
    case State::idle:
    case State::walking:
    case State::tumbling:
    case State::airborne:
    case State::travelling:
    case State::dragged: break;
  }
}

void PetController::updateAlarm(double dt) {
  if (!alarm) return;
  shaker.step();
  const double now = sys.clock->now();
  if (alarmAcknowledged) {
    if (now - alarmAckAt > kClearAfterAck) alarm.reset();
    return;
  }
  // Every frame: assigned only when it changed, so a ringing frame allocates nothing.
  if (!bubbleText || *bubbleText != (alarm->label.empty() ? std::string_view("Timer") : std::string_view(alarm->label))) {
    bubbleText = alarm->displayLabel();
  }
  bubbleTimeLeft = 2;
  alarmSoundIn -= dt;
  if (alarmSoundIn <= 0 && alarmSoundsLeft > 0) {
    notifier.playTimerSound(alarm->sound);
    --alarmSoundsLeft;
    alarmSoundIn = kSoundEvery;
  }
  if (now - alarmSince > kGiveUpAfter) stopAlarm("gave up");
}

namespace {
// One jump of the act: straight up or along, to a height.
void alarmJump(PetController& pet, double vx, double height) {
  pet.ignoredPlatform.reset();
  pet.becomeAirborne(FallCause::planned);
  pet.chuteAllowed = false;
  pet.vx = vx;
  pet.vy = std::sqrt(2 * pet.gravity * std::max(0.0, height));
  pet.stretch = 0.8;
}
}  // namespace

void PetController::updateAlarmAct(const geo::Platform& p, double dt) {
  if (!alarmPlanned) planAlarm(p);
  if (prepTargetX) {
    walkUnderAlarmWindow(p, dt);
    return;
  }
  alarmHopIn -= dt;
  const double u = unit();
  switch (alarmPlan.kind) {
    case AlarmPlan::Kind::rattle: {
      if (p.kind == geo::Platform::Kind::window && p.windowID == alarmPlan.windowID &&
          trackedWindow(alarmPlan.windowID)) {
        state = State::idle;
        if (alarmHopIn <= 0) {
          alarmJump(*this, 0, units(0.9));
          alarmHopIn = 0.1;
        }
      } else {
        alarmPlanned = false;
      }
      break;
    }
    case AlarmPlan::Kind::bang: {
      const TrackedWindow* w = trackedWindow(alarmPlan.windowID);
      const double gap = w ? w->frame.minY() - (y + u) : 0;
      if (w && w->frame.minX() < x && x < w->frame.maxX() && gap > 4 && gap <= alarmActReach()) {
        state = State::idle;
        eyeTarget = Point{0, 1};
        if (alarmHopIn <= 0) {
          alarmJump(*this, 0, gap + 12);
          alarmHopIn = 0.12;
        }
      } else {
        alarmPlanned = false;
      }
      break;
    }
    case AlarmPlan::Kind::dash: {
      state = State::walking;
      const double speed = u / 44 * 300 * speedFactor();
      x += facing * speed * dt;
      walkPhase += 24 * dt * speedFactor();
      const Rect all = allScreensFrame();
      const double overshoot = units(0.18);
      if (!all.isNull()) {
        if (x > all.maxX() + overshoot) {
          x = all.minX() - overshoot;
          log("dashed off the right, in on the left");
        } else if (x < all.minX() - overshoot) {
          x = all.maxX() + overshoot;
          log("dashed off the left, in on the right");
        }
      }
      alarmDashFlipIn -= dt;
      if (alarmDashFlipIn <= 0) {
        alarmDashFlipIn = sys.random->uniform(2.5, 5);
        if (sys.random->boolean()) facing = -facing;
      }
      if (alarmHopIn <= 0) {
        alarmJump(*this, facing * speed, units(0.7));
        alarmHopIn = sys.random->uniform(0.35, 0.7);
      }
      break;
    }
    case AlarmPlan::Kind::shout: {
      state = State::idle;
      if (alarmHopIn <= 0) {
        alarmJump(*this, 0, units(0.5));
        alarmHopIn = 1;
      }
      break;
    }
  }
}

void PetController::planAlarm(const geo::Platform& p) {
  alarmPlanned = true;
  if (!alarm || !alarm->rattle) {
    alarmPlan = AlarmPlan{};
    return;
  }
  alarmFrontWindow.reset();

  if (p.kind == geo::Platform::Kind::window && !keepOffIDs.contains(p.windowID)) {
    if (const TrackedWindow* w = trackedWindow(p.windowID)) {
      alarmPlan = AlarmPlan{AlarmPlan::Kind::rattle, p.windowID};
      const bool held = shaker.grab(*w);
      log("alarm: jump on window " + std::to_string(p.windowID) + (held ? "" : kNoAccessibility));
      return;
    }
  }
  if (const auto reach = windowInReach(p)) {
    const std::uint32_t id = reach->window->id;
    alarmPlan = AlarmPlan{AlarmPlan::Kind::bang, id};
    alarmFrontWindow = id;
    const bool held = shaker.grab(*reach->window);
    if (std::abs(reach->x - x) > units(0.27)) prepTargetX = reach->x;
    log("alarm: head-butt window " + std::to_string(id) + (held ? "" : kNoAccessibility));
    return;
  }
  alarmPlan = AlarmPlan{AlarmPlan::Kind::dash, 0};
  alarmDashFlipIn = 3;
  if (facing != -1 && facing != 1) facing = 1;
  log(tracker && !tracker->windows.empty() ? "alarm: nothing in reach, mad dash" : "alarm: no windows, mad dash");
}

void PetController::walkUnderAlarmWindow(const geo::Platform& p, double dt) {
  if (!prepTargetX) return;
  const double target = *prepTargetX;
  state = State::walking;
  facing = target > x ? 1 : -1;
  pace = 2.3;
  if (walkSpeed() * pace * dt + 1 >= std::abs(target - x)) {
    x = target;
    prepTargetX.reset();
    pace = 1;
    log("in position under the window");
    eyeTarget = Point{0, 1};
    goIdle(30);
    return;
  }
  if (!walkStep(p, dt)) {
    prepTargetX.reset();
    pace = 1;
  }
}

void PetController::stopAlarm(std::string_view reason) {
  if (!alarm || alarmAcknowledged) return;
  alarmAcknowledged = true;
  alarmAckAt = sys.clock->now();
  shaker.release();
  prepTargetX.reset();
  alarmFrontWindow.reset();
  pace = 1;
  const std::string label = alarm->displayLabel();
  log("alarm for " + label + " stopped (" + std::string(reason) + ") after " + std::to_string(alarmHits) + " hits");
  bubbleText = label;
  bubbleTimeLeft = 6;
  moodOverride = PetView::Mood::content;
  moodOverrideLeft = 3;
  if (isGroundState(state)) goIdle(2.5);
}

void PetController::timersChanged() {
  if (firingTimers || !prepTimerID) return;
  for (const auto& t : timerStore.timers) {
    if (t.id == *prepTimerID) return;
  }
  log("timer cancelled, at ease");
  prepTimerID.reset();
  prepTargetX.reset();
  alarmFrontWindow.reset();
  pace = 1;
  if (state == State::idle) nextDecisionIn = std::min(1.0, nextDecisionIn);
}

void PetController::releaseShakers() {
  shaker.release();
}

void PetController::watchTimersWhileOff(bool off) {
  if (!off) {
    if (offTimerWatch) sys.runLoop->cancel(offTimerWatch);
    offTimerWatch = 0;
    return;
  }
  if (offTimerWatch) return;
  offWatchAt = sys.clock->now();
  std::weak_ptr<PetController*> weak = self_;
  offTimerWatch = sys.runLoop->scheduleRepeating(kOffWatchEvery, 0.1, [weak] {
    if (auto self = weak.lock()) (*self)->ringTimersWhileOff();
  });
}

void PetController::ringTimersWhileOff() {
  const double now = sys.clock->now();
  const double dt = now > offWatchAt ? now - offWatchAt : 0;
  offWatchAt = now;
  checkTimers();
  updateAlarm(dt);
}

namespace {
// The 1st, 6th, 11th ... hit is logged.
bool loggedHit(int hits) { return hits % 5 == 1; }
}  // namespace

void PetController::alarmLanding(std::uint32_t windowID) {
  if (!alarmRinging() || alarmPlan.kind != AlarmPlan::Kind::rattle || alarmPlan.windowID != windowID) return;
  shaker.shake(alarmShakeAmplitude());
  ++alarmHits;
  squash = 0.65;
  if (loggedHit(alarmHits)) {
    log("rattle " + std::to_string(alarmHits) + " on window " + std::to_string(windowID) + " for " +
        alarm->displayLabel());
  }
}

bool PetController::alarmHeadButt() {
  if (!alarmRinging() || alarmPlan.kind != AlarmPlan::Kind::bang || !(vy > 0)) return false;
  const TrackedWindow* w = trackedWindow(alarmPlan.windowID);
  if (!w) return false;
  const double u = unit();
  const Rect f = w->frame;
  if (!(f.minX() < x && x < f.maxX() && y + u >= f.minY() - 1)) return false;
  y = f.minY() - u;
  vy = -180 * u / 44;
  squash = 0.7;
  shaker.shake(alarmShakeAmplitude());
  ++alarmHits;
  if (loggedHit(alarmHits)) log("bonk " + std::to_string(alarmHits) + " under window " + std::to_string(w->id));
  return true;
}

bool PetController::alarmWrapsFlight() const { return alarmRinging() && alarmPlan.kind == AlarmPlan::Kind::dash; }

}  // namespace mossbit
