// Turning his state into one look every frame: the small clocks of his face
// and body, the eased eyes, head turn, roll and poses, the mood, and then
// every field of the look.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "creature/pet_controller.h"
#include "drawing/look/pet_view.h"
#include "platform/panels.h"
#include "platform/pointer.h"
#include "platform/random.h"
#include "platform/screens.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

using Mood = PetView::Mood;

// v moves toward t by (t - v) x min(rate x dt, 1): never past t.
void ease(double& v, double t, double rate, double dt) { v += (t - v) * std::min(rate * dt, 1.0); }

}  // namespace

// Gives a direction of length 1 from a point 0.6 units above his position: a target 3 to the right
// and 4 above that point yields 0.6 and 0.8. The length is taken as at least 1, so a target right
// on the point gives a near-zero direction and no division by zero.
Point PetController::aimFromHead(Point target) const {
  const Point d{target.x - x, target.y - (y + 0.6 * unit())};
  const double len = std::max(d.length(), 1.0);
  return {d.x / len, d.y / len};
}

// Runs in stages that build on each other: clocks, eye target, head turn, roll, mood, poses, and
// last the copy into the view. Within a stage later assignments override earlier ones, so moving a
// line can change which of two wins.
void PetController::updateLook(double dt) {
  if (!petView) return;  // before start built his view
  // The first test also catches NaN, the second infinity. With 0 the clocks stand still and the
  // easing moves nothing, so a bad frame time cannot spoil the stored values.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  const double u = unit();
  const double f = facing;
  // Going down a ladder he looks and turns the other way, so the eyes, the head turn and the drawn
  // facing all flip on this flag while facing itself stays.
  const bool climbingDown = state == State::climbing && climb.climbDirection < 0;

  // ---- clocks
  updateDance(dt);
  const bool dancing = dance.danceTimeLeft > 0;
  look.squash = std::max(look.squash - 4 * dt, 0.0);
  // The stretch fades only when no timed stretch is running, since that one has to hold its pose.
  // At 3 per second a stretch of 0.45 is gone in 0.15 s.
  if (ground.stretchTimeLeft <= 0) look.stretch = std::max(look.stretch - 3 * dt, 0.0);
  look.dizzyLeft = std::max(look.dizzyLeft - dt, 0.0);
  look.startledLeft = std::max(look.startledLeft - dt, 0.0);
  // The canopy takes a quarter of a second to open fully and a sixth to fold.
  flight.parachute = flight.parachuteOpen ? std::min(flight.parachute + 4 * dt, 1.0) : std::max(flight.parachute - 6 * dt, 0.0);
  if (look.bubbleTimeLeft > 0) {
    look.bubbleTimeLeft -= dt;
    // The text is dropped on the frame its time runs out; a text without any time left to count is
    // not cleared here.
    if (look.bubbleTimeLeft <= 0) look.bubbleText.reset();
  }
  // Keeps counting during a blink, so the 2 to 6 seconds run from the start of one blink to the
  // start of the next.
  look.blinkIn -= dt;
  if (look.blinkLeft > 0) {
    look.blinkLeft -= dt;
  } else if (look.blinkIn <= 0) {
    look.blinkLeft = 0.12;
    look.blinkIn = sys.random->uniform(2, 6);
  }
  look.lookAroundIn -= dt;
  // The clock is redrawn in every state, but only idle and sitting take the random glance.
  if (look.lookAroundIn <= 0) {
    look.lookAroundIn = sys.random->uniform(1.5, 4);
    if (state == State::idle || state == State::sitting) look.eyeTarget = randomGlance();
  }

  // ---- eyes
  switch (state) {
    case State::walking: look.eyeTarget = {f, 0}; break;
    case State::sitting:
      // The clock is drawn between 1.5 and 4, so this applies only after a draw above 3. A draw of
      // 3.6 has him look down ahead for 0.6 s, and that target then stays until the next draw;
      // after a draw of 2 the random glance stands.
      if (look.lookAroundIn > 3) look.eyeTarget = {0.7 * f, -0.6};
      break;
    case State::skating: look.eyeTarget = {0.8 * f, skate.skateTrick != SkateTrick::none ? 0.4 : 0}; break;
    // The same 0.35 share of his grip turns his mood to worried further down, so eyes and face
    // change together.
    case State::surfing: look.eyeTarget = {0.8 * f, ride.shake > 0.35 * gripTrait() ? -0.6 : 0.1}; break;
    case State::tumbling:
    case State::dragged: look.eyeTarget = {0, 0}; break;
    case State::airborne: look.eyeTarget = {0.6 * f, vy > 0 ? 0.7 : -0.7}; break;
    case State::climbing: look.eyeTarget = {0.3 * (climbingDown ? -f : f), 0.9}; break;
    case State::floating: look.eyeTarget = {0.5 * f, 0.6}; break;
    case State::swinging:
      if (web.webAnchor) look.eyeTarget = aimFromHead(web.webAnchor->point);
      break;
    case State::travelling:
      switch (travel.travelPhase) {
        case TravelPhase::run:
        case TravelPhase::skid:
        case TravelPhase::exit: look.eyeTarget = {f, 0}; break;
        case TravelPhase::descend: look.eyeTarget = {0.2 * web.swingSide, -0.8}; break;
        default: break;
      }
      break;
    default: break;  // idle, peeking, dockPeeking, napping, watching
  }
  // The fishing line overrides the sitting gaze, and a glance in turn overrides the line. A nap
  // blocks the glance.
  if (fishing.fishing && state == State::sitting) look.eyeTarget = aimFromHead(fishing.fishing->lineEnd);
  if (look.glanceLeft > 0 && look.glanceAt && state != State::napping) look.eyeTarget = aimFromHead(*look.glanceAt);
  // At 60 frames a second each frame covers a sixth of the remaining way; a frame of 0.1 s or
  // longer lands on the target.
  ease(look.eyeCurrent.x, look.eyeTarget.x, 10, dt);
  ease(look.eyeCurrent.y, look.eyeTarget.y, 10, dt);

  // ---- head turn
  double yawTarget = 0;
  switch (state) {
    case State::idle: yawTarget = shop.cartArmsPose > 0.3 ? 0.45 * f : dancing ? 0.3 * f : 0; break;
    case State::walking: yawTarget = 0.45 * f; break;
    case State::peeking: yawTarget = 0.6 * f; break;
    case State::sitting: yawTarget = 0.35 * f; break;
    case State::watching: yawTarget = 0.3 * f; break;
    case State::skating: yawTarget = 0.55 * f; break;
    case State::surfing: yawTarget = (ride.rideV.length() > 60 ? 0.5 : 0.2) * f; break;
    case State::airborne: yawTarget = std::abs(vx) > 40 ? 0.4 * f : 0; break;
    case State::climbing: yawTarget = 0.45 * (climbingDown ? -f : f); break;
    case State::swinging: yawTarget = 0.5 * f; break;
    case State::travelling:
      if (travel.travelKind == TravelKind::web)
        yawTarget = 0;
      else
        yawTarget = (travel.travelPhase == TravelPhase::run || travel.travelPhase == TravelPhase::skid ? 0.45 : 0.6) * f;
      break;
    default: break;  // dockPeeking, napping, tumbling, floating, dragged
  }
  // A spin dance is left out, because easing would pull the head turn back toward the idle angle
  // while he spins.
  if (!(dancing && dance.danceKind == DanceKind::spin)) {
    if (look.glanceLeft > 0 && isGroundState(state)) yawTarget = 0.3 * f;
    ease(look.yaw, yawTarget, 5, dt);
  }

  // ---- body roll
  const bool rollHeld = state == State::tumbling || (state == State::climbing && climb.cornering) ||
                        (state == State::airborne && drag.tossing);
  // While he tumbles, rounds a corner or is tossed, neither the roll nor its target is touched
  // here, so the value set elsewhere is drawn as it is.
  if (!rollHeld) {
    switch (state) {
      // A quarter turn toward the side he faces.
      case State::climbing: look.rollTarget = f * std::numbers::pi / 2; break;
      case State::airborne:
        // He tilts with his sideways speed: flung at 600 gives -0.5, and the limit of 0.7 is
        // reached at 840. After a swing the tilt is milder and stops at 0.45, reached at 720.
        look.rollTarget = ride.flung ? std::clamp(-vx / 1200, -0.7, 0.7) : web.swung ? std::clamp(-vx / 1600, -0.45, 0.45) : 0;
        break;
      case State::floating: look.rollTarget = -0.35 * balloon.floatVx / 400; break;
      case State::swinging:
        // The angle of the strand from the vertical: 0 with the anchor straight overhead, an
        // eighth of a turn when he hangs as far to the side as below it.
        look.rollTarget = web.swingPhase == SwingPhase::swinging && web.webAnchor
                         ? std::atan2(x - web.webAnchor->point.x, web.webAnchor->point.y - (y + 0.55 * u))
                         : 0;
        break;
      case State::travelling: look.rollTarget = travel.travelRoll; break;
      default: look.rollTarget = 0; break;
    }
    ease(look.roll, look.rollTarget, 8, dt);
  }

  // ---- mood
  look.moodOverrideLeft -= dt;
  if (look.moodOverrideLeft <= 0) look.moodOverride.reset();
  const bool goalTowardPointer = goals.goal && goals.goal->toYou;
  // The switch picks the mood of the state alone. The tests after it each replace the result, from
  // weakest to strongest: heat, the timed override, the pointer near his head, a startle, sliding,
  // the fanfare and dizziness.
  Mood mood = Mood::happy;
  switch (state) {
    case State::idle: mood = dancing ? Mood::excited : body.energy < 0.3 ? Mood::bored : Mood::happy; break;
    case State::walking: mood = goals.goal && !goals.goal->toYou ? Mood::determined : Mood::happy; break;
    case State::peeking:
    case State::watching: mood = Mood::curious; break;
    case State::dockPeeking: mood = Mood::shifty; break;
    case State::sitting: mood = Mood::content; break;
    case State::napping: mood = Mood::sleepy; break;
    case State::skating: mood = skate.skateTrick != SkateTrick::none ? Mood::determined : Mood::happy; break;
    case State::surfing: {
      // How much of his grip the shaking uses up. Speed counts only at 0.35 or below, so a fast
      // ride that shakes him hard still looks worried, not excited.
      const double r = ride.shake / gripTrait();
      mood = r > 0.7 ? Mood::screaming : r > 0.35 ? Mood::worried : ride.surfTopSpeed > 300 ? Mood::excited : Mood::happy;
      break;
    }
    case State::tumbling: mood = drag.tumblePhase == TumblePhase::rolling ? Mood::worried : Mood::dizzy; break;
    // The order matters, as several of these can hold at once: a toss beats everything, and an
    // open parachute calms him even after he was flung.
    case State::airborne:
      if (drag.tossing)
        mood = Mood::screaming;
      else if (flight.parachuteOpen)
        mood = Mood::happy;
      else if (ride.flung)
        mood = flight.airTime < 0.8 ? Mood::screaming : Mood::worried;
      else if (web.swung || (vy > 0 && flight.fallCause == FallCause::planned))
        mood = Mood::excited;
      else if (vy < -900 || flight.airTime > 0.9)
        mood = Mood::worried;
      else
        mood = Mood::surprised;
      break;
    case State::climbing: mood = Mood::determined; break;
    case State::floating: mood = balloon.inflate >= 1 ? Mood::determined : Mood::happy; break;
    case State::swinging:
      switch (web.swingPhase) {
        case SwingPhase::aiming:
        case SwingPhase::shooting: mood = Mood::determined; break;
        case SwingPhase::missed: mood = Mood::worried; break;
        case SwingPhase::swinging: mood = Point{vx, vy}.length() > 850 ? Mood::screaming : Mood::excited; break;
      }
      break;
    case State::travelling:
      switch (travel.travelPhase) {
        case TravelPhase::approach:
        case TravelPhase::look:
        case TravelPhase::duck:
        case TravelPhase::hide: mood = Mood::shifty; break;
        // The threshold grows with his size: 150 at a unit of 44, 300 at 88.
        case TravelPhase::run: mood = travel.travelSpeed > 150 * u / 44 ? Mood::determined : Mood::happy; break;
        case TravelPhase::skid: mood = Mood::surprised; break;
        case TravelPhase::descend:
        case TravelPhase::dangle: mood = Mood::curious; break;
        case TravelPhase::exit: mood = Mood::content; break;
      }
      break;
    case State::dragged: mood = Mood::surprised; break;
  }
  const bool inFanfare = fanfare.fanfareTime && *fanfare.fanfareTime >= 0.9 && *fanfare.fanfareTime < 3.6;
  // The eyes have been eased already this frame, so this target can be followed only from the next
  // one, unless another gaze replaces it first.
  if (fanfare.fanfareTime && *fanfare.fanfareTime < 0.9 && state != State::napping) look.eyeTarget = {0, 1};
  // Heat shows only in these four calm states, and not while he dances or is on his way to the
  // pointer.
  if (body.heat > 0.6 && !dancing && !goalTowardPointer &&
      (state == State::idle || state == State::walking || state == State::sitting || state == State::watching))
    mood = Mood::hot;
  // An override keeps running down while he climbs or is dragged, but does not show there.
  if (look.moodOverride && state != State::climbing && state != State::dragged) mood = *look.moodOverride;
  if (isGroundState(state) && state != State::napping && state != State::surfing && isPointerNearHead(1.2 * u))
    mood = Mood::surprised;
  if (look.startledLeft > 0) mood = Mood::surprised;
  if (slide.sliding && state != State::napping) {
    if (spaces.awaySince) {
      mood = Mood::excited;
    } else {
      const ScreenInfo* screen = sys.screens->mainScreen();
      // A fifth of the main screen's width, 300 on a screen 1500 wide; 280 stands in when there is
      // no main screen.
      const double limit = screen ? 0.2 * screen->frame.width() : 280;
      mood = std::abs(slide.slideShift) > limit ? Mood::worried : Mood::surprised;
    }
  }
  if (inFanfare) mood = Mood::giggle;
  if (look.dizzyLeft > 0) mood = Mood::dizzy;

  // ---- poses
  const bool slidingAway = slide.sliding && spaces.awaySince && state != State::dockPeeking && state != State::sitting &&
                           state != State::napping;
  // The pose comes in at twice the rate it leaves, so he braces quickly and relaxes slowly.
  if (state == State::surfing || (state == State::airborne && ride.flung) || slidingAway)
    ease(ride.surfPose, 1, 12, dt);
  else
    ease(ride.surfPose, 0, 6, dt);
  if (state != State::surfing) {
    ease(ride.surfLean, 0, 8, dt);
    // Cleared so that the next ride does not start with the speed of the last one.
    ride.surfLeanV = 0;
  }
  const bool webTravel = state == State::travelling && travel.travelKind == TravelKind::web;
  const bool hanging = (state == State::swinging && web.swingPhase != SwingPhase::missed) || webTravel ||
                       (cobweb.webThrow && (cobweb.webThrow->phase == WebThrowPhase::aim || cobweb.webThrow->phase == WebThrowPhase::shoot));
  if (hanging)
    ease(web.swingPose, 1, 12, dt);
  else
    ease(web.swingPose, 0, 6, dt);
  if (web.strandFade > 0 && web.strandTail) {
    // The loose end falls under its own gravity, speed first and then position, and a full strand
    // fades out in 0.8 s.
    web.strandTailV.y -= 1320 * dt;
    *web.strandTail = *web.strandTail + web.strandTailV * dt;
    web.strandFade = std::max(web.strandFade - dt / 0.8, 0.0);
  }
  ease(look.crossEyed, look.hoverStaring && state != State::napping ? 1 : 0, 12, dt);
  if (travel.pantLeft > 0) {
    travel.pantLeft -= dt;
    travel.pantPhase += dt;
    // Panting moves the squash between 0.06 and 0.13. Taking the larger value keeps a stronger
    // squash from a landing intact.
    if (state == State::idle) look.squash = std::max(look.squash, 0.06 + 0.035 * (1 + std::sin(15 * travel.pantPhase)));
  }
  // The lean is added into the wiggle below in every state, so a leftover from a trip would keep
  // him tilted.
  if (state != State::travelling) {
    travel.travelLean = 0;
    travel.travelRoll = 0;
  }
  double flail = 0;
  if (state == State::surfing)
    flail = std::min(0.7 * ride.surfBrink + std::abs(ride.surfSlip) / 400 + ride.shake / gripTrait(), 1.0);
  else if (ride.flung)
    flail = 1;
  // At a slide speed of 2600 or more the flailing is full. The larger value wins, so sliding does
  // not calm a flail that is already stronger.
  if (slidingAway) flail = std::max(flail, std::min(0.35 + slide.slideSpeed / 4000, 1.0));
  // The arms swing at 5 per second at rest and up to 21 in full flail. Adding to a running phase
  // keeps the motion smooth when the rate changes.
  ride.armPhase += (5 + 16 * flail) * dt;
  double cartTarget = 0;
  // The arms wait out the first 0.2 s of fetching before they reach for the cart. When isShopping
  // is false, they still hold on during the right phase.
  if (isShopping())
    cartTarget = shop.shopping->phase == ShopPhase::fetch && shop.shopping->time < 0.2 ? 0 : 1;
  else
    cartTarget = shop.shopping && shop.shopping->phase == ShopPhase::right ? 1 : 0;
  ease(shop.cartArmsPose, cartTarget, 10, dt);
  ease(body.fanPose, body.fanLeft > 0 ? 1 : 0, 10, dt);
  ease(body.steamPose, body.steaming ? 1 : 0, 1.5, dt);
  // Read before the easing on the next line, so it follows the ear pose one frame later.
  const bool squeeze = banners.earsPose > 0.5;
  ease(banners.earsPose, banners.earsLeft > 0 ? 1 : 0, 10, dt);
  const double lookSquash = look.squash;
  double fanfareWiggle = 0;
  if (inFanfare) {
    const double t = *fanfare.fanfareTime;
    fanfareWiggle = 0.05 * std::sin(38 * t);
    look.squash = std::max(look.squash, 0.07 + 0.05 * std::sin(21 * t));  // shows from the next frame on
  }

  // ---- the look, written in place: the view keeps one look and every field
  // is set, so this is the same as replacing it whole.
  PetView::Look& L = petView->look;
  L.facing = climbingDown ? -f : f;
  L.yaw = look.yaw;
  L.roll = look.roll;
  L.peeking = state == State::peeking;
  L.dockHands = state == State::dockPeeking ? dockPeek.dockHands : 0;
  L.board = state == State::skating ? skate.board : 0;
  L.boardTilt = skate.boardTilt;
  L.boardFlip = skate.boardFlip;
  L.lift = look.lift;
  L.push = skate.push;
  L.skating = state == State::skating;
  L.tumbling = (state == State::tumbling && drag.tumblePhase != TumblePhase::dazed) ||
               (state == State::airborne && drag.tossing);
  // Compared first, so an unchanged text is not copied on every frame.
  if (L.bubble != look.bubbleText) L.bubble = look.bubbleText;
  L.squash = lookSquash;
  L.stretch = look.stretch;
  L.blink = look.blinkLeft > 0;
  L.eyeOffset = look.eyeCurrent;
  L.mood = mood;
  L.walkPhase = ground.walkPhase;
  // Running off the screen for a Focus advances the walk cycle as the run
  // in does: his feet move in both.
  L.walking = state == State::walking ||
              (state == State::travelling &&
               (travel.travelPhase == TravelPhase::run || travel.travelPhase == TravelPhase::exit)) ||
              (wardrobe.change && (wardrobe.change->phase == ChangePhase::walkIn || wardrobe.change->phase == ChangePhase::walkOut)) ||
              gags.gagWalking || shop.shopWalking;
  L.climbing = state == State::climbing;
  L.sitting = state == State::sitting;
  L.legSwing = look.legSwing;
  // He is drawn asleep only once napPhase has passed 2; before that the state is napping but this
  // flag is still off.
  L.napping = state == State::napping && ground.napPhase > 2;
  L.napPhase = ground.napPhase;
  L.dancing = state == State::idle && dance.danceTimeLeft > 0;
  // All sideways leans add up into one value, so each source has to return to 0 by itself once it
  // ends. Wind counts only on the ground.
  L.wiggle = dance.wiggle + (isGroundState(state) ? 0.1 * body.windNow : 0) + ride.surfLean + travel.travelLean + wardrobe.headTilt + shop.shopLean +
             fanfareWiggle;
  L.inflate = balloon.inflate;
  L.holdingBreath = state == State::floating && balloon.inflate < 1;
  L.parachute = flight.parachute;
  L.surf = ride.surfPose;
  L.flail = flail;
  L.armPhase = ride.armPhase;
  L.cartArms = shop.cartArmsPose;
  L.crossEyed = look.crossEyed;
  L.swing = web.swingPose;
  L.swingSide = web.swingSide;
  L.swinging = webTravel || (state == State::swinging && web.swingPhase == SwingPhase::swinging);
  L.color = settings.color();
  // The flush is full from a heat of about 0.71, and the fanfare lifts it to at least 0.85.
  L.flush = std::max({std::min(1.4 * body.heat, 1.0), inFanfare ? 0.85 : 0.0, 0.0});
  // Sweat starts above a heat of 0.55 and reaches 1 at a heat of 1; at 0.775 it is 0.5.
  L.sweat = std::max((body.heat - 0.55) / 0.45, 0.0);
  L.steam = body.steamPose;
  L.heatPhase = body.heatPhase;
  L.fanSide = body.fanSide;
  L.fan = body.fanPose;
  L.coverEars = banners.earsPose;
  L.squeeze = squeeze;
  // These fields do not depend on his state, but the view keeps its look between frames, so they
  // are written each time to replace a value left there by other code.
  L.feet = true;
  L.cornerRadius.reset();
  L.outline.reset();
  L.costume = activities.currentCostume(*this);
  L.chew = gags.chewClock;
  L.faceStyle = PetView::FaceStyle::classic;
  L.eyeBoost = 1;
  L.plain = false;
  // The look is complete by now; a redraw asked for earlier could show a mix of two frames.
  if (panel) panel->setNeedsDisplay();
}

}  // namespace mossbit
