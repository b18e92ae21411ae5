#pragma once
// The creature's context menu (the same menu as the tray icon's). The shell
// owns the real menu; the creature only asks it to open.

#include "platform/geometry.h"

namespace mossbit {

class ContextMenu {
 public:
  virtual ~ContextMenu() = default;
  // Opens the menu at a screen point. Its opening and closing reach the
  // controller through menuOpened() and menuClosed().
  virtual void popUp(Point screen) = 0;
};

}  // namespace mossbit
