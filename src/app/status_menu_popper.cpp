#include "app/status_menu_popper.h"

#include <QMenu>
#include <QPoint>

#include <cmath>

#include "platform/linux/x11_connection.h"

namespace mossbit {

QPoint toolkitPosition(Point screen) {
  // Without X (offscreen): the same mapping over the toolkit's screens.
  const auto* x = native::X11Connection::instance();
  const Point logical = x ? x->mapping().pointsToLogical(screen) : native::mappingFromQtScreens().pointsToLogical(screen);
  const auto toInt = [](double v) {
    return std::isfinite(v) ? static_cast<int>(std::lround(std::fmax(-1e6, std::fmin(1e6, v)))) : 0;
  };
  return QPoint(toInt(logical.x), toInt(logical.y));
}

void StatusMenuPopper::popUp(Point screen) { menu_.popup(toolkitPosition(screen)); }

}  // namespace mossbit
