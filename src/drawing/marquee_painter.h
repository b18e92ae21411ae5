#pragma once
// Draws a MarqueeView: the sign with its gradient and gold rim, the ring of
// chasing bulbs, the name flickering on like neon, and the twinkling stars,
// popping in at the start and fading as one at the end.

#include <string_view>

class QPainter;

namespace mossbit {

class MarqueeView;

// Paints `view` into `painter`, whose coordinates are the widget's (origin
// top left, y down, one unit per point), `width` by `height` points.
void paintMarquee(QPainter& painter, const MarqueeView& view, double width, double height);

// The width of `name` in the sign's font (heavy, rounded where the desktop
// has a rounded face) of size `fontSize`, points; the measure the view is
// given at start-up.
double marqueeNameWidth(std::string_view name, double fontSize);

}  // namespace mossbit
