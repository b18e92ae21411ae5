#pragma once
// The status menu as his context menu: a right press on him opens the same
// menu the tray icon shows, where he was pressed.

#include <functional>

#include "platform/menu.h"

class QMenu;
class QPoint;

namespace mossbit {

// The desktop's conversion of screen points (the program's coordinates) to
// the toolkit's logical ones (origin top left, y down). The composition root
// hands in the real desktop's; none takes the points as they are.
using ToolkitMapping = std::function<Point(Point)>;

// A screen point as the toolkit's global position: whole, and finite
// whatever the point.
QPoint toolkitPosition(const ToolkitMapping& toToolkit, Point screen);

class StatusMenuPopper : public ContextMenu {
 public:
  StatusMenuPopper(QMenu& menu, ToolkitMapping toToolkit) : menu_(menu), toToolkit_(std::move(toToolkit)) {}
  void popUp(Point screen) override;

 private:
  QMenu& menu_;
  ToolkitMapping toToolkit_;
};

}  // namespace mossbit
