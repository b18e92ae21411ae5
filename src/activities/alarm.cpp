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
constexpr const char* kNoConsent = " (can't move it: no consent to move windows)";
constexpr const char* kHeldInPlace = " (can't move it: maximised or full screen)";
constexpr std::size_t kTimersLogged = Notifier::kBurst;  // due timers logged one by one per poll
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

std::optional<std::string> PetController::ringingAlarmLabel() const {
  if (!alarmRinging()) return std::nullopt;
  return alarm.alarm->displayLabel();
}

namespace {
// He comes over from another desktop for a timer; not while switched off.
void comeOverForTimer(PetController& pet) {
  if (!pet.spaces.awaySince || pet.switchedOff()) return;
  const DisplayDesktops* home = pet.homeDesktop();
  if (home && pet.mayShow(home->current, home->fullScreen)) pet.arrive(1, home);
}

// What the plan's line adds when the window cannot be moved.
const char* cannotMove(bool held, const WindowShaker& shaker) {
  if (held) return "";
  return shaker.refused == WindowShaker::Refusal::heldInPlace ? kHeldInPlace : kNoConsent;
}

// The line logged for a timer that rings.
std::string firedLine(const FriendTimer& timer) {
  return "TIMER: " + timer.displayLabel() + " (notify " + (timer.notify ? "true" : "false") + ", rattle " +
         (timer.rattle ? "true" : "false") + ", sound " + (timer.sound.empty() ? std::string("none") : timer.sound) +
         ")";
}
}  // namespace

void PetController::checkTimers() {
  const double now = sys.clock->now();
  if (now - alarm.lastTimerCheck <= kPollInterval) return;
  alarm.lastTimerCheck = now;

  const double wallNow = sys.clock->wallNow();
  // Taking due timers saves the store, whose listener must not mistake them
  // for cancelled ones.
  alarm.firingTimers = true;
  const std::vector<FriendTimer> due = timerStore.takeDue(wallNow);
  alarm.firingTimers = false;
  // Many due at once (ten thousand overdue at a start): the first few are
  // logged one by one, the rest summed up, as their notifications are.
  for (std::size_t i = 0; i < due.size(); ++i) {
    if (i < kTimersLogged) {
      // He comes over first, so that the line says where he rings it.
      comeOverForTimer(*this);
      log(firedLine(due[i]));
    } else if (i == kTimersLogged && alarmRinging()) {
      // The one that rings gives way to those summed up below.
      logAlarmStopped("replaced by " + std::to_string(due.size() - kTimersLogged) + " more due at once");
    }
    fire(due[i], i < kTimersLogged);
  }
  if (due.size() > kTimersLogged) {
    log("TIMER: " + std::to_string(due.size() - kTimersLogged) + " more due at once (the last: " +
        due.back().displayLabel() + ")");
  }

  if (alarm.alarm || timerStore.timers.empty()) return;
  // Read in place four times a second; prepare gets its own copy, as what it
  // sets going may change the store under a reference.
  const FriendTimer& soonest = timerStore.timers.front();
  if (soonest.fireDate - wallNow > kPrepareAhead) return;
  if (alarm.prepTimerID == soonest.id) return;
  prepare(FriendTimer(soonest));
}

