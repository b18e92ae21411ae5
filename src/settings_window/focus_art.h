#pragma once
// The Focus pane's picture: he naps under the moon while three letters "z"
// drift up from him, redrawn at most 30 times a second while on screen.

#include <functional>

#include "drawing/look/pet_view.h"
#include "settings/pet_values.h"
#include "settings_window/pet_preview.h"

namespace mossbit {

// His look in the picture at clock time `t`: asleep, facing right.
PetView::Look focusArtLook(double t, PetColor color);

// Where letter `i` (0, 1, 2) is at clock time `t`: its phase 0...1 in its
// 3.2-second climb (a third of a climb apart from the next), its size, its
// opacity and its offset from the picture's bottom centre (right, up).
struct DriftingZ {
  double phase;
  double fontSize;
  double opacity;
  double right;
  double up;
};
DriftingZ driftingZ(double t, int i);

class FocusArt : public ClockedPicture {
  Q_OBJECT
 public:
  explicit FocusArt(std::function<double()> now, QWidget* parent = nullptr);
  void setColor(PetColor color);
  PetColor color() const { return color_; }
  QSize sizeHint() const override { return {300, 120}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PetColor color_;
};

}  // namespace mossbit
