#pragma once
// A Halloween candy, or the empty wrapper he tosses after eating one, in a
// prop panel of its own. The view holds what to draw; the painter
// (drawing/candy_painter.h) draws it.

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "drawing/look/pet_view.h"
#include "drawing/look/prop_window.h"

namespace mossbit {

struct CandyLook {
  int colour = 0;        // entry of the candy colours, taken modulo 5
  double spin = 0;       // radians about the candy's centre
  double alpha = 1;      // 0...1
  bool wrapper = false;  // the empty, crumpled wrapper instead of a candy
  double scale = 1;      // his size unit / 44; every length is multiplied by it
  friend bool operator==(const CandyLook&, const CandyLook&) = default;
};

// The five candy colours: a main colour and a light, translucent one (the
// stripe, an empty wrapper's twists). The snack he eats takes a main colour.
struct CandyColour {
  LookColor main;
  LookColor light;
};
inline constexpr int kCandyColourCount = 5;
const std::array<CandyColour, kCandyColourCount>& candyColors();
// The pair of `colour`, taken modulo 5 (negative numbers too).
const CandyColour& candyColour(int colour);

class CandyView : public PanelContent {
 public:
  using Drawn = CandyLook;
  PanelKind kind() const override { return PanelKind::candy; }
  std::optional<CandyLook> candy;  // none draws nothing
  std::vector<Rect> holes;         // covering windows, in view coordinates
};

// The panel: square, ceil(26 x scale) points a side, with the candy's
// resting point in the middle of its width a quarter up its height.
class CandyWindow : public PropWindow<CandyView> {
 public:
  using PropWindow::PropWindow;
  static Rect frameFor(const CandyLook& look, Point foot);
  // The show step at the piece's foot point, with the screen rectangles of
  // the windows in front of it.
  void show(const CandyLook& look, Point foot, std::span<const Rect> windows, const Panel& creature, PropOrder order);
};

}  // namespace mossbit
