#include "timers/window/timers_panel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/facilities.h"
#include "timers/window/timers_view.h"

namespace mossbit {

TimersPanel::TimersPanel(TimerStore& store, Notifier& notifier, Facilities& sys, std::function<void()> requestConsent)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      model(store, notifier, sys),
      sys_(sys) {
  setWindowTitle(QStringLiteral("Timers"));
  setAttribute(Qt::WA_QuitOnClose, false);
  view = new TimersView(model, std::move(requestConsent), this);
  model.onChange = [this] { view->render(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The window takes the size its content asks for, growing and shrinking
  // with the running list; the user does not resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(view);

  // Centred once; after that it stays where the user leaves it.
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

TimersPanel::~TimersPanel() {
  if (refresh != 0) sys_.runLoop->cancel(refresh);
  model.onChange = nullptr;
}

void TimersPanel::show() {
  bool wasOpen = isVisible();
  // Open on another desktop (the window manager unmapped it there): shown
  // anew, it comes to the desktop the user is on.
  if (wasOpen && windowHandle() && !windowHandle()->isExposed()) {
    QWidget::hide();
    wasOpen = false;
  }
  if (!wasOpen) view->shown();
  model.refresh();
  model.requestFocus();  // after the text is set: the field takes the keyboard with all of it selected

  QWidget::show();
  raise();
  activateWindow();

  if (refresh != 0) sys_.runLoop->cancel(refresh);
  refresh = sys_.runLoop->scheduleRepeating(1.0, 0, [this] { model.refresh(); });
}

void TimersPanel::closed() {
  view->commit();  // the field loses the keyboard with the window
  if (refresh != 0) sys_.runLoop->cancel(refresh);
  refresh = 0;
}

void TimersPanel::closeEvent(QCloseEvent* event) {
  closed();
  QWidget::closeEvent(event);
}

void TimersPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace mossbit
