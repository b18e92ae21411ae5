#pragma once
// Draws a ChangingScreenView: the three-panel folding screen with its moons
// and bat, the piece popping up over its top and the piece flying away;
// clipped behind covering windows.

#include <QSizeF>

#include "drawing/look/changing_screen_view.h"

class QPainter;

namespace mossbit {

// Paints `view` into `painter`, whose coordinates are the widget's (origin
// top left, y down, one unit per point), `viewSize` points large.
void paintChangingScreen(QPainter& painter, const ChangingScreenView& view, QSizeF viewSize);

// One piece of clothing with its foot at the origin (y up), at scale `s`.
void drawChangingPiece(QPainter& painter, ChangingPop piece, double s);

}  // namespace mossbit
