#pragma once
// The status menu as his context menu: a right press on him opens the same
// menu the tray icon shows, where he was pressed.

#include "platform/menu.h"

class QMenu;
class QPoint;

namespace mossbit {

// A screen point (the program's coordinates) as the toolkit's global position.
QPoint toolkitPosition(Point screen);

class StatusMenuPopper : public ContextMenu {
 public:
  explicit StatusMenuPopper(QMenu& menu) : menu_(menu) {}
  void popUp(Point screen) override;

 private:
  QMenu& menu_;
};

}  // namespace mossbit
