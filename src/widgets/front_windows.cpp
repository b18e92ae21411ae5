#include "widgets/front_windows.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace mossbit {

namespace {
constexpr const char* kMessageProperty = "mossbitMessage";
}  // namespace

void keepMessageInFront(QWidget* message) {
  if (message == nullptr) return;
  message->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  message->setProperty(kMessageProperty, true);
}

void raiseMessages() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->property(kMessageProperty).toBool()) w->raise();
  }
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
