#include "app/status_menu_popper.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPoint>
#include <QScreen>

#include <cmath>
#include <vector>

#include "platform/linux/x11_connection.h"

namespace mossbit {

QPoint toolkitPosition(Point screen) {
  Point logical;
  if (auto* x = native::X11Connection::instance()) {
    logical = x->mapping().pointsToLogical(screen);
  } else {
    // Without X (offscreen): the same mapping over the toolkit's screens.
    std::vector<native::MappedScreen> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens()) {
      const QRect g = s->geometry();
      native::MappedScreen m{double(g.x()), double(g.y()), double(g.width()), double(g.height()),
                             s->devicePixelRatio()};
      if (s == primary) screens.insert(screens.begin(), m);
      else screens.push_back(m);
    }
    logical = native::RootMapping(std::move(screens)).pointsToLogical(screen);
  }
  const auto toInt = [](double v) {
    return std::isfinite(v) ? static_cast<int>(std::lround(std::fmax(-1e6, std::fmin(1e6, v)))) : 0;
  };
  return QPoint(toInt(logical.x), toInt(logical.y));
}

void StatusMenuPopper::popUp(Point screen) { menu_.popup(toolkitPosition(screen)); }

}  // namespace mossbit
