#pragma once
// The window's symbols as pictures in one colour: the icon theme's
// (symbolic) icon of the same meaning where the theme has one, else a
// drawing of our own.

#include <QColor>
#include <QPixmap>
#include <QRectF>

#include <vector>

#include "settings_window/settings_pane.h"

class QPainter;

namespace mossbit {

// Draws `symbol` into `rect` in `color`: the theme's icon as a silhouette
// when the theme has one (and `themed`), otherwise our own drawing.
void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color, bool themed = true);

// Our own drawing of `symbol`, filling `rect`.
void drawSymbol(QPainter& painter, Symbol symbol, const QRectF& rect, const QColor& color);

// The theme icon names that mean `symbol`, best first; empty when no
// standard icon means it.
const std::vector<const char*>& themeNames(Symbol symbol);

// A square picture of `symbol`, `size` points, for buttons and menus.
QPixmap symbolPixmap(Symbol symbol, const QColor& color, int size, qreal pixelRatio = 2);

}  // namespace mossbit
