#pragma once
// The shopping day's outing: the outing itself, the cart (which outlives
// it), the presents off the cart and the receipt.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "creature/goal_state.h"
#include "drawing/look/shopping_view.h"
#include "platform/geometry.h"
#include "sensing/walkable_geometry.h"

namespace mossbit {

// In this order; fetch, push, wrestle, pause and turn hold the cart.
enum class ShopPhase : std::uint8_t { fetch, approach, push, wrestle, pause, turn, letGo, runaway, right, receipt, done };

struct Shopping {
  ShopPhase phase = ShopPhase::fetch;
  double time = 0;        // seconds in this phase
  double total = 0;       // seconds since the outing began
  double length = 0;      // how long before the receipt
  double targetX = 0;     // where this leg (or the walk back to the cart) ends
  double nextWonkIn = 0;  // seconds of pushing until the wonky wheel acts up
  double pause = 0;       // this pause's length; in the receipt, when the last beat began
  double turnFrom = 1;    // his facing when a turn began
  bool racing = false;    // this leg chases a present lying ahead
  bool keep = false;      // at the end he leaves the cart standing
  bool letGone = false;   // he let it roll off once already
  double wrestleFor = 0;
  int beat = 0;           // step of the receipt reaction, 0...3
  bool flipOnRight = false;  // he stands beyond a crashed cart: righting it turns it round
};

struct Cart {
  double x = 0;  // centre
  double y = 0;  // level under its wheels
  CartLook look;
  geo::Platform::Kind kind = geo::Platform::Kind::ground;
  std::uint32_t windowID = 0;
  double offsetFromLeft = 0;  // x minus that window's left edge
  double parkedFor = 0;       // seconds it has stood without him
  bool fading = false;
  double rollSpeed = 0;           // points per second rolling on its own
  std::optional<double> fallVy;   // while it falls
  bool crashed = false;
  bool spent = false;  // its outing ended with the receipt
  std::shared_ptr<CartWindow> window;

  // Neither fading out nor used up.
  bool usable() const { return !fading && !spent; }
  bool standingStill() const { return !fallVy && rollSpeed == 0; }
};

struct LooseGift {
  GiftLook look;
  double x = 0, y = 0;  // y the bottom of the box
  double vx = 0, vy = 0;
  bool resting = false;
  bool bounced = false;
  geo::Platform::Kind restKind = geo::Platform::Kind::ground;
  std::uint32_t windowID = 0;
  double offsetFromLeft = 0;
  double lyingFor = 0;
  struct Toss {
    Point from;
    double t = 0;       // 0...1
    double length = 0;  // seconds
  };
  std::optional<Toss> toss;  // flying back into the cart
  bool givenUp = false;      // a goal toward it was given up
  bool removed = false;      // taken out after this frame's step
  std::shared_ptr<GiftWindow> window;
};

struct Receipt {
  ReceiptLook look;
  std::shared_ptr<ReceiptWindow> window;
  double footOffset = 0;  // his x minus the cart's when it was made
  double total = 0;       // full length of the paper
};

struct ShoppingState {
  std::optional<Shopping> shopping;
  std::optional<Cart> cart;
  double cartSpeed = 0;     // last frame's push speed
  double swayVelocity = 0;  // of the cart's pile
  double cartArmsPose = 0;  // 0...1, hands on the handle; eased by the look
  double shopLean = 0;
  bool shopWalking = false;  // his legs walk this frame
  double pushNow = 0;        // this frame's push speed
  double nextShopAt = 0;     // no outing with a new cart before this
  bool cartPull = false;     // an outing was cut short: he goes back to the cart
  std::vector<LooseGift> looseGifts;  // in birth order
  std::optional<Chase> giftChase;     // the present he walks to
  double nextPickupAt = 0;
  double nextDoorbusterAt = 0;  // 0: not planned yet
  double nextSlideAt = 0;
  std::optional<Receipt> receipt;

  // What the resets clear: the present he was walking to.
  void clearPlans() { giftChase.reset(); }
};

}  // namespace mossbit
