#pragma once
// What the creature painter works out once per drawing and hands to the
// face painter (and to the costume painters when they come): the measures
// of his body, the turn of his face and the colours of this frame.

#include <QColor>

#include "drawing/draw_kit.h"
#include "drawing/look/pet_view.h"

namespace mossbit {

struct CreatureFrame {
  const PetView::Look& look;
  const PetView::FaceRow& face;
  double W = 0;  // body width
  double H = 0;  // body height
  double Y = 0;  // yaw clamped to -1...1
  double absY = 0;
  double yawSign = 1;
  double turnSide = 1;
  double w = 0;  // turned body width
  bool walkFlag = false;
  double bob = 0;
  double lean = 0;
  double breathe = 1;
  double sx = 1;
  double sy = 1;
  double bodyRadius = 0;
  double outlineWidth = 1;
  bool dark = false;  // luminance below 0.3

  QColor body, light, outline, ink, feature, white, blush, tongue;

  kit::Path bodyPath;

  CreatureFrame(const PetView::Look& l, double bodyWidth, double bodyHeight);
};

// The face: cheeks, sweat, eyes with lids, rings and brows, and the mouth,
// clipped to the body path. Drawn in the leaned and scaled body frame.
void drawFace(QPainter& p, const CreatureFrame& f);

}  // namespace mossbit
