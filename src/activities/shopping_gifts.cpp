// Presents off the cart: slid off the top of the pile, flung out in a crash
// or dropped from the top of the screen as a doorbuster. Each falls,
// bounces once, comes to rest and rides its window; he picks it up when he
// walks over it, or the pushed cart scoops it, and it is tossed back onto
// the pile. Presents nobody collects fade away.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "activities/loose_piece.h"
#include "creature/pet_controller.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/screens.h"
#include "sensing/window_tracker.h"

namespace mossbit {

namespace {

constexpr double kPi = std::numbers::pi;
using Kind = geo::Platform::Kind;

// In points per second squared, acting downwards since y grows upwards.
constexpr double kGravity = 1400;
// How many presents each layer of the pile takes back, bottom up; the rest
// go on the top layer.
constexpr std::array<int, 3> kLayerRoom{3, 2, 2};

}  // namespace

// Adds a present in flight, with its own window. The push_back may move the whole list, so no
// reference to a loose gift may be held across a call.
void PetController::launchGift(const Gift& gift, Point at, Point velocity) {
  LooseGift g;
  g.look = GiftLook{gift, 0, 1, unit() / 44};
  g.x = at.x;
  g.y = at.y;
  g.vx = velocity.x;
  g.vy = velocity.y;
  g.window = std::make_shared<GiftWindow>(*sys.panels);
  shop.looseGifts.push_back(std::move(g));
}

// The surface a fall meets first: from 500 to 480 with surfaces at 495 and 485 it is the one at
// 495. A rising step matches none at other heights, so presents fly up through surfaces. The
// pointer leads into the census list and is for use at once.
const geo::Platform* PetController::platformCrossed(double px, double fromY, double toY) const {
  const geo::Platform* highest = nullptr;
  for (const geo::Platform& p : census.visiblePlatforms) {
    if (!(p.minX <= px && px <= p.maxX && toY <= p.y && p.y <= fromY)) continue;
    if (!highest || p.y > highest->y) highest = &p;
  }
  return highest;
}

// Each present is either tossed, resting or falling. Removal only hides and marks it; the erasing
// waits until after the loop, which would otherwise lose its place.
void PetController::updateLooseGifts(double dt) {
  if (shop.looseGifts.empty()) return;
  const double now = sys.clock->now();
  Cart* cart = shop.cart ? &*shop.cart : nullptr;
  const double s = cart ? cart->look.scale : unit() / 44;
  const bool usable = cart && cart->usable();
  const bool held = isShopping();
  const auto remove = [](LooseGift& g) {
    if (g.window) g.window->hide();
    g.removed = true;
  };
  for (LooseGift& g : shop.looseGifts) {
    if (g.toss) {
      if (!cart) {
        remove(g);
        continue;
      }
      LooseGift::Toss& toss = *g.toss;
      // Counts the share of the toss done, not seconds. The aim is worked out afresh at each step,
      // so the present still meets a cart that moves meanwhile.
      toss.t += dt / toss.length;
      const double u = std::min(toss.t, 1.0);
      const Point to{cart->x + 2 * s * cart->look.facing, cart->y + 24 * s};
      g.x = toss.from.x + (to.x - toss.from.x) * u;
      // The sine adds an arc that is zero at both ends: for 200 points across at scale 1 the
      // middle is lifted by 50 + 30 = 80.
      g.y = toss.from.y + (to.y - toss.from.y) * u + std::sin(kPi * u) * (std::abs(to.x - toss.from.x) * 0.25 + 30 * s);
      g.look.spin += 7 * dt;
      if (toss.t >= 1) {
        putBackInCart(g.look.gift.wrapping, g.look.gift.width, g.look.gift.height, *cart);
        shop.swayVelocity += 0.3;
        log("shopping: a present back in the cart");
        remove(g);
      }
      continue;
    }
    // Fades over 1.2 s once there is no usable cart, or after lying for 60 seconds if given up and
    // 240 if not.
    if (!usable || (g.givenUp && g.lyingFor > 60) || g.lyingFor > 240) {
      g.look.alpha -= dt / 1.2;
      if (g.look.alpha <= 0) {
        remove(g);
        continue;
      }
    }
    if (g.resting) {
      g.lyingFor += dt;
      if (g.windowID != 0) {
        // A window on the keep-off list counts as gone, so what lies on it falls.
        const TrackedWindow* w = keepOff.keepOffIDs.contains(g.windowID) ? nullptr : trackedWindow(g.windowID);
        if (!w) {
          // Its window went: it falls from the next frame.
          g.resting = false;
          g.bounced = false;
          g.vy = 0;
          g.windowID = 0;
          continue;
        }
        g.x = w->frame.minX() + g.offsetFromLeft;
        g.y = w->frame.maxY();
      }
    } else {
      g.vy -= kGravity * dt;
      const double toY = g.y + g.vy * dt;
      g.x += g.vx * dt;
      g.look.spin += (g.vx >= 0 ? -5 : 5) * dt;
      const geo::Platform* landing = platformCrossed(g.x, g.y, toY);
      if (!landing) {
        g.y = toY;
        if (toY < -100) remove(g);
        continue;
      }
      // Ordered in again below him by the next placing: he walks in front
      // of presents lying about.
      if (landLoosePiece(g, *landing, 0.5, -0.3, [this](std::uint32_t id) { return trackedWindow(id); }))
        g.look.spin = sys.random->uniform(-0.15, 0.15);
    }
    // A crashed cart takes nothing back; the presents wait until it is righted.
    if (!g.resting || g.givenUp || !usable || cart->crashed) continue;
    // Picking up needs him on foot and within reach, one present per 0.4 s. Scooping needs the
    // cart in his hands and the present near its centre, and has no such wait.
    const bool pick = (state == State::idle || state == State::walking) && std::abs(g.y - y) < 3 &&
                      std::abs(g.x - x) < 19.8 * s && now >= shop.nextPickupAt;
    const bool scoop = held && std::abs(g.y - cart->y) < 3 && std::abs(g.x - cart->x) < 9 * s;
    if (!pick && !scoop) continue;
    const double distance = std::hypot(cart->x - g.x, cart->y - g.y);
    // Takes 0.45 s plus a share for the distance: 700 points give 0.95 s, and the cap holds it to
    // 1.05 s.
    g.toss = LooseGift::Toss{Point{g.x, g.y}, 0, std::min(distance / 1400, 0.6) + 0.45};
    g.resting = false;
    if (pick) {
      look.squash = std::max(look.squash, 0.3);
      shop.nextPickupAt = now + 0.4;
    }
    log(scoop ? "shopping: scooped up a present" : "shopping: picked up a present");
  }
  std::erase_if(shop.looseGifts, [](const LooseGift& g) { return g.removed; });
}

// Goes to the lowest layer with room, so gaps at the bottom fill first. With three presents on
// layer 0 and one on layer 1 it lands on layer 1; with all three layers full it goes on layer 3,
// which has no limit.
void PetController::putBackInCart(int wrapping, double width, double height, Cart& cart) {
  int layer = 3;
  for (int l = 0; l < static_cast<int>(kLayerRoom.size()); ++l) {
    const auto count = std::count_if(cart.look.gifts.begin(), cart.look.gifts.end(),
                                     [l](const Gift& g) { return g.layer == l; });
    if (count < kLayerRoom[static_cast<std::size_t>(l)]) {
      layer = l;
      break;
    }
  }
  Gift gift;
  gift.wrapping = wrapping;
  gift.width = width;
  gift.height = height;
  gift.across = sys.random->uniform(-0.55, 0.55);
  gift.layer = layer;
  gift.skew = sys.random->uniform(-0.1, 0.1);
  cart.look.gifts.push_back(gift);
}

// The cheapest resting present on a visible surface, height counting one and a half times: 200
// points away on his level costs 200 and beats one 100 higher and 80 across, at 230. Empty when
// none qualifies.
std::optional<PetController::GiftTarget> PetController::giftToChase() const {
  std::optional<GiftTarget> best;
  double bestCost = 0;
  for (const LooseGift& g : shop.looseGifts) {
    if (!g.resting || g.toss || g.givenUp) continue;
    const auto holder = std::find_if(census.visiblePlatforms.begin(), census.visiblePlatforms.end(),
                                     [&g](const geo::Platform& p) {
                                       return p.minX <= g.x && g.x <= p.maxX && std::abs(p.y - g.y) < 2;
                                     });
    if (holder == census.visiblePlatforms.end()) continue;
    const double cost = std::abs(g.y - y) * 1.5 + std::abs(g.x - x);
    if (!best || cost < bestCost) {
      best = GiftTarget{*holder, g.x};
      bestCost = cost;
    }
  }
  return best;
}

// Drops a present from the top of the screen now and then, but only where it will land on the
// cart's own surface.
void PetController::updateDoorbuster() {
  if (!shop.cart) return;
  const Cart& cart = *shop.cart;
  if (cart.fading || cart.spent || cart.crashed || cart.fallVy) return;
  // Not due yet: nothing happens whatever the date, which costs more to ask.
  const double now = sys.clock->now();
  if (shop.nextDoorbusterAt != 0 && now < shop.nextDoorbusterAt) return;
  if (!isBlackFridayTime()) return;
  Random& random = *sys.random;
  // Zero means no drop is planned yet: the first call that gets here plans one 15 to 40 seconds
  // ahead and normally leaves at the next line.
  if (shop.nextDoorbusterAt == 0) shop.nextDoorbusterAt = now + random.uniform(15, 40);
  if (now < shop.nextDoorbusterAt) return;
  // Set before the remaining checks, so a try that fails for too many presents or no fitting place
  // also waits for the next turn.
  shop.nextDoorbusterAt = now + random.uniform(40, 100);
  if (shop.looseGifts.size() > 2) return;
  const bool held = isShopping();
  const auto& screens = sys.screens->screens();
  for (int attempt = 0; attempt < 6; ++attempt) {
    // While he pushes, it falls ahead of the cart, where presentStopAhead can make it the next
    // stop.
    const double dx = held ? random.uniform(140, 380) * cart.look.facing : random.uniform(-300, 300);
    const double dropX = cart.x + dx;
    const auto screen = std::find_if(screens.begin(), screens.end(), [dropX](const ScreenInfo& sc) {
      return sc.frame.minX() <= dropX && dropX <= sc.frame.maxX();
    });
    if (screen == screens.end()) continue;
    const double top = screen->visibleFrame.maxY() - 4;
    // The highest surface below the drop point is the one it would hit. If that is not the cart's,
    // another window is in the way and a new point is tried.
    const geo::Platform* under = nullptr;
    for (const geo::Platform& p : census.visiblePlatforms) {
      if (!(p.minX <= dropX && dropX <= p.maxX && p.y <= top)) continue;
      if (!under || p.y > under->y) under = &p;
    }
    if (!under || under->kind != cart.kind || !(std::abs(under->y - cart.y) < 2) ||
        (cart.kind == Kind::window && under->windowID != cart.windowID))
      continue;
    // Dropped without sideways speed, so it comes down at the very x that was checked.
    launchGift(Gift::random(random, 0, 0), Point{dropX, top}, Point{0, 0});
    log("shopping: a doorbuster!");
    if (held) {
      look.moodOverride = PetView::Mood::excited;
      look.moodOverrideLeft = 1.5;
      look.glanceAt = Point{dropX, top};
      look.glanceLeft = 0.8;
    }
    return;
  }
}

}  // namespace mossbit
