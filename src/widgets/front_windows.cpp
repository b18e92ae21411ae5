/*
 * Passes an open window to the platform's installed hook, if there is one, and flags messages to
 * stay on top.
 */
#include "widgets/front_windows.h"

#include <QWidget>
#include <QWindow>

namespace mossbit {

namespace {
OwnWindowSystem& ownWindowSystem() {
  static OwnWindowSystem system;
  return system;
}
}  // namespace

void installOwnWindowSystem(OwnWindowSystem system) { ownWindowSystem() = std::move(system); }

bool openHere(QWidget* window) {
  if (!window->isVisible()) return false;
  if (ownWindowSystem().bringHere && window->windowHandle()) ownWindowSystem().bringHere(window->windowHandle());
  return true;
}

void keepMessageInFront(QWidget* message) {
  if (message == nullptr) return;
  // Changing the flag hides a widget already shown, so this belongs before the show.
  message->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace mossbit
