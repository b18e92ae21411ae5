#pragma once
// Draws a cobweb from its CobwebView: spokes and sagging rings that grow in
// thread by thread, a spider bobbing on its thread, broken threads dangling
// as it wears out; clipped behind the windows in front of its window.

#include <QSizeF>

class QPainter;

namespace mossbit {

class CobwebView;

// Paints `view` into `painter`, whose coordinates are the widget's (origin top
// left, y down, one unit per point); `viewSize` is the panel's size in points.
void paintCobweb(QPainter& painter, const CobwebView& view, QSizeF viewSize);

}  // namespace mossbit
