// The shopping day's outing: a cart piled with presents beside him, pushed
// in legs along the surface he stands on, with breathers, turns at the
// ends, the wonky wheel, letting it roll off an open end, setting a crashed
// cart back up and chasing presents that fell off; at the end the receipt
// unrolls and he naps by the pile. The cart on its own is shopping_cart.cpp,
// the presents off the cart shopping_gifts.cpp, the panels shopping_panels.cpp.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "creature/ground_text.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"
#include "settings/settings.h"

namespace mossbit {

namespace {

constexpr double kPi = std::numbers::pi;
using Kind = geo::Platform::Kind;

// Closes the fraction rate * dt of the gap: at rate 10 and a step of 0.02 s, a fifth of it. The
// cap at 1 makes a long step land on the target instead of swinging past it.
void ease(double& v, double target, double rate, double dt) { v += (target - v) * std::min(rate * dt, 1.0); }

// Phases are changed through here so that the clock restarts with them: the phase steps measure
// from entry, and the first-step test in updateShoppingPush relies on the zero.
void setPhase(Shopping& s, ShopPhase phase) {
  s.phase = phase;
  s.time = 0;
}

double sign(double v) { return v < 0 ? -1 : 1; }

}  // namespace

double PetController::cartOffset() const { return cartMeasures().D; }

// Sizes scale with his unit, 44 being scale 1: D is then 54.5284, from his centre to the cart's,
// and the nose 78.5284, from his centre to the cart's front. The last 3 points of the nose are a
// fixed margin that does not scale.
PetController::CartMeasures PetController::cartMeasures() const {
  const double s = unit() / 44;
  const double D = 54.5284 * s;
  return CartMeasures{s, D, D + 21 * s + 3};
}

// How far he can go in direction f before the cart's nose meets the end of the surface. At scale 1
// with x 100, maxX 300 and f 1 that is 300 - 78.5 - 100, about 121.5. It turns negative when the
// nose is already past the end, so callers compare it and don't take it for a length.
double PetController::cartRoomAhead(const geo::Platform& p, double f, const CartMeasures& m) const {
  return f > 0 ? p.maxX - m.nose - x : x - (m.nose + p.minX);
}

// Goes back to a usable cart if there is one, else brings a new one. True means he has something
// to do, not that an outing runs: for a cart on another surface only a walking goal is set, and
// the outing begins when this is called again with the cart's own surface.
bool PetController::startShopping(const geo::Platform& p) {
  const double now = sys.clock->now();
  const CartMeasures m = cartMeasures();
  const double s = m.s;
  const double W = 39.6 * s;
  Random& random = *sys.random;
  if (shop.cart && shop.cart->usable()) {
    const Cart& cart = *shop.cart;
    if (!cart.standingStill()) return false;
    // Surfaces are matched by kind, height within 2 points and, for windows, the ID. The slack W
    // at both ends (39.6 at scale 1) still accepts a cart whose centre is a little past the edge.
    const auto holdsCart = [&cart, W](const geo::Platform& q) {
      return q.kind == cart.kind && std::abs(q.y - cart.y) < 2 && (q.kind != Kind::window || q.windowID == cart.windowID) &&
             cart.x >= q.minX - W && cart.x <= q.maxX + W;
    };
    if (holdsCart(p)) {
      log(cart.crashed ? "shopping: off to set the cart back on its wheels" : "shopping: back to the cart");
      const CartSpot spot = cartSpot(p, cart);
      Shopping outing;
      outing.phase = ShopPhase::approach;
      outing.targetX = spot.x;
      outing.flipOnRight = spot.flip;
      outing.length = random.uniform(40, 90);
      outing.nextWonkIn = random.uniform(3, 7);
      shop.shopping = outing;
    } else {
      const auto there = std::find_if(census.visiblePlatforms.begin(), census.visiblePlatforms.end(), holdsCart);
      if (there == census.visiblePlatforms.end()) return false;
      // A surface marked unreachable within the last 90 seconds is refused, so he doesn't set out
      // for it again straight away.
      const auto given = goals.unreachable.find(SurfaceKey::of(*there));
      if (given != goals.unreachable.end() && now - given->second <= 90) return false;
      log("shopping: off to fetch the cart he left");
      const geo::Platform target = *there;
      setGoal(target, cartSpot(target, cart).x);
      return true;
    }
  } else {
    double f = 0;
    // The way he already faces is tried first. His facing changes only once a side with more than
    // 100 points of room is found, so a refused start leaves him as he was.
    for (const double side : {facing, -facing}) {
      if (cartRoomAhead(p, side, m) > 100) {
        f = side;
        break;
      }
    }
    if (f == 0) return false;
    if (shop.cart && shop.cart->window) shop.cart->window->hide();
    facing = f;
    Cart cart;
    cart.x = x + m.D * f;
    cart.y = p.y;
    cart.look.facing = f;
    cart.look.gifts = Gift::randomLoad(random);
    // Starts invisible; the fetch phase raises alpha at 2 per second, so the cart is fully there
    // after half a second.
    cart.look.alpha = 0;
    cart.look.scale = s;
    cart.window = std::make_shared<CartWindow>(*sys.panels);
    shop.cart = std::move(cart);
    Shopping outing;
    outing.length = random.uniform(40, 90);
    outing.nextWonkIn = random.uniform(3, 7);
    shop.shopping = outing;
    log("shopping: a cart piled with presents");
  }
  shop.nextShopAt = now + random.uniform(2, 5) * 60;
  goals.goal.reset();
  // The outing lives only in the idle state: checkShoppingOuting drops it as soon as he is in
  // another one. The goal is cleared and the next decision put off for the same outing.
  state = State::idle;
  ground.nextDecisionIn = 60;
  return true;
}

// The same surface test as in startShopping, but without slack at the ends. All visible pieces are
// searched, so a surface split into several pieces counts wherever one of them lies under px.
bool PetController::onCartSurface(const Cart& cart, double px) const {
  for (const geo::Platform& q : census.visiblePlatforms) {
    if (q.kind == cart.kind && std::abs(q.y - cart.y) < 2 && (q.kind != Kind::window || q.windowID == cart.windowID) &&
        q.minX <= px && px <= q.maxX)
      return true;
  }
  return false;
}

// Where he stands to take the handle: D behind the cart, held M inside the ends. A crashed cart
// with no surface behind it is taken from the far side and flipped while being righted. At scale
// 1, with a surface from 0 and a cart at 30 facing right, behind is -24.5: a crashed cart gives
// 84.5 with flip, an upright one 19.8.
PetController::CartSpot PetController::cartSpot(const geo::Platform& p, const Cart& cart) const {
  const double D = cartOffset();
  const double behind = cart.x - D * cart.look.facing;
  if (cart.crashed && !onCartSurface(cart, behind)) {
    const double beyond = cart.x + D * cart.look.facing;
    if (onCartSurface(cart, beyond)) return CartSpot{true, beyond};
  }
  const double M = 19.8 * unit() / 44;
  // Written as min and max because std::clamp is undefined when the bounds cross, as they do on a
  // surface narrower than 2 * M; here the right-hand bound wins.
  return CartSpot{false, std::min(std::max(behind, p.minX + M), p.maxX - M)};
}

// Finds the nearest place to stop so that the cart's centre is over a resting present: facing
// right, a present at 400 gives 345.5 at scale 1. Presents behind the cart, on another height, or
// too near the end for the nose to allow it are passed over.
std::optional<double> PetController::presentStopAhead(const geo::Platform& p, const Cart& cart,
                                                      const CartMeasures& m) const {
  const double F = cartRoomAhead(p, facing, m);
  const double D = m.D;
  std::optional<double> best;
  for (const LooseGift& g : shop.looseGifts) {
    if (!g.resting || g.toss || g.givenUp || !(std::abs(g.y - p.y) < 2) || g.x < p.minX || g.x > p.maxX) continue;
    if (!((g.x - cart.x) * facing > 0)) continue;
    const double stop = g.x - facing * D;
    if (!((stop - x) * facing <= F + 1)) continue;
    if (!best || std::abs(stop - x) < std::abs(*best - x)) best = stop;
  }
  return best;
}

// Chooses what comes after a leg or a pause. The order is the priority, and the first match sets
// the phase and returns: presents in the air, presents ahead, presents behind, the end of the
// outing, then ordinary legs and turns.
void PetController::planNextLeg(Shopping& s, const geo::Platform& p, Cart& cart) {
  Random& random = *sys.random;
  const CartMeasures m = cartMeasures();
  s.time = 0;
  s.racing = false;
  const auto showMood = [this](PetView::Mood mood, double seconds) {
    look.moodOverride = mood;
    look.moodOverrideLeft = seconds;
  };
  // A present still in the air: he waits for it to land.
  for (const LooseGift& g : shop.looseGifts) {
    if (!g.resting && !g.toss && !g.givenUp) {
      s.pause = 0.6;
      setPhase(s, ShopPhase::pause);
      return;
    }
  }
  if (const auto stop = presentStopAhead(p, cart, m)) {
    s.targetX = *stop;
    s.racing = true;
    showMood(PetView::Mood::excited, 1.2);
    setPhase(s, ShopPhase::push);
    return;
  }
  bool anyHere = false;
  for (const LooseGift& g : shop.looseGifts) {
    if (!g.resting || g.toss || g.givenUp || !(std::abs(g.y - p.y) < 2) || g.x < p.minX || g.x > p.maxX) continue;
    anyHere = true;
    if ((g.x - cart.x) * facing < 0) {
      // Turning needs over 40 points on the other side. Without them the loop ends with anyHere
      // set, and the outing stops below with the cart kept.
      if (cartRoomAhead(p, -facing, m) > 40) {
        s.turnFrom = facing;
        setPhase(s, ShopPhase::turn);
        return;
      }
      break;
    }
  }
  // Presents remain that the cart can't be pushed to, here or on another surface. Keeping the cart
  // stops endShopping from fading it, so there is still something to bring them back to.
  if (anyHere || giftToChase()) {
    s.keep = true;
    setPhase(s, ShopPhase::done);
    return;
  }
  // The length is checked only between legs, so an outing runs over until the current leg and its
  // pause are through. An empty pile gets no receipt.
  if (s.total > s.length) {
    setPhase(s, cart.look.gifts.empty() ? ShopPhase::done : ShopPhase::receipt);
    return;
  }
  const double F = cartRoomAhead(p, facing, m), B = cartRoomAhead(p, -facing, m);
  const bool openAhead = p.kind == Kind::window && (facing > 0 ? !p.rightBlocked : !p.leftBlocked);
  // At most once per outing, and the die is rolled only when the cart really is within 30 points
  // of an open window end.
  if (openAhead && F < 30 && !s.letGone && random.nextClosed01() < 0.5) {
    s.letGone = true;
    setPhase(s, ShopPhase::letGo);
    return;
  }
  // Past this check F is over 80, which keeps the lower bound of the random leg below from
  // exceeding its upper one.
  if (F <= 80) {
    if (B > 80) {
      s.turnFrom = facing;
      setPhase(s, ShopPhase::turn);
    } else {
      setPhase(s, ShopPhase::done);
    }
    return;
  }
  // With room both ways he turns round one time in four.
  if (B > 80 && !(random.nextClosed01() < 0.75)) {
    s.turnFrom = facing;
    setPhase(s, ShopPhase::turn);
    return;
  }
  // Sometimes the leg goes right up to an open end. That leaves no room ahead, so the next plan
  // can choose to let the cart go.
  if (openAhead && F <= 420 && random.nextClosed01() < 0.35)
    s.targetX = x + facing * F;
  else
    s.targetX = x + facing * random.uniform(80, std::min(F, 420.0));
  setPhase(s, ShopPhase::push);
}

// Destroys the Shopping object, so references to it are dead afterwards. A cart that isn't left to
// fade stays parked, its waiting time counted from zero by checkShoppingOuting.
void PetController::endShopping(bool leaves) {
  shop.shopping.reset();
  shop.shopWalking = false;
  if (shop.cart) {
    shop.cart->parkedFor = 0;
    if (leaves) shop.cart->fading = true;
  }
  log(leaves ? "shopping: done, leaves the cart" : "shopping: lets go of the cart");
}

// One step of the outing: the phase moves him or the cart's pose, then the code after the switch
// places the cart from his new position. Placing it first would leave it a step behind him.
void PetController::updateShoppingPush(const geo::Platform& p, double dt) {
  if (!shop.cart) {
    shop.shopping.reset();
    return;
  }
  Shopping& s = *shop.shopping;
  Cart& cart = *shop.cart;
  // Read before the switch, which may change the phase: the step in which he lets go still places
  // the cart once, and the rolling takes over from there.
  const bool wasHolding = isShopping();
  const double t = s.time + dt;
  s.time = t;
  s.total += dt;
  shop.shopWalking = false;
  // True on the first step of a phase only, given steps of similar length: with dt 0.016 the first
  // t is 0.016, under the limit of 0.024, and the second 0.032.
  const bool justEntered = t < 1.5 * dt;
  const double sf = speedFactor();
  const double ws = walkSpeed();
  const CartMeasures m = cartMeasures();
  const double scale = m.s;
  const double D = m.D;
  double lean = 0;
  const auto showMood = [this](PetView::Mood mood, double seconds) {
    look.moodOverride = mood;
    look.moodOverrideLeft = seconds;
  };

  switch (s.phase) {
    case ShopPhase::fetch:
      cart.look.alpha = std::min(2 * t, 1.0);
      if (t > 0.6) planNextLeg(s, p, cart);
      break;
    case ShopPhase::approach:
      if (ws * dt >= std::abs(s.targetX - x)) {
        x = s.targetX;
        facing = s.flipOnRight ? -cart.look.facing : cart.look.facing;
        log("shopping: got the cart back");
        if (cart.crashed)
          setPhase(s, ShopPhase::right);
        else
          planNextLeg(s, p, cart);
      } else {
        facing = sign(s.targetX - x);
        x += ws * dt * facing;
        ground.walkPhase += 12 * dt * sf;
        shop.shopWalking = true;
      }
      break;
    case ShopPhase::push: {
      // A present may come to rest ahead in mid-leg, so the stop is looked up at each step. The
      // 1-point tolerance ignores a target that is already right.
      if (const auto stop = presentStopAhead(p, cart, m); stop && std::abs(*stop - s.targetX) > 1) {
        s.targetX = *stop;
        s.racing = true;
      }
      // Ramps up over the first 0.35 s, also after a wrestle, which re-enters this phase. At
      // walking speed 100 an ordinary leg moves at 27.5 halfway up the ramp and at 55 after it.
      const double v = ws * (s.racing ? 1.15 : 0.55) * std::min(t / 0.35, 1.0);
      const double step = v * dt;
      const double F = cartRoomAhead(p, facing, m);
      if (step >= std::abs(s.targetX - x) || F <= 0) {
        // With no room left the target may lie beyond the end, for instance after the window
        // shrank, so he stays where he is instead of jumping to it.
        if (F > 0) x = s.targetX;
        s.pause = sys.random->uniform(1, 2.5);
        setPhase(s, ShopPhase::pause);
        break;
      }
      x += facing * std::min(F, step);
      // checkShoppingOuting turns this into wheel spin and sway and then zeroes it. It has to be
      // set at each moving step; a step without it counts as a sudden stop and kicks the pile.
      shop.pushNow = v;
      ground.walkPhase += 12 * dt * sf * 0.7;
      shop.shopWalking = true;
      lean = -0.05 * facing;
      look.eyeTarget = Point{0.7 * facing, -0.1};
      s.nextWonkIn -= dt;
      if (s.nextWonkIn <= 0) {
        log("shopping: the wonky wheel");
        showMood(PetView::Mood::determined, 2);
        s.wrestleFor = sys.random->uniform(1.6, 2.4);
        setPhase(s, ShopPhase::wrestle);
      }
      break;
    }
    case ShopPhase::wrestle: {
      const double F = cartRoomAhead(p, facing, m);
      // Moves in jerks: the factor swings up to 0.7 and is held at 0 for the part of the wave that
      // would push backwards.
      const double v = ws * 0.55 * std::max(0.25 + 0.45 * std::sin(9 * t), 0.0);
      if (F > 0 && (s.targetX - x) * facing > 0) {
        x += facing * std::min({std::abs(s.targetX - x), F, v * dt});
        shop.pushNow = v;
        ground.walkPhase += 12 * dt * sf * 0.6;
        shop.shopWalking = v > 1;
      }
      cart.look.turn = 1 - 0.24 * std::abs(std::sin(4.5 * t));
      cart.look.tip = 0.02 * std::sin(23 * t);
      lean = 0.1 * facing * std::sin(4.5 * t);
      look.eyeTarget = Point{0.6 * facing, -0.7};
      if (t > s.wrestleFor) {
        // Leaves a small tilt that the easing after the switch takes out again. The target is
        // kept, so the push goes on with the same leg.
        cart.look.tip = 0.06;
        cart.look.turn = 1;
        s.nextWonkIn = sys.random->uniform(5, 11);
        shop.swayVelocity -= 0.4;
        log("shopping: wrestled it straight");
        setPhase(s, ShopPhase::push);
      }
      break;
    }
    case ShopPhase::pause:
      look.eyeTarget = Point{0.8 * facing, 0.1};
      if (justEntered) showMood(PetView::Mood::content, 1);
      if (t > s.pause) planNextLeg(s, p, cart);
      break;
    case ShopPhase::turn: {
      const double u = std::min(t / 0.9, 1.0);
      // The cart keeps its old facing while turn runs from 1 to -1; he flips at the halfway point.
      // Only at the end do facing and turn swap to the new side together.
      cart.look.facing = s.turnFrom;
      cart.look.turn = std::cos(kPi * u);
      facing = u < 0.5 ? s.turnFrom : -s.turnFrom;
      if (u >= 1) {
        cart.look.facing = -s.turnFrom;
        cart.look.turn = 1;
        planNextLeg(s, p, cart);
      }
      break;
    }
    case ShopPhase::letGo:
      look.eyeTarget = Point{0.8 * facing, 0.2};
      if (justEntered) {
        showMood(PetView::Mood::content, 1.5);
        log("shopping: lets go at the very end of the window");
      }
      if (t > 0.9) {
        cart.rollSpeed = facing * 12 * scale;
        setPhase(s, ShopPhase::runaway);
      }
      break;
    case ShopPhase::runaway: {
      const double ex = cart.x - x, ey = cart.y + 20 - (y + 26.4 * scale);
      // At least 1, so a cart right at the point he looks from doesn't divide by zero.
      const double length = std::max(std::hypot(ex, ey), 1.0);
      look.eyeTarget = Point{ex / length, ey / length};
      // The wait ends with a crash, with a cart at rest after the first second, or after 10
      // seconds whatever happens. The cart is kept in each case.
      if (cart.crashed || (cart.standingStill() && t > 1) || t > 10) {
        s.keep = true;
        shop.cartPull = cart.crashed;
        setPhase(s, ShopPhase::done);
      }
      break;
    }
    case ShopPhase::right: {
      const double o = std::min(t / 0.7, 1.0);
      // Starts from the quarter turn crashCart left and rises ever faster: halfway through the
      // time it is still at 67.5 degrees.
      cart.look.tip = -(1 - o * o) * kPi / 2;
      if (s.flipOnRight) cart.look.turn = std::cos(kPi * o);
      if (justEntered) {
        showMood(PetView::Mood::determined, 1);
        look.squash = 0.35;
      }
      if (o >= 1) {
        cart.look.tip = 0;
        cart.crashed = false;
        if (s.flipOnRight) {
          cart.look.facing = facing;
          cart.look.turn = 1;
          s.flipOnRight = false;
        }
        log("shopping: righted the cart");
        planNextLeg(s, p, cart);
      }
      break;
    }
    case ShopPhase::receipt:
      if (justEntered) {
        startReceipt(cart, p);
        shop.nextShopAt = sys.clock->now() + sys.random->uniform(3, 8) * 60;
        log("shopping: the receipt");
      }
      updateReceiptBeats(s, t, dt);
      // Skips the placing below, so the cart stays put while the receipt runs out.
      return;
    case ShopPhase::done: {
      // Copied first, because endShopping destroys the object s refers to.
      const bool keep = s.keep;
      endShopping(!keep);
      const double idle = keep ? 0.6 : sys.random->logUniform(0.6, 6) * (trait(Trait::laziness) + 0.5);
      goIdle(idle);
      return;
    }
  }

  if (wasHolding) {
    // Swings the cart past him: with turnFrom 1 it goes from x + D through x to x - D, just where
    // the other branch puts it once he faces left, so nothing jumps.
    if (s.phase == ShopPhase::turn)
      cart.x = x + std::cos(kPi * std::min(s.time / 0.9, 1.0)) * s.turnFrom * D;
    else
      cart.x = x + facing * (D - 25 * scale + 25 * scale * cart.look.turn);
    if (s.phase != ShopPhase::wrestle) ease(cart.look.tip, 0, 10, dt);
    cart.y = p.y;
    cart.kind = p.kind;
    cart.windowID = p.kind == Kind::window ? p.windowID : 0;
    // Kept up to date while he holds the cart, since a parked cart is placed from this offset when
    // its window moves.
    if (const TrackedWindow* w = cart.windowID ? trackedWindow(cart.windowID) : nullptr)
      cart.offsetFromLeft = cart.x - w->frame.minX();
    ease(cart.look.wonk, s.phase == ShopPhase::wrestle ? 1 : 0, 8, dt);
  } else {
    ease(cart.look.wonk, 0, 8, dt);
  }
  ease(shop.shopLean, lean, 6, dt);
}

// Sets up the receipt, which runs out behind him, away from the cart. Lengths are in unscaled
// units, hence the division by s. With 100 units of room and a length of 180, an open end lets 100
// lie and 80 hang over; a closed one cuts the whole to 100.
void PetController::startReceipt(const Cart& cart, const geo::Platform& p) {
  const double s = unit() / 44;
  const double dir = -cart.look.facing;
  const double end = dir > 0 ? p.maxX : p.minX;
  const double edgeAt = std::max((end - x) * dir, 0.0) / s;
  const bool open = p.kind != Kind::ground && (dir < 0 ? !p.leftBlocked : !p.rightBlocked);
  const PetColor c = settings.color();
  ReceiptLook look;
  look.dir = dir;
  look.edgeAt = edgeAt;
  look.hands = ReceiptLook::Hands{{c.r, c.g, c.b, 1}, {c.r * 0.55, c.g * 0.55, c.b * 0.55, 1}};
  look.alpha = 1;
  look.scale = s;
  if (shop.receipt && shop.receipt->window) shop.receipt->window->hide();
  const double length = sys.random->uniform(140, 260);
  shop.receipt = Receipt{look, std::make_shared<ReceiptWindow>(*sys.panels), x - cart.x,
                         open ? length : std::min(edgeAt, length)};
}

// Unrolls in order: the strip from his hands to 25, then the pile up to the edge, then what hangs
// over. The beats follow the share that is out, so a longer receipt holds them back.
void PetController::updateReceiptBeats(Shopping& s, double t, double dt) {
  if (!shop.receipt) {
    setPhase(s, ShopPhase::done);
    return;
  }
  Receipt& r = *shop.receipt;
  ReceiptLook& l = r.look;
  l.held = std::min(l.held + 90 * dt, 25.0);
  if (l.held >= 25) {
    const double lying = std::min(l.edgeAt, r.total);
    if (l.pile < lying)
      l.pile = std::min(l.pile + 70 * dt, lying);
    else if (r.total > l.edgeAt)
      l.hang = std::min(l.hang + 100 * dt, r.total - l.edgeAt);
  }
  // A receipt with next to no room behind him (a closed end within a point)
  // counts as all out at once, or the beats would wait for ever.
  const double progress = r.total < 1 ? 1 : (l.pile + l.hang) / r.total;
  const auto showMood = [this](PetView::Mood mood, double seconds) {
    look.moodOverride = mood;
    look.moodOverrideLeft = seconds;
  };
  switch (s.beat) {
    case 0:
      look.eyeTarget = Point{0, -0.9};
      if (progress > 0.5) {
        s.beat = 1;
        // In the receipt phase pause holds the moment a beat began, not a duration; the later
        // beats subtract it from t.
        s.pause = t;
        showMood(PetView::Mood::surprised, 1.2);
      }
      break;
    case 1:
      look.eyeTarget = Point{0, 0.25};
      if (t - s.pause > 0.9) s.beat = 2;
      break;
    case 2:
      look.eyeTarget = Point{0.2, -0.85};
      if (progress >= 1) {
        s.beat = 3;
        s.pause = t;
        showMood(PetView::Mood::worried, 2.2);
      }
      break;
    default:
      look.eyeTarget = Point{0.3, -0.8};
      if (t - s.pause > 2) {
        // Spent and napping belong together: checkShoppingOuting fades a spent cart, and the
        // receipt with it, as soon as he is no longer napping.
        if (shop.cart) shop.cart->spent = true;
        shop.shopping.reset();
        shop.shopWalking = false;
        // Without hands the held strip is drawn back in by checkShoppingOuting at 90 units a
        // second.
        r.look.hands.reset();
        body.energy = std::min(body.energy, 0.15);
        ground.napTimeLeft = sys.random->uniform(25, 50);
        ground.napPhase = 0;
        state = State::napping;
        log("shopping: worn out, a nap by the pile for " + text::fixed(ground.napTimeLeft, 0) + "s");
      }
      break;
  }
}

}  // namespace mossbit
