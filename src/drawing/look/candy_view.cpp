/*
 * Supplies the five colour pairs and shows a candy's panel: the look and foot point give the
 * frame, and the look reaches the view only once that frame has been placed, else the panel is
 * hidden.
 */
#include "drawing/look/candy_view.h"

#include <cmath>

namespace mossbit {

const std::array<CandyColour, kCandyColourCount>& candyColors() {
  static const std::array<CandyColour, kCandyColourCount> colours = {{
      {{0.92, 0.2, 0.3, 1}, {1, 1, 1, 0.9}},
      {{0.55, 0.32, 0.85, 1}, {0.85, 0.75, 1, 0.9}},
      {{0.3, 0.75, 0.4, 1}, {0.85, 1, 0.85, 0.9}},
      {{1, 0.62, 0.15, 1}, {1, 0.95, 0.7, 0.9}},
      {{0.98, 0.85, 0.2, 1}, {1, 1, 0.85, 0.9}},
  }};
  return colours;
}

const CandyColour& candyColour(int colour) { return wrappedEntry(candyColors(), colour); }

Rect CandyWindow::frameFor(const CandyLook& look, Point foot) {
  // At scale 1 the side is 26, so a foot at (100, 50) puts the square's origin at (87, 43).
  const double side = std::ceil(26 * look.scale);
  return Rect(std::floor(foot.x - side / 2), std::floor(foot.y - side / 4), side, side);
}

void CandyWindow::show(const CandyLook& look, Point foot, std::span<const Rect> windows, const Panel& creature,
                       PropOrder order) {
  const Rect frame = frameFor(look, foot);
  Point origin;
  if (!place(frame, origin)) {
    hide();
    return;
  }
  view().candy = look;
  present(look, windows, frame, creature, order);
}

}  // namespace mossbit
