#pragma once
// The live picture of him in the Appearance pane: standing on a faint floor
// line with a soft shadow, blinking and letting his eyes drift, with his
// name in lights above him once he has one. He is drawn by the same painter
// as on the desktop, from a look rebuilt from the clock on every tick (at
// most 30 a second, and only while the picture is on screen).

#include <QImage>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

#include "drawing/look/marquee_view.h"
#include "drawing/look/pet_view.h"
#include "settings/pet_values.h"

class QPainter;

namespace mossbit {

// Seconds since 1 January 2001 (UTC) of a wall-clock time in Unix seconds:
// the clock the previews' animations run on.
double referenceSeconds(double unixSeconds);

// The preview's look at clock time `t`: standing still, happy, facing
// right, blinking for 0.12 s every 3.7 s, his eyes drifting slowly.
PetView::Look previewLook(double t, PetColor color);

// The body height of a size: 32, 44 or 64 points.
double previewBodyHeight(PetSize size);

// The name sign's clock at clock time `t`: from 10 to just under 1010
// seconds, starting again every 1000 seconds, so the sign is always past its
// pop-in and flicker and only its bulbs chase.
double nameSignTime(double t);
// The frame of the name sign showing `shown` (a fitted name): the sign at
// font size 15 with 18 points on either side and 15 above and below, in
// whole points.
QSizeF nameSignFrame(std::string_view shown);

// Draws him with `look` into `rect`: a body `height` points high and 0.9 of
// that wide, his feet `floor` points above the rect's bottom, centred.
void paintPetDrawing(QPainter& painter, const QRectF& rect, const PetView::Look& look, double height,
                     double floor);

// A picture that follows the clock: repainted at most 30 times a second
// while it is on screen, and not at all while it is hidden.
class ClockedPicture : public QWidget {
  Q_OBJECT
 public:
  // `now` gives wall-clock Unix seconds.
  explicit ClockedPicture(std::function<double()> now, QWidget* parent = nullptr);
  bool animating() const { return timer_.isActive(); }

 protected:
  // The clock the picture is drawn at: seconds since 1 January 2001.
  double clockTime() const { return referenceSeconds(now_ ? now_() : 0); }
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  std::function<double()> now_;
  QTimer timer_;
};

class PetPreview : public ClockedPicture {
  Q_OBJECT
 public:
  explicit PetPreview(std::function<double()> now, QWidget* parent = nullptr);

  // What he looks like; each call repaints.
  void set(PetColor color, PetSize size, const std::string& name);
  PetColor color() const { return color_; }
  PetSize size() const { return size_; }
  const std::string& name() const { return name_; }

  // 140 points with a name sign, 104 without.
  int previewHeight() const;
  // The sign's frame above him, centred at the top; empty without a name.
  QRectF signRect() const;
  // The name as the sign shows it: fit to the preview's width.
  const std::string& signText() const;
  // The shadow under him.
  QRectF shadowRect() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  PetColor color_;
  PetSize size_ = PetSize::medium;
  std::string name_;
  // Draws the sign into `signImage_` when what it shows may have changed.
  void renderSign(const QSize& frame, double t);

  // The sign: his name in lights, without the stars, in a small font. Its
  // text is the name fitted to the width, fitted again when either changes.
  mutable MarqueeView sign_;
  mutable std::string fittedFor_;
  mutable int fittedWidth_ = -1;
  mutable QSizeF signFrame_;  // the sign's frame for the fitted name
  // The sign as last drawn, and the step of its bulbs' chase it shows: the
  // lettering's glow is costly to draw, and between two steps of the chase
  // the sign does not change.
  QImage signImage_;
  double signStep_ = -1;
  std::string signDrawnFor_;
};

}  // namespace mossbit
