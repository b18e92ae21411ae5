#pragma once
// The fishing scene: his rod held out over the drop off a window's end, the
// line down to a bobber with ripples spreading round it, what hangs on the
// hook when he reels in, and a catch he throws away falling and fading. It
// stands in a small panel of its own just above his (the rod and line are in
// front of him); he himself is drawn in his own panel. The view holds what to
// draw; the painter (drawing/fishing_painter.h) draws it. The panel never
// takes a click.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/look/prop_window.h"
#include "platform/geometry.h"
#include "platform/panels.h"
#include "settings/pet_values.h"

namespace mossbit {

// What hangs on the hook.
enum class FishCatch : unsigned char { fish, boot, nothing };

constexpr const char* fishCatchName(FishCatch c) {
  switch (c) {
    case FishCatch::fish: return "fish";
    case FishCatch::boot: return "boot";
    case FishCatch::nothing: return "nothing";
  }
  return "nothing";
}

// One frame of the scene; every point in screen coordinates.
struct FishingScene {
  struct Dropped {
    Point point;  // its hook point
    FishCatch what = FishCatch::nothing;
    double spin = 0;   // radians
    double alpha = 1;  // 0...1
    bool operator==(const Dropped&) const = default;
  };
  Point rodBase;      // his hand
  Point rodTip;       // the tip of the rod when it is straight
  double bend = 0;    // 0...1: the drawn tip moves 0.15 x bend of the way toward lineEnd
  Point lineEnd;      // the bobber, or the hook
  double slack = 0;   // the line sags 0.25 x slack x its length
  bool floats = false;                // the bobber floats at the line's end (no catch drawn); `float` in C++ is a type
  std::optional<double> ripples;      // a steadily growing phase; none: no ripples
  std::optional<FishCatch> hooked;    // drawn when there is no bobber
  double wiggle = 0;                  // radians the hooked catch swings by
  std::optional<Dropped> dropped;
  PetColor hand;

  bool operator==(const FishingScene&) const = default;
};

class FishingView : public PanelContent {
 public:
  PanelKind kind() const override { return PanelKind::fishing; }

  std::optional<FishingScene> scene;  // none draws nothing
  Point origin;                       // the panel's origin on the screen, taken off every scene point
  std::vector<Rect> holes;            // covering windows, in view coordinates

  struct Drawn {
    FishingScene scene;
    Point origin;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
};

// The scene's panel: created hidden on first need, kept for the life of the
// program and ordered out while he does not fish.
class FishingWindow : public PropWindow<FishingView> {
 public:
  using PropWindow::PropWindow;

  // Room around the scene's points, in points: 34 left, right and above, 54
  // below for a catch hanging under the line's end.
  static constexpr double sideMargin = 34, bottomMargin = 54;

  // The panel's frame for a scene, in whole points: the box of the rod's
  // base and tip, the line's end and a dropped catch, with the margins.
  // A null rectangle when a point is not a number.
  static Rect frameFor(const FishingScene& scene);

  // Places the panel round the scene, keeps the covering windows that meet
  // it as holes, redraws when the drawing changed and, when the panel was
  // hidden, orders it just above `creature`. A scene that cannot be framed
  // hides the panel.
  void show(const FishingScene& scene, const std::vector<Rect>& windows, const Panel& creature);
};

}  // namespace mossbit
