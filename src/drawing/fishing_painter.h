#pragma once
// Draws a FishingView: the line with its sag, the rod bowing toward it, his
// hand on the rod, ripples round the bobber, the bobber itself or what hangs
// on the hook, and a catch thrown away. Clipped by the covering windows.

class QPainter;
class QSizeF;

namespace mossbit {

class FishingView;
enum class FishCatch : unsigned char;

// Paints `view` into `painter`, whose coordinates are the widget's (origin top
// left, y down, one unit per point) and whose size is `viewSize` points.
void paintFishingView(QPainter& painter, const FishingView& view, QSizeF viewSize);

}  // namespace mossbit
