#pragma once
// Draws a CandyView: a wrapped candy in one of five colours with its stripe
// and shine, or an empty, crumpled wrapper; clipped behind covering windows.

#include <QSizeF>

class QPainter;

namespace mossbit {

class CandyView;

// Paints `view` into `painter`, whose coordinates are the widget's (origin
// top left, y down, one unit per point), `viewSize` points large.
void paintCandy(QPainter& painter, const CandyView& view, QSizeF viewSize);

}  // namespace mossbit
