/*
 * Draws the cart, a loose present and the receipt from their views. The three paint functions
 * share one course: return when there is no look or it is all but transparent, save the painter,
 * let begin flip the axis and clip, set the alpha, then move and scale so that the helpers can
 * draw in points at the medium size. The origins must agree with the panels' frameFor functions.
 * Parts are painted from back to front, so the order of the calls decides what covers what.
 */
#include "drawing/shopping_painter.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "drawing/clip.h"
#include "drawing/draw_kit.h"
#include "drawing/look/shopping_view.h"

namespace mossbit {

namespace {

using kit::Path;

constexpr double kMaxScale = 1000;

QColor qcolor(const LookColor& c) { return kit::rgb(c.r, c.g, c.b, c.a); }

struct CartColours {
  QColor frame = kit::rgb(0.42, 0.45, 0.5);
  QColor wires = kit::rgb(0.5, 0.53, 0.58, 0.9);
  QColor basket = kit::rgb(0.86, 0.89, 0.93, 0.28);
  QColor tyre = kit::rgb(0.16, 0.16, 0.18);
  QColor hub = kit::rgb(0.7, 0.72, 0.75);
  QColor grip = kit::rgb(0.88, 0.18, 0.2);
  QColor paper = kit::rgb(0.99, 0.99, 0.97);
  QColor paperEdge = kit::rgb(0.58, 0.59, 0.62);
  QColor ink = kit::rgb(0.3, 0.31, 0.35);
};
// Built once on the first call, then shared by every drawing.
const CartColours& colours() {
  static const CartColours c;
  return c;
}

// The receipt's item lines, used in turn.
constexpr std::array<double, 5> kItemLines{9, 6.5, 11, 7.5, 5};

double finiteScale(double s) { return kit::clampTo(kit::finiteOr(s, 1), 0, kMaxScale); }

// Sets up y-up coordinates and the clip; false when nothing is to be drawn.
bool begin(QPainter& p, const std::vector<Rect>& holes, QSizeF size) {
  const double vw = size.width(), vh = size.height();
  // Negated so that a NaN size is refused along with zero and negative ones.
  if (!(vw > 0 && vh > 0)) return false;
  p.setRenderHint(QPainter::Antialiasing, true);
  // Must come before the clip, since the holes are given in the view's coordinates with y up.
  kit::enterYUp(p, vh);
  return clipToVisible(p, holes, Rect(0, 0, vw, vh));
}

// One present with the middle of its bottom edge at the origin.
void drawGift(QPainter& p, int wrapping, double w, double h) {
  const GiftWrap& wrap = giftWrap(wrapping);
  const QColor paper = qcolor(wrap.paper), ribbon = qcolor(wrap.ribbon);
  Path box;
  box.addRect(-w / 2, 0, w, h);
  kit::fill(p, box, paper);
  Path bands;
  bands.addRect(-1, 0, 2, h).addRect(-w / 2, h / 2 - 1, w, 2);
  kit::fill(p, bands, ribbon);
  Path bow;  // filled apart: its loops run the other way round from the bands
  // The two loops meet on the box's centre line and start 0.4 below its top, so no gap shows under
  // the bow.
  bow.addEllipse(-3.6, h - 0.4, 3.6, 2.6).addEllipse(0, h - 0.4, 3.6, 2.6);
  kit::fill(p, bow, ribbon);
  // Stroked last, so the darker rim runs over the ends of the bands and the foot of the bow.
  kit::stroke(p, box, kit::rgb(wrap.paper.r * 0.6, wrap.paper.g * 0.6, wrap.paper.b * 0.6), 0.8);
}

void drawGiftPile(QPainter& p, const CartLook& cart) {
  // By layer, keeping each layer's own order.
  thread_local std::vector<const Gift*> sorted;
  // The vector is kept between calls for its storage only; its old pointers refer to the previous
  // call's gifts and must go first.
  sorted.clear();
  for (const Gift& g : cart.gifts) sorted.push_back(&g);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Gift* a, const Gift* b) { return a->layer < b->layer; });
  thread_local std::vector<double> tallest;  // per layer, so far
  tallest.clear();
  for (const Gift* g : sorted) {
    // The limits keep a negative layer out of the index and a huge one from growing the table.
    // They do not upset the sorted order.
    const auto layer = static_cast<std::size_t>(std::clamp(g->layer, 0, 64));
    if (tallest.size() <= layer) tallest.resize(layer + 1, 0);
    double base = 0;
    // The sort has finished all lower rows by now, so the sum is final. Bottom heights 8, 10, 9
    // and middle heights 7, 11 put row 1 at 10 and row 2 at 21. A row without presents adds 0.
    for (std::size_t i = 0; i < layer; ++i) base += tallest[i];
    tallest[layer] = std::max(tallest[layer], g->height);
    kit::Saved saved(p);
    kit::translate(p, 1, 9.5);
    // Every present turns about the foot of the pile, and higher rows turn further: a sway of 0.1
    // gives 0.05, 0.1 and 0.15 radians for rows 0, 1 and 2. Moving to its place only after this
    // makes the present swing with the pile.
    kit::rotate(p, -(0.5 * static_cast<double>(layer) + 0.5) * cart.sway);
    kit::translate(p, 12 * g->across, base);
    kit::rotate(p, g->skew);
    drawGift(p, g->wrapping, g->width, g->height);
  }
}

