/*
 * Frames the folding screen's panel and shows it, handing the view the screen's foot relative to
 * the placed panel.
 */
#include "drawing/look/changing_screen_view.h"

namespace mossbit {

Rect ChangingScreenWindow::frameFor(const ChangingScreenLook& look, Point base) {
  const double w = look.width, h = look.height;
  // For a width of 100 and a foot at x 500, the panel runs from 310 to 690 before rounding.
  return wholePointFrame(base.x - 1.9 * w, base.y - 6, 3.8 * w, 2.6 * h + 6);
}

void ChangingScreenWindow::show(const ChangingScreenLook& look, std::span<const Rect> windows, const Panel& creature,
                                Point base) {
  const Rect frame = frameFor(look, base);
  Point origin;
  if (!place(frame, origin)) {
    hide();
    return;
  }
  ChangingScreenView& v = view();
  v.look = look;
  v.base = base - origin;
  present({look, v.base}, windows, frame, creature, PropOrder::above);
}

}  // namespace mossbit
