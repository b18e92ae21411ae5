#include "widgets/front_windows.h"

#include <QWidget>
#include <QWindow>

namespace mossbit {

void keepMessageInFront(QWidget* message) {
  if (message == nullptr) return;
  message->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

bool openHere(QWidget* window) {
  if (!window->isVisible()) return false;
  if (window->windowHandle() && !window->windowHandle()->isExposed()) {
    window->hide();
    return false;
  }
  return true;
}

}  // namespace mossbit
