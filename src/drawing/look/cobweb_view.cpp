/*
 * Turns a cobweb's seed into fixed threads, works out where its spider hangs, and shows the web in
 * a panel framed from its size and corner. Growth and wear take no part in the layout, so a web
 * keeps its shape as it ages.
 */
#include "drawing/look/cobweb_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mossbit {

std::uint64_t SplitMix64::nextBits() {
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

CobwebLayout CobwebLayout::of(const CobwebLook& look) {
  CobwebLayout L;
  // The order and number of draws are part of the look: one more or one fewer shifts all the later
  // threads of the same seed.
  SplitMix64 rng(look.seed);
  const double s = look.size;
  const double spread = look.side < 0 ? 1 : -1;  // a left corner's web spreads right
  for (int k = 0; k < kSpokes; ++k) {
    // Steps of 18 degrees, negative because y points up and the web hangs down.
    const double a = -(k / 5.0) * std::numbers::pi / 2;
    L.direction[k] = {spread * std::cos(a), std::sin(a)};
    L.length[k] = (k == 0 || k == kSpokes - 1) ? s : (0.86 + 0.12 * rng.next()) * s;
    L.spokeBreak[k] = 0.55 + 0.45 * rng.next();
  }
  constexpr double kFractions[kRings] = {0.24, 0.44, 0.64, 0.84};
  for (int j = 0; j < kRings; ++j) {
    // A joint never lies beyond its spoke's end: the outermost ring can ask for 1.05 x 0.84 =
    // 0.882 of the size, while a spoke may be only 0.86 long.
    for (int k = 0; k < kSpokes; ++k)
      L.ring[j][k] = L.direction[k] * std::min(L.length[k], (0.95 + 0.1 * rng.next()) * kFractions[j] * s);
    for (int i = 0; i < kSpokes - 1; ++i) L.ringBreak[j][i] = 0.9 * rng.next();
  }
  return L;
}

double CobwebLayout::spiderDrop(const CobwebLook& look) {
  // For size 100 an unworn web's spider bobs between 20 and 44 points; from a decay of 0.4 the
  // drop is 0.
  return look.size * (0.32 + 0.12 * std::sin(1.3 * look.spiderPhase)) * std::max(1 - 2.5 * look.decay, 0.0);
}

Rect CobwebWindow::frameFor(const CobwebLook& look, Point corner) {
  const double s = look.size, m = 0.3 * s;
  return Rect(std::floor(corner.x - m - (look.side < 0 ? 0 : s)), std::floor(corner.y - 1.75 * s), std::ceil(1.6 * s),
              std::ceil(1.75 * s + 8));
}

CobwebView::Drawn CobwebView::drawnOf(const CobwebLook& look, Point anchor) {
  // A drop of 33.3 becomes 33.25.
  const double drop = CobwebLayout::spiderShown(look) ? std::round(4 * CobwebLayout::spiderDrop(look)) / 4 : -1;
  return {look.size, look.side < 0, look.grow, look.decay, look.alpha, look.seed, look.spider, look.scale, drop, anchor};
}

void CobwebWindow::show(const CobwebLook& look, std::span<const Rect> holes, const Panel& creature, Point corner) {
  Point origin;
  if (!(look.size > 0) || !place(frameFor(look, corner), origin)) {
    hide();
    return;
  }
  CobwebView& v = view();
  v.web = look;
  // The corner relative to the panel: the same whole-point offset after a
  // move, so a web that travels with its window is not drawn again.
  v.anchor = corner - origin;
  present(CobwebView::drawnOf(look, v.anchor), holes, panel().frame(), creature, PropOrder::below);
}

}  // namespace mossbit
