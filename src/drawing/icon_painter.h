#pragma once
// The tray icon and the About icon: small portraits of him drawn by the
// creature painter with a fixed look (facing right, happy, no costume, no
// feet) in his colour, with a thicker outline and a body that fills the image.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include "drawing/look/pet_view.h"
#include "settings/pet_values.h"

class QPainter;
class QPalette;

namespace mossbit {

// The look of the tray icon (`forTray`) or of the About icon drawn `size`
// points square with `inset` points of outline.
PetView::Look iconLook(PetColor color, double inset, double size, bool plain, bool forTray);

// Draws the tray icon into `rect` of `painter`: faded to 40 % as a whole
// when `dimmed`, in one flat colour when `plain`. False, drawing nothing,
// when there is no active painter.
bool drawIcon(QPainter* painter, bool plain, bool dimmed, const QRectF& rect, PetColor color,
              double inset, double size);

// Draws the About icon into `rect` (no fading, no layer). True.
bool drawOffscreen(QPainter& painter, const QRectF& rect, PetColor color, double inset, double size);

// The program's icon, `size` pixels square: his portrait in his first
// colour, as the installed icons and his windows' title bars show it.
QImage programIcon(int size);

// The tray icon's picture: 16 points square when plain (one flat colour, the
// stand-in for a system-tinted template image), else 18 points in his colour.
struct MenuBarImage {
  QImage image;          // size in points = image.deviceIndependentSize()
  bool isTemplate = false;
  QString description;   // "Mossbit"
};
// `pixelRatio` device pixels per point.
MenuBarImage menuBarImage(bool dimmed, bool plain, PetColor color, double pixelRatio = 2);

// A template image as the bar it sits in shows it: every pixel in `color`,
// keeping the image's own opacity (the figure's cut-outs stay clear, a
// faded figure stays faded).
QImage tinted(const QImage& image, const QColor& color);

// The plain icon's colour when the tray names none, by the desktop's theme
// as the application's palette carries it: on a dark theme (a window colour
// darker than mid-grey) a light figure, else a dark one; the theme's own
// window text colour when it is of that kind, else white or black.
QColor themeIconColor(const QPalette& palette);

// The plain icon's colour over `behind`, what the tray shows around the
// icon when it names no colour: as themeIconColor of a theme whose window
// colour is `behind` (light over a dark tray, dark over a light one).
QColor iconColorOver(const QColor& behind, const QPalette& palette);

}  // namespace mossbit