void drawBasket(QPainter& p) {
  const CartColours& c = colours();
  Path basket;
  basket.moveTo(-17, 9).lineTo(15, 9).lineTo(21, 25).lineTo(-19, 25).close();
  kit::fill(p, basket, c.basket);
  Path wires;
  // The uprights split the floor (32 wide) and the rim (40 wide) into sevenths, so they fan out
  // with the sides.
  for (int i = 1; i <= 6; ++i) wires.moveTo(-17 + 32.0 * i / 7, 9).lineTo(-19 + 40.0 * i / 7, 25);
  // The level wires end on the slanted sides: the first, at y 14.33, runs from -17.67 to 17.
  for (int j = 1; j <= 2; ++j) wires.moveTo(-17 - 2.0 * j / 3, 9 + 16.0 * j / 3).lineTo(15 + 6.0 * j / 3, 9 + 16.0 * j / 3);
  kit::stroke(p, wires, c.wires, 0.7, kit::Cap::round, kit::Join::round);
  kit::stroke(p, basket, c.frame, 1.3, kit::Cap::round, kit::Join::round);
}

void drawWheel(QPainter& p, double x, double y, double a) {
  const CartColours& c = colours();
  Path tyre;
  tyre.addEllipse(x - 3.5, y - 3.5, 7, 7);
  kit::fill(p, tyre, c.tyre);
  Path hub;
  hub.addEllipse(x - 1.4, y - 1.4, 2.8, 2.8);
  kit::fill(p, hub, c.hub);
  Path spoke;
  // With y up, the minus sign turns the spoke clockwise as the angle grows, as a wheel rolling to
  // the right does.
  spoke.moveTo(x, y).lineTo(x + 2.975 * std::cos(a), y - 2.975 * std::sin(a));
  kit::stroke(p, spoke, c.hub, 0.8, kit::Cap::round, kit::Join::round);
}

// The strip along the surface from his feet, and its part hanging over the end.
void drawReceiptStrip(QPainter& p, const ReceiptLook& r) {
  const double reach = std::min(r.edgeAt, r.pile);
  if (!(reach > 0)) return;
  const double d = r.dir < 0 ? -1 : 1;
  const CartColours& c = colours();
  Path strip;
  strip.moveTo(0, 0.5);
  bool up = true;
  for (double t = 0; t < reach;) {
    // The last fold is cut short to end on the reach: a reach of 16 folds at 7, 14 and 16.
    t += std::min(7.0, reach - t);
    strip.lineTo(d * t, up ? 6.5 : 0.8);
    up = !up;
  }
  // The fall starts from edgeAt, not from the reach, so a positive hang belongs with a pile that
  // has got to the edge. Its furthest control point, 6 out, plus half the stroke stays within the
  // 12 points that frameFor allows.
  if (r.hang > 0) {
    strip.lineTo(d * (r.edgeAt + 2), 0);
    strip.curveTo(d * (r.edgeAt + 6), -0.3 * r.hang, d * (r.edgeAt + 1), -0.7 * r.hang, d * (r.edgeAt + 4), -r.hang);
  }
  // The wider stroke goes first and leaves a rim of 0.75 on each side of the paper.
  kit::stroke(p, strip, c.paperEdge, 9.5, kit::Cap::butt, kit::Join::round);
  kit::stroke(p, strip, c.paper, 8, kit::Cap::butt, kit::Join::round);
  if (reach - 2 > 3) {
    Path marks;
    for (double m = 3; m < reach - 2; m += 5) marks.moveTo(d * m, 2.6).lineTo(d * (m + 2.2), 3.8);
    kit::stroke(p, marks, c.ink, 0.9, kit::Cap::butt, kit::Join::round);
  }
}

// The sheet he holds up, with its print and his hands on its sides.
void drawReceiptInHands(QPainter& p, const ReceiptLook& r) {
  const double h = r.held;
  const CartColours& c = colours();
  Path sheet;
  sheet.moveTo(-13, 0).lineTo(-13, h);
  // Ten steps of 2.6 cross the 26-point width, up on even steps and down on odd ones, ending at
  // (13, h).
  for (int i = 0; i < 10; ++i) sheet.lineTo(-13 + 2.6 * (i + 1), i % 2 == 0 ? h + 1.8 : h);
  sheet.lineTo(13, h).lineTo(13, h + 1.8).lineTo(13, 0).close();
  kit::fill(p, sheet, c.paper);
  kit::stroke(p, sheet, c.paperEdge, 0.9, kit::Cap::butt, kit::Join::round);
  Path header;
  header.moveTo(-6, h - 4).lineTo(6, h - 4);
  kit::stroke(p, header, c.ink, 1.6, kit::Cap::round, kit::Join::round);
  Path items;
  std::size_t i = 0;
  // A sheet of 25 gets five rows, at 16.5, 13.2, 9.9, 6.6 and 3.3; one of 10.5 or less gets none.
  for (double y = h - 8.5; y > 2; y -= 3.3, ++i) {
    items.moveTo(-10.5, y).lineTo(kItemLines[i % kItemLines.size()] - 10.5, y);
    items.moveTo(7, y).lineTo(10.5, y);
  }
  kit::stroke(p, items, c.ink, 1.1, kit::Cap::round, kit::Join::round);
  if (!r.hands) return;
  const QColor fill = qcolor(r.hands->fill), edge = qcolor(r.hands->edge);
  // Left edges of ovals 6.4 wide, which centres the hands on the sheet's sides at -13 and 13.
  for (double left : {-16.2, 9.8}) {
    Path hand;
    hand.addEllipse(left, h - 4.5, 6.4, 5.2);
    kit::fill(p, hand, fill);
    kit::stroke(p, hand, edge, 1);
  }
}

}  // namespace