void PetController::prepare(const FriendTimer& timer) {
  if (switchedOff()) return;  // asked again at each poll once he is back
  comeOverForTimer(*this);
  alarm.prepTimerID = timer.id;
  if (!timer.rattle || !isGroundState(state) || !ground.standing) return;
  const geo::Platform p = *ground.standing;
  goals.goal.reset();
  ground.sitTargetX.reset();
  web.swingEdgeX.reset();
  web.pendingSwing.reset();
  ground.escapeTargetX.reset();

  const double left = timer.fireDate - sys.clock->wallNow();
  const std::string n = std::to_string(left > 0 ? static_cast<long long>(std::min(left, 1e9)) : 0LL);

  if (p.kind == geo::Platform::Kind::window) {
    log("timer in " + n + "s: waiting on window " + std::to_string(p.windowID));
    look.moodOverride = PetView::Mood::determined;
    look.moodOverrideLeft = 12;
    if (state == State::napping) look.startledLeft = 1;
    if (state == State::skating) {
      skate.dropBoard();
      look.lift = 0;
    }
    goIdle(30);
    return;
  }
  if (const auto reach = windowInReach(p)) {
    log("timer in " + n + "s: speed run to under window " + std::to_string(reach->window->id));
    alarm.prepTargetX = reach->x;
    alarm.alarmFrontWindow = reach->window->id;
    look.moodOverride = PetView::Mood::determined;
    look.moodOverrideLeft = 12;
    state = State::walking;
    return;
  }
  const geo::Platform* best = nullptr;
  double bestDistance = 0;
  for (const auto& q : census.visiblePlatforms) {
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
    if (keepOff.keepOffIDs.contains(w.id)) continue;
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
    for (const auto& q : census.visiblePlatforms) {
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

void PetController::fire(const FriendTimer& timer, bool logReplaced) {
  if (alarm.alarm) {
    // The alarm that rings gives way to this one: its end is logged as any other's.
    if (logReplaced && alarmRinging()) logAlarmStopped("replaced by " + timer.displayLabel());
    shaker.release();
  }
  comeOverForTimer(*this);

  alarm.alarm = timer;
  alarm.alarmSince = sys.clock->now();
  alarm.alarmAcknowledged = false;
  alarm.alarmPlanned = false;
  alarm.alarmHits = 0;
  alarm.alarmSoundsLeft = timer.sound.empty() ? 0 : kSounds;
  alarm.alarmSoundIn = 0;
  alarm.alarmHopIn = 0;
  alarm.prepTimerID.reset();

  // He drops whatever he was doing.
  goals.goal.reset();
  dropGroundPlans();
  flight.watchAfterLanding = false;
  dance.stop();

  if (timer.notify) notifier.post(timer);

  switch (state) {
    case State::peeking:
    case State::sitting:
    case State::watching:
    case State::surfing: state = State::idle; break;
    case State::dockPeeking:
      state = State::idle;
      y = dockPeek.dockPeekBaseY;
      dockPeek.dockHands = 0;
      break;
    case State::napping:
      state = State::idle;
      look.startledLeft = 1.2;
      break;
    case State::skating:
      state = State::idle;
      skate.dropBoard();
      look.lift = 0;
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
  if (!alarm.alarm) return;
  shaker.step();
  if (shaker.takeMovedByOthers() && alarmRinging() && shaker.element) {
    log("alarm: window " + std::to_string(*shaker.element) + " was moved meanwhile; it stays where it was put");
  }
  const double now = sys.clock->now();
  if (alarm.alarmAcknowledged) {
    if (now - alarm.alarmAckAt > kClearAfterAck) alarm.alarm.reset();
    return;
  }
  // Every frame: assigned only when it changed, so a ringing frame allocates nothing.
  if (!look.bubbleText || !alarm.alarm->displays(*look.bubbleText)) {
    look.bubbleText = alarm.alarm->displayLabel();
  }
  look.bubbleTimeLeft = 2;
  alarm.alarmSoundIn -= dt;
  if (alarm.alarmSoundIn <= 0 && alarm.alarmSoundsLeft > 0) {
    notifier.playTimerSound(alarm.alarm->sound);
    --alarm.alarmSoundsLeft;
    alarm.alarmSoundIn = kSoundEvery;
  }
  if (now - alarm.alarmSince > kGiveUpAfter) stopAlarm("gave up");
}

namespace {
// One jump of the act: straight up or along, to a height.
void alarmJump(PetController& pet, double vx, double height) {
  pet.flight.ignoredPlatform.reset();
  pet.becomeAirborne(FallCause::planned);
  pet.flight.chuteAllowed = false;
  pet.vx = vx;
  pet.vy = std::sqrt(2 * pet.gravity * std::max(0.0, height));
  pet.look.stretch = 0.8;
}
}  // namespace

void PetController::updateAlarmAct(const geo::Platform& p, double dt) {
  if (!alarm.alarmPlanned) planAlarm(p);
  if (alarm.prepTargetX) {
    walkUnderAlarmWindow(p, dt);
    return;
  }
  alarm.alarmHopIn -= dt;
  const double u = unit();
  switch (alarm.alarmPlan.kind) {
    case AlarmPlan::Kind::rattle: {
      if (p.kind == geo::Platform::Kind::window && p.windowID == alarm.alarmPlan.windowID &&
          trackedWindow(alarm.alarmPlan.windowID)) {
        state = State::idle;
        if (alarm.alarmHopIn <= 0) {
          // He goes along with the window while he is in the air too, so that
          // its shakes take him nowhere: where he comes down on it is where
          // he went up (riding.cpp).
          const std::optional<Rect> frame = ride.standingWindowFrame;
          alarmJump(*this, 0, units(0.9));
          alarm.hopFrame = frame;
          alarm.alarmHopIn = 0.1;
        }
      } else {
        alarm.alarmPlanned = false;
      }
      break;
    }
    case AlarmPlan::Kind::bang: {
      const TrackedWindow* w = trackedWindow(alarm.alarmPlan.windowID);
      const double gap = w ? w->frame.minY() - (y + u) : 0;
      if (w && w->frame.minX() < x && x < w->frame.maxX() && gap > 4 && gap <= alarmActReach()) {
        state = State::idle;
        look.eyeTarget = Point{0, 1};
        if (alarm.alarmHopIn <= 0) {
          alarmJump(*this, 0, gap + 12);
          alarm.alarmHopIn = 0.12;
        }
      } else {
        alarm.alarmPlanned = false;
      }
      break;
    }
    case AlarmPlan::Kind::dash: {
      state = State::walking;
      const double speed = u / 44 * 300 * speedFactor();
      x += facing * speed * dt;
      ground.walkPhase += 24 * dt * speedFactor();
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
      alarm.alarmDashFlipIn -= dt;
      if (alarm.alarmDashFlipIn <= 0) {
        alarm.alarmDashFlipIn = sys.random->uniform(2.5, 5);
        if (sys.random->boolean()) facing = -facing;
      }
      if (alarm.alarmHopIn <= 0) {
        alarmJump(*this, facing * speed, units(0.7));
        alarm.alarmHopIn = sys.random->uniform(0.35, 0.7);
      }
      break;
    }
    case AlarmPlan::Kind::shout: {
      state = State::idle;
      if (alarm.alarmHopIn <= 0) {
        alarmJump(*this, 0, units(0.5));
        alarm.alarmHopIn = 1;
      }
      break;
    }
  }
}

void PetController::planAlarm(const geo::Platform& p) {
  alarm.alarmPlanned = true;
  if (!alarm.alarm || !alarm.alarm->rattle) {
    alarm.alarmPlan = AlarmPlan{};
    return;
  }
  alarm.alarmFrontWindow.reset();

  if (p.kind == geo::Platform::Kind::window && !keepOff.keepOffIDs.contains(p.windowID)) {
    if (const TrackedWindow* w = trackedWindow(p.windowID)) {
      alarm.alarmPlan = AlarmPlan{AlarmPlan::Kind::rattle, p.windowID};
      const bool held = shaker.grab(*w);
      log("alarm: jump on window " + std::to_string(p.windowID) + cannotMove(held, shaker));
      return;
    }
  }
  if (const auto reach = windowInReach(p)) {
    const std::uint32_t id = reach->window->id;
    alarm.alarmPlan = AlarmPlan{AlarmPlan::Kind::bang, id};
    alarm.alarmFrontWindow = id;
    const bool held = shaker.grab(*reach->window);
    if (std::abs(reach->x - x) > units(0.27)) alarm.prepTargetX = reach->x;
    log("alarm: head-butt window " + std::to_string(id) + cannotMove(held, shaker));
    return;
  }
  alarm.alarmPlan = AlarmPlan{AlarmPlan::Kind::dash, 0};
  alarm.alarmDashFlipIn = 3;
  if (facing != -1 && facing != 1) facing = 1;
  log(tracker && !tracker->windows.empty() ? "alarm: nothing in reach, mad dash" : "alarm: no windows, mad dash");
}

void PetController::walkUnderAlarmWindow(const geo::Platform& p, double dt) {
  if (!alarm.prepTargetX) return;
  const double target = *alarm.prepTargetX;
  state = State::walking;
  facing = target > x ? 1 : -1;
  pace = 2.3;
  if (walkSpeed() * pace * dt + 1 >= std::abs(target - x)) {
    x = target;
    alarm.prepTargetX.reset();
    pace = 1;
    log("in position under the window");
    look.eyeTarget = Point{0, 1};
    goIdle(30);
    return;
  }
  if (!walkStep(p, dt)) {
    alarm.prepTargetX.reset();
    pace = 1;
  }
}

void PetController::stopAlarm(std::string_view reason) {
  if (!alarm.alarm || alarm.alarmAcknowledged) return;
  alarm.alarmAcknowledged = true;
  alarm.alarmAckAt = sys.clock->now();
  shaker.release();
  alarm.prepTargetX.reset();
  alarm.alarmFrontWindow.reset();
  pace = 1;
  logAlarmStopped(reason);
  const std::string label = alarm.alarm->displayLabel();
  look.bubbleText = label;
  look.bubbleTimeLeft = 6;
  look.moodOverride = PetView::Mood::content;
  look.moodOverrideLeft = 3;
  if (isGroundState(state)) goIdle(2.5);
}

void PetController::logAlarmStopped(std::string_view reason) {
  log("alarm for " + alarm.alarm->displayLabel() + " stopped (" + std::string(reason) + ") after " +
      std::to_string(alarm.alarmHits) + " hits");
}

void PetController::timersChanged() {
  if (!alarm.firingTimers) keepWatchingTimersWhileOff();
  if (alarm.firingTimers || !alarm.prepTimerID) return;
  for (const auto& t : timerStore.timers) {
    if (t.id == *alarm.prepTimerID) return;
  }
  log("timer cancelled, at ease");
  alarm.prepTimerID.reset();
  alarm.prepTargetX.reset();
  alarm.alarmFrontWindow.reset();
  pace = 1;
  if (state == State::idle) ground.nextDecisionIn = std::min(1.0, ground.nextDecisionIn);
}

void PetController::releaseShakers() {
  shaker.release();
  pokeShaker.release();
}

void PetController::watchTimersWhileOff(bool off) {
  alarm.off = off;
  keepWatchingTimersWhileOff();
}

void PetController::keepWatchingTimersWhileOff() {
  // Nothing can come due and nothing rings: no need to wake three times a
  // second all the while he is off.
  const bool needed = alarm.off && (alarm.alarm || !timerStore.timers.empty());
  if (!needed) {
    if (alarm.offTimerWatch) sys.runLoop->cancel(alarm.offTimerWatch);
    alarm.offTimerWatch = 0;
    return;
  }
  if (alarm.offTimerWatch) return;
  alarm.offWatchAt = sys.clock->now();
  std::weak_ptr<PetController*> weak = self_;
  alarm.offTimerWatch = sys.runLoop->scheduleRepeating(kOffWatchEvery, 0.1, [weak] {
    if (auto self = weak.lock()) (*self)->ringTimersWhileOff();
  });
}

void PetController::ringTimersWhileOff() {
  const double now = sys.clock->now();
  const double dt = now > alarm.offWatchAt ? now - alarm.offWatchAt : 0;
  alarm.offWatchAt = now;
  checkTimers();
  updateAlarm(dt);
  keepWatchingTimersWhileOff();
}

namespace {
// The 1st, 6th, 11th ... hit is logged.
bool loggedHit(int hits) { return hits % 5 == 1; }
}  // namespace

void PetController::alarmLanding(std::uint32_t windowID) {
  if (!alarmRinging() || alarm.alarmPlan.kind != AlarmPlan::Kind::rattle || alarm.alarmPlan.windowID != windowID) return;
  shaker.shake(alarmShakeAmplitude());
  ++alarm.alarmHits;
  look.squash = 0.65;
  if (loggedHit(alarm.alarmHits)) {
    log("rattle " + std::to_string(alarm.alarmHits) + " on window " + std::to_string(windowID) + " for " +
        alarm.alarm->displayLabel());
  }
}

bool PetController::alarmHeadButt() {
  if (!alarmRinging() || alarm.alarmPlan.kind != AlarmPlan::Kind::bang || !(vy > 0)) return false;
  const TrackedWindow* w = trackedWindow(alarm.alarmPlan.windowID);
  if (!w) return false;
  const double u = unit();
  const Rect f = w->frame;
  if (!(f.minX() < x && x < f.maxX() && y + u >= f.minY() - 1)) return false;
  y = f.minY() - u;
  vy = -180 * u / 44;
  look.squash = 0.7;
  shaker.shake(alarmShakeAmplitude());
  ++alarm.alarmHits;
  if (loggedHit(alarm.alarmHits)) log("bonk " + std::to_string(alarm.alarmHits) + " under window " + std::to_string(w->id));
  return true;
}

}  // namespace mossbit
