#pragma once
// The creature painter: one frame of him, drawn from a PetView's look,
// holes and body measures.

#include <QSizeF>

#include "drawing/look/pet_view.h"

class QPainter;

namespace mossbit {

// Paints `view` into `painter`, whose coordinates are the view's in Qt's
// convention (origin top left, y down, `viewSize` points). Clips to the
// view's bounds minus its holes and draws nothing when none of it is left,
// nor for body sizes or a view size that are not positive and finite. The
// painter's state is left as it was found. Draws the part of him the view
// names (PetView::paintedPart), all of him unless a panel asked for less.
void paintPetView(QPainter& painter, const PetView& view, QSizeF viewSize);

}  // namespace mossbit
