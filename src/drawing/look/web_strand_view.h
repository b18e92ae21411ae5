#pragma once
// The web line he slings, in a small panel of its own: the strand he swings
// on or lets himself down by, the wad of a cobweb throw in flight, and the
// burst where it lands. The view holds what to draw; the painter
// (drawing/web_strand_painter.h) draws it. The panel never takes a click.

#include <memory>
#include <optional>

#include "platform/geometry.h"
#include "drawing/look/prop_window.h"
#include "platform/panels.h"
#include "settings/pet_values.h"

namespace mossbit {

class WebStrandView : public PanelContent {
 public:
  enum class Kind { strand, wad, burst };

  PanelKind kind() const override { return PanelKind::webStrand; }

  // Both ends in the view's coordinates (origin bottom left, y up).
  Point anchor;      // the strand's anchor; the wad itself; the landing point of a burst
  Point end;         // his end of the strand; the point a wad trails back to
  double droop = 0;  // how far the strand's middle sags below the straight line
  double alpha = 1;
  double splat = 1;  // size of the star at the anchor; none at or below 0.01
  PetColor color;    // his colour
  Kind lineKind = Kind::strand;

  // What the painter draws: the values above, as one value.
  struct Drawn {
    Point anchor, end;
    double droop = 0, alpha = 0, splat = 0;
    PetColor color;
    Kind lineKind = Kind::strand;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  Drawn drawn() const { return {anchor, end, droop, alpha, splat, color, lineKind}; }
  // Compares them with those of the last drawing a panel painted (see PanelContent).
  bool drawingChanged() override;

 private:
  std::optional<Drawn> painted_;
};

// The strand's panel: created hidden, kept for the life of the program, and
// ordered out while there is nothing to show.
class WebStrandWindow : public PropWindow<WebStrandView> {
 public:
  // Room around the line's ends, in points, so that the star and the edge
  // stroke are never cut by the panel's edge.
  static constexpr double margin = 28;

  using PropWindow::PropWindow;

  // The frame for a line between two screen points: their box grown by the
  // margin on each side and, below, by the droop.
  static Rect frameFor(Point a, Point b, double droop);

  // Shows the line between two screen points: moves the panel when its frame
  // changed, hands the view its values (ends relative to the frame), draws at
  // once when they changed and, when the panel was hidden, orders it just
  // below `creature`.
  // A line with a coordinate that is not a number is not shown.
  void show(Point anchor, Point end, double droop, double alpha, double splat, const PetColor& color,
            WebStrandView::Kind kind, const Panel& creature);
};

}  // namespace mossbit
