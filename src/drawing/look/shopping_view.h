#pragma once
// The shopping day's props: the cart with its pile of wrapped presents, a
// present that left the cart, and the receipt he unrolls at the end. Each
// lives in a prop panel of its own; the views hold what to draw and the
// painter (drawing/shopping_painter.h) draws it. Lengths in the looks are
// points at the medium size: the painter multiplies them by `scale`.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "drawing/look/pet_view.h"
#include "drawing/look/prop_window.h"

namespace mossbit {

class Random;

// One wrapped present.
struct Gift {
  int wrapping = 0;    // entry of the wraps, taken modulo 6
  double width = 12;   // of the box, points
  double height = 9;
  double across = 0;   // place in the pile, in 12-point steps from its centre line
  int layer = 0;       // row of the pile, 0 at the bottom
  double skew = 0;     // tilt in the pile, radians
  friend bool operator==(const Gift&, const Gift&) = default;

  // A random present for that place in the pile.
  static Gift random(Random& random, double across, int layer);
  // The six presents of a full cart, a pile of three, two and one.
  static std::vector<Gift> randomLoad(Random& random);
};

// The wrapping paper and ribbon colours.
struct GiftWrap {
  LookColor paper;
  LookColor ribbon;
};
inline constexpr int kGiftWrapCount = 6;
const std::array<GiftWrap, kGiftWrapCount>& giftWraps();
// The wrap of `wrapping`, taken modulo 6 (negative numbers too).
const GiftWrap& giftWrap(int wrapping);

// A present off the cart.
struct GiftLook {
  Gift gift;          // only its wrapping and size are drawn
  double spin = 0;    // radians about the box's centre
  double alpha = 1;
  double scale = 1;
  friend bool operator==(const GiftLook&, const GiftLook&) = default;
};

struct CartLook {
  double facing = 1;         // +1: the basket end points right
  std::vector<Gift> gifts;   // the pile
  double wheelSpin = 0;      // radians of both wheels' spoke
  double wonk = 0;           // 0 a sound front wheel ... 1 askew
  double wonkPhase = 0;      // radians of the front wheel's wobble
  double sway = 0;           // radians: the pile's lean
  double tip = 0;            // radians about the front wheel; -pi/2 on its side
  double turn = 1;           // horizontal factor, through 0 while it turns round
  double alpha = 0;
  double scale = 1;
  friend bool operator==(const CartLook&, const CartLook&) = default;
};

struct ReceiptLook {
  double held = 0;    // height of the sheet held up, 0...25
  double pile = 0;    // strip lying along the surface from his feet
  double dir = 1;     // +1 or -1, the way the strip runs
  double edgeAt = 0;  // from his feet to the surface's end that way
  double hang = 0;    // strip hanging down over that end
  struct Hands {
    LookColor fill;
    LookColor edge;
    friend bool operator==(const Hands& a, const Hands& b) {
      const auto same = [](const LookColor& c, const LookColor& d) { return c.r == d.r && c.g == d.g && c.b == d.b && c.a == d.a; };
      return same(a.fill, b.fill) && same(a.edge, b.edge);
    }
  };
  std::optional<Hands> hands;  // none once he lets go
  double alpha = 1;
  double scale = 1;
  friend bool operator==(const ReceiptLook&, const ReceiptLook&) = default;
};

class CartView : public PanelContent {
 public:
  using Drawn = CartLook;
  PanelKind kind() const override { return PanelKind::cart; }
  std::optional<CartLook> cart;  // none draws nothing
  std::vector<Rect> holes;       // covering windows, in view coordinates
};

class GiftView : public PanelContent {
 public:
  using Drawn = GiftLook;
  PanelKind kind() const override { return PanelKind::gift; }
  std::optional<GiftLook> gift;
  std::vector<Rect> holes;
};

class ReceiptView : public PanelContent {
 public:
  PanelKind kind() const override { return PanelKind::receipt; }
  std::optional<ReceiptLook> receipt;
  Point feet;  // his feet in view coordinates: the strip starts there
  std::vector<Rect> holes;

  struct Drawn {
    ReceiptLook receipt;
    Point feet;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
};

// The cart's panel: a square ceil(96 x scale) a side with the cart's ground
// point in the middle of its width, 6 x scale above its bottom.
class CartWindow : public PropWindow<CartView> {
 public:
  using PropWindow::PropWindow;
  static Rect frameFor(double scale, Point ground);
  // The show step at the cart's ground point, with the screen rectangles of
  // the windows that may cover it.
  void show(const CartLook& look, Point ground, std::span<const Rect> windows, const Panel& creature);
};

// A loose present's panel: a square ceil(36 x scale) a side with the box's
// foot in the middle of its width, 8 x scale above its bottom.
class GiftWindow : public PropWindow<GiftView> {
 public:
  using PropWindow::PropWindow;
  static Rect frameFor(double scale, Point foot);
  void show(const GiftLook& look, Point foot, std::span<const Rect> windows, const Panel& creature, PropOrder order);
};

// The receipt's panel, framed round his feet: 18 x scale behind them and the
// strip's reach ahead, the hanging part below and the held sheet above.
class ReceiptWindow : public PropWindow<ReceiptView> {
 public:
  using PropWindow::PropWindow;
  static Rect frameFor(const ReceiptLook& look, Point feet);
  void show(const ReceiptLook& look, std::span<const Rect> windows, const Panel& creature, Point feet);
};

}  // namespace mossbit
