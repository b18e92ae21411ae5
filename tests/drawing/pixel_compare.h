#pragma once
// Painting him into an image and telling how far two drawings lie apart, for
// the tests of what his panel may leave unpainted.

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "drawing/creature_painter.h"
#include "drawing/look/pet_view.h"

namespace mossbit::testing {

// His medium size in the panel's own 240 x 142.2 points.
inline PetView mediumView() {
  PetView v;
  v.bodyWidth = 39.6;
  v.bodyHeight = 44;
  v.pad = 23.8;
  return v;
}

// `shift` moves the whole drawing right and down, in pixels.
inline QImage paintView(const PetView& v, double shiftX = 0, double shiftY = 0) {
  QImage img(240, 143, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(shiftX, shiftY);
  paintPetView(p, v, QSizeF(240, 142.2));
  return img;
}

// The sum of the channel differences of two drawings, and the largest one.
struct Difference {
  long sum = 0;
  int most = 0;
};
inline Difference difference(const QImage& a, const QImage& b) {
  Difference d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      for (const int c : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))}) {
        d.sum += c;
        d.most = std::max(d.most, c);
      }
    }
  return d;
}

// Whether `shown` could be `truth` with its edges moved by no more than
// about PetView::visibleStep pixels: no pixel changes by more than one and
// a half times what an edge moving that far changes (a pixel may hold two
// edges, a thin line's two sides or a foot's edge over a leg's), and all of
// them together by less than moving the whole drawing that far down and
// right does (`truthMoved`).
inline ::testing::AssertionResult withinAStep(const QImage& truth, const QImage& shown, const QImage& truthMoved) {
  const Difference d = difference(truth, shown);
  const int mostAllowed = static_cast<int>(1.5 * PetView::visibleStep * 255);
  const long sumAllowed = difference(truth, truthMoved).sum;
  if (d.most <= mostAllowed && d.sum <= sumAllowed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "a pixel differs by " << d.most << " (at most " << mostAllowed
                                       << "), all by " << d.sum << " (at most " << sumAllowed << ")";
}
inline ::testing::AssertionResult withinAStep(const QImage& truth, const QImage& shown, const PetView& v) {
  return withinAStep(truth, shown, paintView(v, PetView::visibleStep, PetView::visibleStep));
}

}  // namespace mossbit::testing
