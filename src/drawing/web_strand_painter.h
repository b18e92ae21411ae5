#pragma once
// Draws the web line of a WebStrandView: the strand with its star, the wad of
// a cobweb throw, or the burst where it lands. Never clipped by covering
// windows.

class QPainter;

namespace mossbit {

class WebStrandView;

// Paints `view` into `painter`, whose coordinates are the widget's (origin top
// left, y down, one unit per point) and whose height is `viewHeight` points.
void paintWebStrand(QPainter& painter, const WebStrandView& view, double viewHeight);

}  // namespace mossbit
