#pragma once
// Rectangles of pixels that decide what a panel sends to the X server: where
// two drawings differ, where a drawing has anything at all, and where the
// panel's window should stand to show it.

#include <QRect>

class QImage;

namespace mossbit::native {

// The smallest rectangle holding every pixel that is not the same in both.
// Both images must have the same size and a 32-bit format; anything else
// answers the whole of `now`. Empty when every pixel is the same. Only the
// pixels `within` are looked at (clipped to the images): the caller knows
// the others are the same.
QRect changedPixels(const QImage& before, const QImage& now, const QRect& within);
QRect changedPixels(const QImage& before, const QImage& now);

// The smallest rectangle holding every pixel that is not fully transparent
// (not 0) in a 32-bit image; empty when there is none.
QRect drawnPixels(const QImage& image);

// Makes the pixels of `area` (clipped to the image) fully transparent (0) in
// a 32-bit image; fills the whole of any other image.
void clearPixels(QImage& image, const QRect& area);

// Where a panel's window stands (root pixels): it covers `need` (what is
// drawn and where the panel takes the mouse, within `panel`), with room
// around it so that a creature who moves a little moves his drawing inside
// the window instead of the window. `current` is kept while it covers that
// and is not far larger than it needs to be.
QRect windowFor(const QRect& need, const QRect& panel, const QRect& current);

}  // namespace mossbit::native
