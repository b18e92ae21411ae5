/*
 * Turns a pressed screen point into whole toolkit coordinates and opens the menu there.
 */
#include "app/status_menu_popper.h"

#include <QMenu>
#include <QPoint>

#include <cmath>

namespace mossbit {

QPoint toolkitPosition(const ToolkitMapping& toToolkit, Point screen) {
  const Point logical = toToolkit ? toToolkit(screen) : screen;
  const auto toInt = [](double v) {
    // NaN and infinities become 0; 2e9 is clamped to 1000000, so the cast cannot overflow.
    return std::isfinite(v) ? static_cast<int>(std::lround(std::fmax(-1e6, std::fmin(1e6, v)))) : 0;
  };
  return QPoint(toInt(logical.x), toInt(logical.y));
}

void StatusMenuPopper::popUp(Point screen) { menu_.popup(toolkitPosition(toToolkit_, screen)); }

}  // namespace mossbit
