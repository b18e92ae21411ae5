#pragma once
// The folding screen he changes costume behind, in a prop panel of its own:
// three panels that unfold one after the other, a piece of the new costume
// popping up over the top while he changes, and the piece he took off flung
// through the air. The view holds what to draw; the painter
// (drawing/changing_screen_painter.h) draws it.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "drawing/look/prop_window.h"

namespace mossbit {

// The pieces of clothing that pop up or fly.
enum class ChangingPop : std::uint8_t { horn, tail, hair, mask, sock, feather, hat };

struct ChangingScreenLook {
  struct Pop {
    ChangingPop what = ChangingPop::horn;
    double rise = 0;   // 0 hidden ... 1 fully risen over the top
    double along = 0;  // 0 the screen's left end ... 1 its right end (the tail: its side)
    friend bool operator==(const Pop&, const Pop&) = default;
  };
  struct Flying {
    ChangingPop what = ChangingPop::horn;
    Point at;         // from the screen's foot, in points
    double spin = 0;  // radians
    double alpha = 1;
    friend bool operator==(const Flying&, const Flying&) = default;
  };
  double height = 61.6;  // points
  double width = 77.22;  // of the three panels together, points
  double open = 0;       // 0 folded ... 1 open; the panels unfold left to right
  double wobble = 0;     // radians about the foot
  std::optional<Pop> pop;
  std::optional<Flying> flying;
  double alpha = 1;
  double scale = 1;  // his size unit / 44
  friend bool operator==(const ChangingScreenLook&, const ChangingScreenLook&) = default;
};

class ChangingScreenView : public PanelContent {
 public:
  PanelKind kind() const override { return PanelKind::changingScreen; }
  std::optional<ChangingScreenLook> look;  // none draws nothing
  Point base;                              // the screen's foot, in view coordinates
  std::vector<Rect> holes;                 // covering windows, in view coordinates

  struct Drawn {
    ChangingScreenLook look;
    Point base;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
};

// The panel reaches 1.4 widths beyond each end of the screen, 6 points below
// its foot and 1.6 heights above its top: room for the popping and flying
// pieces.
class ChangingScreenWindow : public PropWindow<ChangingScreenView> {
 public:
  using PropWindow::PropWindow;
  static Rect frameFor(const ChangingScreenLook& look, Point base);
  // The show step with the screen's foot in screen coordinates; a hidden
  // panel is ordered just above `creature`.
  void show(const ChangingScreenLook& look, std::span<const Rect> windows, const Panel& creature, Point base);
};

}  // namespace mossbit