void paintCart(QPainter& p, const CartView& view, QSizeF size) {
  if (!view.cart || !(view.cart->alpha > 0.01)) return;
  const CartLook& cart = *view.cart;
  // Saved before begin, which changes the transform and the clip, so that an early return restores
  // them too.
  kit::Saved saved(p);
  if (!begin(p, view.holes, size)) return;
  const CartColours& c = colours();
  const double s = finiteScale(cart.scale);
  // A cart turned exactly side-on still shows as a thin upright line.
  double across = kit::finiteOr(cart.turn, 1) * (cart.facing < 0 ? -1 : 1);
  // The sign is kept so the cart does not flip early: -0.004 becomes -0.01.
  if (std::abs(across) < 0.01) across = across < 0 ? -0.01 : 0.01;
  kit::setAlpha(p, std::min(cart.alpha, 1.0));
  kit::translate(p, size.width() / 2, 6 * s);
  kit::scale(p, across * s, s);
  // The front wheel's centre is at 14 and its radius 3.5, so 17.5 is its foremost point, taken at
  // ground level.
  kit::translate(p, 17.5, 0);
  kit::rotate(p, cart.tip);
  kit::translate(p, -17.5, 0);

  // The pile goes first so that the basket's translucent side and wires lie over the presents
  // inside it.
  drawGiftPile(p, cart);
  drawBasket(p);
  Path frame;
  frame.moveTo(-17, 7).lineTo(16, 7).moveTo(-14, 3.5).lineTo(-13, 9).moveTo(14, 3.5).lineTo(13, 9);
  kit::stroke(p, frame, c.frame, 1.6, kit::Cap::round, kit::Join::round);
  Path handle;
  handle.moveTo(-19, 24.5).lineTo(-25, 26);
  kit::stroke(p, handle, c.frame, 1.7, kit::Cap::round, kit::Join::round);
  Path grip;
  grip.addRoundedRect(-27.2, 24.2, 4.4, 3.6, 1.6);
  kit::fill(p, grip, c.grip);
  drawWheel(p, -14, 3.5, cart.wheelSpin);
  const double wobble = std::sin(1.7 * cart.wonkPhase) * cart.wonk;
  // The wheel swings up to 1.2 either way, but the absolute value only ever lifts it, so it does
  // not sink into the ground. Above a wonk of 0.05 it spins by its own phase instead of with the
  // rear wheel.
  drawWheel(p, 14 + 1.2 * wobble, 3.5 + 0.8 * std::abs(wobble), cart.wonk > 0.05 ? cart.wonkPhase : cart.wheelSpin);
}

void paintGift(QPainter& p, const GiftView& view, QSizeF size) {
  if (!view.gift || !(view.gift->alpha > 0.01)) return;
  const GiftLook& look = *view.gift;
  kit::Saved saved(p);
  if (!begin(p, view.holes, size)) return;
  const double s = finiteScale(look.scale);
  const double h = look.gift.height;
  kit::setAlpha(p, std::min(look.alpha, 1.0));
  kit::translate(p, size.width() / 2, 8 * s);
  kit::scale(p, s, s);
  // Up to the box's centre, turn, and back down, so that without spin its foot stays on the
  // panel's foot point.
  kit::translate(p, 0, h / 2);
  kit::rotate(p, look.spin);
  kit::translate(p, 0, -h / 2);
  drawGift(p, look.gift.wrapping, look.gift.width, h);
}

void paintReceipt(QPainter& p, const ReceiptView& view, QSizeF size) {
  if (!view.receipt || !(view.receipt->alpha > 0.01)) return;
  const ReceiptLook& r = *view.receipt;
  kit::Saved saved(p);
  if (!begin(p, view.holes, size)) return;
  const double s = finiteScale(r.scale);
  kit::setAlpha(p, std::min(r.alpha, 1.0));
  // The feet are already in panel points, so this move must come before the scaling.
  kit::translate(p, view.feet.x, view.feet.y);
  kit::scale(p, s, s);
  drawReceiptStrip(p, r);
  if (r.held > 1) drawReceiptInHands(p, r);
}

}  // namespace mossbit
