// The shopping cart on its own: its pile sways on a damped spring as he
// pushes and stops, the top present slides off when it sways hard, its
// wheels turn; let go, it rolls on, runs off the end of its surface, falls,
// crashes on its side and spills the presents, or rides the window it
// stands on. Here too: the checks that end an outing or retire the cart,
// its fading out, and putting every shopping prop away at once.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

constexpr double kPi = std::numbers::pi;
using Kind = geo::Platform::Kind;

constexpr double kSwayLimit = 0.35;
constexpr double kCartGravity = 2200;

void ease(double& v, double target, double rate, double dt) { v += (target - v) * std::min(rate * dt, 1.0); }

}  // namespace

void PetController::checkShoppingOuting(double dt) {
  const double now = sys.clock->now();
  if (shop.shopping && (state != State::idle || heldThisFrame())) {
    shop.shopping.reset();
    shop.shopWalking = false;
    if (shop.cart) shop.cart->parkedFor = 0;
    log("shopping: lets go of the cart");
    shop.cartPull = true;
  }
  if (!shop.cart) {
    shop.pushNow = 0;
    return;
  }
  Cart& cart = *shop.cart;
  CartLook& l = cart.look;
  const double s = l.scale;  // his size when the cart was made

  // The pile rides a damped spring, kicked by changes of the push speed and
  // rocked by his steps.
  const double kick = shop.pushNow - shop.cartSpeed;
  shop.cartSpeed = shop.pushNow;
  shop.pushNow = 0;
  if (kick != 0) shop.swayVelocity += kick / std::max(walkSpeed(), 1.0) * -2.6;
  const double rock = shop.shopWalking ? 0.8 * std::sin(2 * ground.walkPhase) : 0;
  shop.swayVelocity += (-4 * shop.swayVelocity - 160 * l.sway + rock) * dt;
  l.sway = std::clamp(l.sway + shop.swayVelocity * dt, -kSwayLimit, kSwayLimit);

  const bool held = isShopping();
  if (held && l.sway > 0.14 && now >= shop.nextSlideAt) {
    auto top = l.gifts.end();
    for (auto g = l.gifts.begin(); g != l.gifts.end(); ++g)
      if (g->layer > 0 && (top == l.gifts.end() || g->layer > top->layer)) top = g;
    if (top != l.gifts.end()) {
      const Gift gift = *top;
      l.gifts.erase(top);
      const double f = l.facing;
      launchGift(gift, Point{cart.x + 8 * f * s, cart.y + 34 * s}, Point{120 * f * s, 90 * s});
      shop.nextSlideAt = now + 4;
      look.moodOverride = PetView::Mood::surprised;
      look.moodOverrideLeft = 1.2;
      log("shopping: stopped short, the top present slid off");
    }
  }
  l.wheelSpin += dt * shop.cartSpeed / (3.5 * s);
  l.wonkPhase += dt * (l.wonk > 0.05 ? 26 : shop.cartSpeed / (3.5 * s) * 1.3);
  if (held) return;  // the push step places it

  ease(l.wonk, 0, 8, dt);
  ease(shop.shopLean, 0, 6, dt);
  cart.parkedFor += dt;
  if (cart.fallVy) {
    const double vy = *cart.fallVy - kCartGravity * dt;
    const double toY = cart.y + vy * dt;
    cart.x += cart.rollSpeed * 0.8 * dt;
    l.tip = std::max(l.tip - 2.4 * dt, -kPi / 2);
    if (const geo::Platform* landing = platformCrossed(cart.x, cart.y, toY)) {
      crashCart(cart, *landing);
    } else {
      cart.y = toY;
      cart.fallVy = vy;
      if (toY < -200) cart.fading = true;  // below every screen
    }
  } else if (cart.rollSpeed != 0) {
    cart.x += cart.rollSpeed * dt;
    cart.rollSpeed += (cart.rollSpeed < 0 ? -1 : 1) * 26 * s * dt;
    l.wheelSpin += std::abs(cart.rollSpeed) * dt / (3.5 * s);
    if (!onCartSurface(cart, cart.x)) {
      log("shopping: the cart went over the edge");
      cart.fallVy = 0;
      if (shop.shopping && shop.shopping->phase == ShopPhase::runaway) {
        look.moodOverride = PetView::Mood::surprised;
        look.moodOverrideLeft = 2;
      }
    }
  } else if (cart.kind == Kind::window) {
    const TrackedWindow* w = keepOff.keepOffIDs.contains(cart.windowID) ? nullptr : trackedWindow(cart.windowID);
    if (w) {
      cart.x = w->frame.minX() + cart.offsetFromLeft;  // it rides its window
      cart.y = w->frame.maxY();
    } else if (!cart.fading) {
      log("shopping: the cart's window went, and the cart with it");
      cart.fading = true;
    }
  }
  if (cart.parkedFor > 240 && !cart.fading) {
    log("shopping: lost interest in the cart");
    cart.fading = true;
  }
  if (shop.receipt && !shop.receipt->look.hands && shop.receipt->look.held > 0)
    shop.receipt->look.held = std::max(shop.receipt->look.held - 90 * dt, 0.0);
  if (cart.spent && state != State::napping && !cart.fading) {
    log("shopping: woke up, and that's the shopping done");
    cart.fading = true;
  }
  if (!cart.fading) return;
  l.alpha -= dt / 0.8;
  if (l.alpha > 0) return;
  if (cart.window) cart.window->hide();
  shop.cart.reset();
  if (shop.receipt && shop.receipt->window) shop.receipt->window->hide();
  shop.receipt.reset();
}

void PetController::crashCart(Cart& cart, const geo::Platform& p) {
  const double s = unit() / 44;
  cart.y = p.y;
  cart.fallVy.reset();
  cart.crashed = true;
  cart.rollSpeed = 0;
  cart.look.tip = -kPi / 2;
  cart.kind = p.kind;
  cart.windowID = p.kind == Kind::window ? p.windowID : 0;
  const TrackedWindow* w = cart.windowID ? trackedWindow(cart.windowID) : nullptr;
  cart.offsetFromLeft = w ? cart.x - w->frame.minX() : cart.x;
  const double f = cart.look.facing;
  Random& random = *sys.random;
  for (const Gift& gift : cart.look.gifts) {
    const double vx = (random.uniform(20, 190) * f + random.uniform(-50, 50)) * s;
    const double vy = random.uniform(160, 340) * s;
    launchGift(gift, Point{cart.x + 14 * f * s, p.y + 14 * s}, Point{vx, vy});
  }
  cart.look.gifts.clear();
  cart.look.sway = 0;
  shop.swayVelocity = 0;
  log("shopping: crash! presents everywhere");
  if (shop.shopping && shop.shopping->phase == ShopPhase::runaway) {
    look.moodOverride = PetView::Mood::worried;
    look.moodOverrideLeft = 2;
    banners.earsLeft = std::max(banners.earsLeft, 1.0);
  }
}

void PetController::putAwayShoppingProps() {
  if (shop.cart && shop.cart->window) shop.cart->window->hide();
  if (shop.receipt && shop.receipt->window) shop.receipt->window->hide();
  for (LooseGift& g : shop.looseGifts)
    if (g.window) g.window->hide();
  shop.cart.reset();
  shop.receipt.reset();
  shop.shopping.reset();
  shop.looseGifts.clear();
  shop.shopWalking = false;
}

}  // namespace mossbit
