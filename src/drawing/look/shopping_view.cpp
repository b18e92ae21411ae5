/*
 * Fills a cart with random presents and frames the panels of the three props. Each show method
 * runs in the same order: frameFor turns a ground, foot or feet point into a rectangle on whole
 * points, place tries it, and the view gets its look only once that succeeds. When place fails the
 * panel is hidden and the view keeps its former look.
 */
#include "drawing/look/shopping_view.h"

#include <array>
#include <cmath>

#include "platform/random.h"

namespace mossbit {

namespace {

struct PileSpot {
  int layer;
  double across;
};
// A full cart: three at the bottom, two on them, one on top.
constexpr std::array<PileSpot, 6> kFullPile{{{0, -0.65}, {0, 0}, {0, 0.65}, {1, -0.35}, {1, 0.4}, {2, 0.05}}};

}  // namespace

Gift Gift::random(Random& random, double across, int layer) {
  Gift g;
  g.wrapping = static_cast<int>(random.integer(0, kGiftWrapCount - 1));
  g.width = random.uniform(10, 15);
  g.height = random.uniform(7, 11);
  g.skew = random.uniform(-0.08, 0.08);
  g.across = across;
  g.layer = layer;
  return g;
}

std::vector<Gift> Gift::randomLoad(Random& random) {
  std::vector<Gift> load;
  load.reserve(kFullPile.size());
  // The painter sorts by layer but keeps the order within one, so a later spot is drawn over an
  // earlier one of its row.
  for (const PileSpot& spot : kFullPile) load.push_back(Gift::random(random, spot.across, spot.layer));
  return load;
}

const std::array<GiftWrap, kGiftWrapCount>& giftWraps() {
  static const std::array<GiftWrap, kGiftWrapCount> wraps = {{
      {{0.86, 0.2, 0.22, 1}, {0.98, 0.82, 0.3, 1}},
      {{0.2, 0.58, 0.36, 1}, {0.9, 0.22, 0.24, 1}},
      {{0.26, 0.46, 0.86, 1}, {0.96, 0.96, 0.98, 1}},
      {{0.56, 0.36, 0.78, 1}, {0.98, 0.82, 0.3, 1}},
      {{0.98, 0.76, 0.24, 1}, {0.86, 0.2, 0.22, 1}},
      {{0.22, 0.66, 0.7, 1}, {0.96, 0.96, 0.98, 1}},
  }};
  return wraps;
}

const GiftWrap& giftWrap(int wrapping) { return wrappedEntry(giftWraps(), wrapping); }

Rect CartWindow::frameFor(double scale, Point ground) {
  const double side = std::ceil(96 * scale);
  // At scale 1.25 and ground (100, 40) the side is 120 and the origin (40, 32), as 32.5 is rounded
  // down.
  return Rect(std::floor(ground.x - side / 2), std::floor(ground.y - 6 * scale), side, side);
}

void CartWindow::show(const CartLook& look, Point ground, std::span<const Rect> windows, const Panel& creature) {
  const Rect frame = frameFor(look.scale, ground);
  Point origin;
  if (!place(frame, origin)) {
    hide();
    return;
  }
  view().cart = look;
  present(look, windows, frame, creature, PropOrder::above);
}

Rect GiftWindow::frameFor(double scale, Point foot) {
  const double side = std::ceil(36 * scale);
  return Rect(std::floor(foot.x - side / 2), std::floor(foot.y - 8 * scale), side, side);
}

void GiftWindow::show(const GiftLook& look, Point foot, std::span<const Rect> windows, const Panel& creature,
                      PropOrder order) {
  const Rect frame = frameFor(look.scale, foot);
  Point origin;
  if (!place(frame, origin)) {
    hide();
    return;
  }
  view().gift = look;
  present(look, windows, frame, creature, order);
}

Rect ReceiptWindow::frameFor(const ReceiptLook& look, Point feet) {
  const double s = look.scale;
  // With edgeAt 40, pile 100 and scale 1 the reach is 52: feet at x 200 give 182 to 252 for dir
  // +1, and 148 to 218 for dir -1.
  const double reach = (std::min(look.edgeAt, look.pile) + 12) * s;
  const double x0 = feet.x - (look.dir > 0 ? 18 * s : reach);
  const double y0 = feet.y - (6 + look.hang) * s;
  const double x1 = x0 + 18 * s + reach;
  const double y1 = y0 + (look.hang + look.held + 16) * s;
  // The smallest rectangle on whole points that holds it.
  const double left = std::floor(x0), bottom = std::floor(y0);
  // Both far edges are rounded up before subtracting: 10.6 to 20.2 becomes 10 to 21, while
  // rounding the length 9.6 alone would end at 20.
  return Rect(left, bottom, std::ceil(x1) - left, std::ceil(y1) - bottom);
}

void ReceiptWindow::show(const ReceiptLook& look, std::span<const Rect> windows, const Panel& creature, Point feet) {
  const Rect frame = frameFor(look, feet);
  Point origin;
  if (!place(frame, origin)) {
    hide();
    return;
  }
  ReceiptView& v = view();
  v.receipt = look;
  // Measured from the rounded frame, so the fraction survives: 200.4 in a frame from 182 gives
  // 18.4.
  v.feet = {feet.x - frame.minX(), feet.y - frame.minY()};
  present({look, v.feet}, windows, frame, creature, PropOrder::above);
}

}  // namespace mossbit
