#pragma once
// His name in lights: a small theatre sign with a ring of chasing bulbs, the
// name in glowing letters that flicker on like neon, and twinkling stars
// around it, in a panel of its own above him while the name fanfare runs.
// The view holds what to draw; the painter (drawing/marquee_painter.h)
// draws it. The panel never takes a click.
//
// Every measure of the sign is a multiple of the font size f. The panel
// leaves room around the sign for the bulbs' glow and for the stars, which
// reach 0.66 (w + 1.2 f) + 0.32 f from the middle and 0.15 h + 0.32 f below
// the sign.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/panels.h"

namespace mossbit {

class MarqueeView : public PanelContent {
 public:
  PanelKind kind() const override { return PanelKind::marquee; }

  std::string name;      // the text on the sign; empty: nothing is drawn
  double fontSize = 24;  // size of the lettering, points
  double time = 10;      // seconds since the sign appeared: pop-in, chase, flicker, twinkles
  double opacity = 1;    // of the whole drawing; at or below 0.01 nothing is drawn
  bool sparkles = true;  // whether the stars twinkle

  // The width of `name` set in the sign's font of size `fontSize`, points.
  // The drawing layer installs the real measure (setNameMeasure); until then
  // an estimate of 0.6 f per character stands in.
  using NameMeasure = double (*)(std::string_view name, double fontSize);
  static void setNameMeasure(NameMeasure measure);
  static double nameWidth(std::string_view name, double fontSize);

  // The sign's size for a name: (ceil(1.8 f + name width), ceil(2.1 f)).
  static Size size(std::string_view name, double fontSize);
  // Bulb centres around `rect`, clockwise on screen from its top-left
  // corner, each corner once: about one per `spacing` along each edge, at
  // least two along the top and bottom and one along each side.
  static std::vector<Point> bulbPositions(const Rect& rect, double spacing);

  // The panel around a sign of size `sign`, whole points.
  static Size panelSize(Size sign, double fontSize);
  // How far above the panel's bottom edge the sign's bottom edge stands.
  static double signBase(Size sign, double fontSize);

  // The text the sign shows for a stored name: control characters become
  // spaces, and a name too long for a panel of `maxPanelWidth` points (or
  // longer than a sign ever shows) is cut short with an ellipsis.
  static std::string fitName(std::string_view name, double fontSize, double maxPanelWidth);
  // No sign shows more characters than this, however wide the screen.
  static constexpr std::size_t kMaxCharacters = 120;
};

// The marquee's panel: created hidden, kept for the life of the program and
// ordered out between fanfares.
class MarqueeWindow {
 public:
  explicit MarqueeWindow(Panels& panels);
  MarqueeView& marquee() { return *marquee_; }
  const MarqueeView& marquee() const { return *marquee_; }
  Panel& panel() { return *panel_; }

 private:
  std::shared_ptr<MarqueeView> marquee_;
  std::unique_ptr<Panel> panel_;
};

}  // namespace mossbit
