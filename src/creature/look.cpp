// Turning his state into one look every frame: the small clocks of his face
// and body, the eased eyes, head turn, roll and poses, the mood, and then
// every field of the look.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "creature/pet_controller.h"
#include "drawing/look/pet_view.h"
#include "platform/panels.h"
#include "platform/random.h"
#include "platform/screens.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

using Mood = PetView::Mood;

// v moves toward t by (t - v) x min(rate x dt, 1): never past t.
void ease(double& v, double t, double rate, double dt) { v += (t - v) * std::min(rate * dt, 1.0); }

}  // namespace

Point PetController::aimFromHead(Point target) const {
  const Point d{target.x - x, target.y - (y + 0.6 * unit())};
  const double len = std::max(d.length(), 1.0);
  return {d.x / len, d.y / len};
}

void PetController::updateLook(double dt) {
  if (!petView) return;  // before start built his view
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  const double u = unit();
  const double f = facing;
  const bool climbingDown = state == State::climbing && climbDirection < 0;

  // ---- clocks
  updateDance(dt);
  const bool dancing = danceTimeLeft > 0;
  squash = std::max(squash - 4 * dt, 0.0);
  if (stretchTimeLeft <= 0) stretch = std::max(stretch - 3 * dt, 0.0);
  dizzyLeft = std::max(dizzyLeft - dt, 0.0);
  startledLeft = std::max(startledLeft - dt, 0.0);
  parachute = parachuteOpen ? std::min(parachute + 4 * dt, 1.0) : std::max(parachute - 6 * dt, 0.0);
  if (bubbleTimeLeft > 0) {
    bubbleTimeLeft -= dt;
    if (bubbleTimeLeft <= 0) bubbleText.reset();
  }
  blinkIn -= dt;
  if (blinkLeft > 0) {
    blinkLeft -= dt;
  } else if (blinkIn <= 0) {
    blinkLeft = 0.12;
    blinkIn = sys.random->uniform(2, 6);
  }
  lookAroundIn -= dt;
  if (lookAroundIn <= 0) {
    lookAroundIn = sys.random->uniform(1.5, 4);
    if (state == State::idle || state == State::sitting) eyeTarget = randomGlance();
  }

  // ---- eyes
  switch (state) {
    case State::walking: eyeTarget = {f, 0}; break;
    case State::sitting:
      if (lookAroundIn > 3) eyeTarget = {0.7 * f, -0.6};
      break;
    case State::skating: eyeTarget = {0.8 * f, skateTrick != SkateTrick::none ? 0.4 : 0}; break;
    case State::surfing: eyeTarget = {0.8 * f, shake > 0.35 * gripTrait() ? -0.6 : 0.1}; break;
    case State::tumbling:
    case State::dragged: eyeTarget = {0, 0}; break;
    case State::airborne: eyeTarget = {0.6 * f, vy > 0 ? 0.7 : -0.7}; break;
    case State::climbing: eyeTarget = {0.3 * (climbingDown ? -f : f), 0.9}; break;
    case State::floating: eyeTarget = {0.5 * f, 0.6}; break;
    case State::swinging:
      if (webAnchor) eyeTarget = aimFromHead(webAnchor->point);
      break;
    case State::travelling:
      switch (travelPhase) {
        case TravelPhase::run:
        case TravelPhase::skid:
        case TravelPhase::exit: eyeTarget = {f, 0}; break;
        case TravelPhase::descend: eyeTarget = {0.2 * swingSide, -0.8}; break;
        default: break;
      }
      break;
    default: break;  // idle, peeking, dockPeeking, napping, watching
  }
  if (fishing && state == State::sitting) eyeTarget = aimFromHead(fishing->lineEnd);
  if (glanceLeft > 0 && glanceAt && state != State::napping) eyeTarget = aimFromHead(*glanceAt);
  ease(eyeCurrent.x, eyeTarget.x, 10, dt);
  ease(eyeCurrent.y, eyeTarget.y, 10, dt);

  // ---- head turn
  double yawTarget = 0;
  switch (state) {
    case State::idle: yawTarget = cartArmsPose > 0.3 ? 0.45 * f : dancing ? 0.3 * f : 0; break;
    case State::walking: yawTarget = 0.45 * f; break;
    case State::peeking: yawTarget = 0.6 * f; break;
    case State::sitting: yawTarget = 0.35 * f; break;
    case State::watching: yawTarget = 0.3 * f; break;
    case State::skating: yawTarget = 0.55 * f; break;
    case State::surfing: yawTarget = (rideV.length() > 60 ? 0.5 : 0.2) * f; break;
    case State::airborne: yawTarget = std::abs(vx) > 40 ? 0.4 * f : 0; break;
    case State::climbing: yawTarget = 0.45 * (climbingDown ? -f : f); break;
    case State::swinging: yawTarget = 0.5 * f; break;
    case State::travelling:
      if (travelKind == TravelKind::web)
        yawTarget = 0;
      else
        yawTarget = (travelPhase == TravelPhase::run || travelPhase == TravelPhase::skid ? 0.45 : 0.6) * f;
      break;
    default: break;  // dockPeeking, napping, tumbling, floating, dragged
  }
  if (!(dancing && danceKind == DanceKind::spin)) {
    if (glanceLeft > 0 && isGroundState(state)) yawTarget = 0.3 * f;
    ease(yaw, yawTarget, 5, dt);
  }

  // ---- body roll
  const bool rollHeld = state == State::tumbling || (state == State::climbing && cornering) ||
                        (state == State::airborne && tossing);
  if (!rollHeld) {
    switch (state) {
      case State::climbing: rollTarget = f * std::numbers::pi / 2; break;
      case State::airborne:
        rollTarget = flung ? std::clamp(-vx / 1200, -0.7, 0.7) : swung ? std::clamp(-vx / 1600, -0.45, 0.45) : 0;
        break;
      case State::floating: rollTarget = -0.35 * floatVx / 400; break;
      case State::swinging:
        rollTarget = swingPhase == SwingPhase::swinging && webAnchor
                         ? std::atan2(x - webAnchor->point.x, webAnchor->point.y - (y + 0.55 * u))
                         : 0;
        break;
      case State::travelling: rollTarget = travelRoll; break;
      default: rollTarget = 0; break;
    }
    ease(roll, rollTarget, 8, dt);
  }

  // ---- mood
  moodOverrideLeft -= dt;
  if (moodOverrideLeft <= 0) moodOverride.reset();
  const bool goalTowardPointer = goal && goal->toYou;
  Mood mood = Mood::happy;
  switch (state) {
    case State::idle: mood = dancing ? Mood::excited : energy < 0.3 ? Mood::bored : Mood::happy; break;
    case State::walking: mood = goal && !goal->toYou ? Mood::determined : Mood::happy; break;
    case State::peeking:
    case State::watching: mood = Mood::curious; break;
    case State::dockPeeking: mood = Mood::shifty; break;
    case State::sitting: mood = Mood::content; break;
    case State::napping: mood = Mood::sleepy; break;
    case State::skating: mood = skateTrick != SkateTrick::none ? Mood::determined : Mood::happy; break;
    case State::surfing: {
      const double r = shake / gripTrait();
      mood = r > 0.7 ? Mood::screaming : r > 0.35 ? Mood::worried : surfTopSpeed > 300 ? Mood::excited : Mood::happy;
      break;
    }
    case State::tumbling: mood = tumblePhase == TumblePhase::rolling ? Mood::worried : Mood::dizzy; break;
    case State::airborne:
      if (tossing)
        mood = Mood::screaming;
      else if (parachuteOpen)
        mood = Mood::happy;
      else if (flung)
        mood = airTime < 0.8 ? Mood::screaming : Mood::worried;
      else if (swung || (vy > 0 && fallCause == FallCause::planned))
        mood = Mood::excited;
      else if (vy < -900 || airTime > 0.9)
        mood = Mood::worried;
      else
        mood = Mood::surprised;
      break;
    case State::climbing: mood = Mood::determined; break;
    case State::floating: mood = inflate >= 1 ? Mood::determined : Mood::happy; break;
    case State::swinging:
      switch (swingPhase) {
        case SwingPhase::aiming:
        case SwingPhase::shooting: mood = Mood::determined; break;
        case SwingPhase::missed: mood = Mood::worried; break;
        case SwingPhase::swinging: mood = Point{vx, vy}.length() > 850 ? Mood::screaming : Mood::excited; break;
      }
      break;
    case State::travelling:
      switch (travelPhase) {
        case TravelPhase::approach:
        case TravelPhase::look:
        case TravelPhase::duck:
        case TravelPhase::hide: mood = Mood::shifty; break;
        case TravelPhase::run: mood = travelSpeed > 150 * u / 44 ? Mood::determined : Mood::happy; break;
        case TravelPhase::skid: mood = Mood::surprised; break;
        case TravelPhase::descend:
        case TravelPhase::dangle: mood = Mood::curious; break;
        case TravelPhase::exit: mood = Mood::content; break;
      }
      break;
    case State::dragged: mood = Mood::surprised; break;
  }
  const bool inFanfare = fanfareTime && *fanfareTime >= 0.9 && *fanfareTime < 3.6;
  if (fanfareTime && *fanfareTime < 0.9 && state != State::napping) eyeTarget = {0, 1};
  if (heat > 0.6 && !dancing && !goalTowardPointer &&
      (state == State::idle || state == State::walking || state == State::sitting || state == State::watching))
    mood = Mood::hot;
  if (moodOverride && state != State::climbing && state != State::dragged) mood = *moodOverride;
  if (isGroundState(state) && state != State::napping && state != State::surfing && isPointerNearHead(1.2 * u))
    mood = Mood::surprised;
  if (startledLeft > 0) mood = Mood::surprised;
  if (sliding && state != State::napping) {
    if (awaySince) {
      mood = Mood::excited;
    } else {
      const ScreenInfo* screen = sys.screens->mainScreen();
      const double limit = screen ? 0.2 * screen->frame.width() : 280;
      mood = std::abs(slideShift) > limit ? Mood::worried : Mood::surprised;
    }
  }
  if (inFanfare) mood = Mood::giggle;
  if (dizzyLeft > 0) mood = Mood::dizzy;

  // ---- poses
  const bool slidingAway = sliding && awaySince && state != State::dockPeeking && state != State::sitting &&
                           state != State::napping;
  if (state == State::surfing || (state == State::airborne && flung) || slidingAway)
    ease(surfPose, 1, 12, dt);
  else
    ease(surfPose, 0, 6, dt);
  if (state != State::surfing) {
    ease(surfLean, 0, 8, dt);
    surfLeanV = 0;
  }
  const bool webTravel = state == State::travelling && travelKind == TravelKind::web;
  const bool hanging = (state == State::swinging && swingPhase != SwingPhase::missed) || webTravel ||
                       (webThrow && (webThrow->phase == WebThrowPhase::aim || webThrow->phase == WebThrowPhase::shoot));
  if (hanging)
    ease(swingPose, 1, 12, dt);
  else
    ease(swingPose, 0, 6, dt);
  if (strandFade > 0 && strandTail) {
    strandTailV.y -= 1320 * dt;
    *strandTail = *strandTail + strandTailV * dt;
    strandFade = std::max(strandFade - dt / 0.8, 0.0);
  }
  ease(crossEyed, hoverStaring && state != State::napping ? 1 : 0, 12, dt);
  if (pantLeft > 0) {
    pantLeft -= dt;
    pantPhase += dt;
    if (state == State::idle) squash = std::max(squash, 0.06 + 0.035 * (1 + std::sin(15 * pantPhase)));
  }
  if (state != State::travelling) {
    travelLean = 0;
    travelRoll = 0;
  }
  double flail = 0;
  if (state == State::surfing)
    flail = std::min(0.7 * surfBrink + std::abs(surfSlip) / 400 + shake / gripTrait(), 1.0);
  else if (flung)
    flail = 1;
  if (slidingAway) flail = std::max(flail, std::min(0.35 + slideSpeed / 4000, 1.0));
  armPhase += (5 + 16 * flail) * dt;
  double cartTarget = 0;
  if (isShopping())
    cartTarget = shopping->phase == ShopPhase::fetch && shopping->time < 0.2 ? 0 : 1;
  else
    cartTarget = shopping && shopping->phase == ShopPhase::right ? 1 : 0;
  ease(cartArmsPose, cartTarget, 10, dt);
  ease(fanPose, fanLeft > 0 ? 1 : 0, 10, dt);
  ease(steamPose, steaming ? 1 : 0, 1.5, dt);
  const bool squeeze = earsPose > 0.5;
  ease(earsPose, earsLeft > 0 ? 1 : 0, 10, dt);
  const double lookSquash = squash;
  double fanfareWiggle = 0;
  if (inFanfare) {
    const double t = *fanfareTime;
    fanfareWiggle = 0.05 * std::sin(38 * t);
    squash = std::max(squash, 0.07 + 0.05 * std::sin(21 * t));  // shows from the next frame on
  }

  // ---- the look, written in place: the view keeps one look and every field
  // is set, so this is the same as replacing it whole.
  PetView::Look& L = petView->look;
  L.facing = climbingDown ? -f : f;
  L.yaw = yaw;
  L.roll = roll;
  L.peeking = state == State::peeking;
  L.dockHands = state == State::dockPeeking ? dockHands : 0;
  L.board = state == State::skating ? board : 0;
  L.boardTilt = boardTilt;
  L.boardFlip = boardFlip;
  L.lift = lift;
  L.push = push;
  L.skating = state == State::skating;
  L.tumbling = (state == State::tumbling && tumblePhase != TumblePhase::dazed) ||
               (state == State::airborne && tossing);
  if (L.bubble != bubbleText) L.bubble = bubbleText;
  L.squash = lookSquash;
  L.stretch = stretch;
  L.blink = blinkLeft > 0;
  L.eyeOffset = eyeCurrent;
  L.mood = mood;
  L.walkPhase = walkPhase;
  L.walking = state == State::walking || (state == State::travelling && travelPhase == TravelPhase::run) ||
              (change && (change->phase == ChangePhase::walkIn || change->phase == ChangePhase::walkOut)) ||
              gagWalking || shopWalking;
  L.climbing = state == State::climbing;
  L.sitting = state == State::sitting;
  L.legSwing = legSwing;
  L.napping = state == State::napping && napPhase > 2;
  L.napPhase = napPhase;
  L.dancing = state == State::idle && danceTimeLeft > 0;
  L.wiggle = wiggle + (isGroundState(state) ? 0.1 * windNow : 0) + surfLean + travelLean + headTilt + shopLean +
             fanfareWiggle;
  L.inflate = inflate;
  L.holdingBreath = state == State::floating && inflate < 1;
  L.parachute = parachute;
  L.surf = surfPose;
  L.flail = flail;
  L.armPhase = armPhase;
  L.cartArms = cartArmsPose;
  L.crossEyed = crossEyed;
  L.swing = swingPose;
  L.swingSide = swingSide;
  L.swinging = webTravel || (state == State::swinging && swingPhase == SwingPhase::swinging);
  L.color = settings.color();
  L.flush = std::max({std::min(1.4 * heat, 1.0), inFanfare ? 0.85 : 0.0, 0.0});
  L.sweat = std::max((heat - 0.55) / 0.45, 0.0);
  L.steam = steamPose;
  L.heatPhase = heatPhase;
  L.fanSide = fanSide;
  L.fan = fanPose;
  L.coverEars = earsPose;
  L.squeeze = squeeze;
  L.feet = true;
  L.cornerRadius.reset();
  L.outline.reset();
  L.costume = currentCostume();
  L.chew = chewClock;
  L.faceStyle = PetView::FaceStyle::classic;
  L.eyeBoost = 1;
  L.plain = false;
  if (panel) panel->setNeedsDisplay();
}

}  // namespace mossbit
