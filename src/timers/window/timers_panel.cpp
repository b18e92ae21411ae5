#include "timers/window/timers_panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/facilities.h"
#include "platform/pointer.h"
#include "timers/window/timers_view.h"
#include "widgets/front_windows.h"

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
  // Open on another desktop: shown anew, it comes to the desktop the user is on.
  if (!openHere(this)) view->shown();
  model.refresh();
  model.requestFocus();  // after the text is set: the field takes the keyboard with all of it selected

  QWidget::show();
  raise();
  activateWindow();
  if (QWindow* window = windowHandle()) window->installEventFilter(this);  // once: installing again replaces it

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

void TimersPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Grown with its running list, it stays on its screen: moved up as far as
  // its bottom passed the screen's (the list scrolls, so it always fits).
  if (!isVisible() || event->size().height() <= event->oldSize().height()) return;
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const int over = frameGeometry().bottom() - area.bottom();
  if (over > 0) move(x(), std::max(area.top(), y() - over));
}

namespace {

// Return, or Enter on the keypad, with no other modifier.
bool isReturn(const QKeyEvent* event) {
  const bool keypadEnter = event->key() == Qt::Key_Enter && event->modifiers() == Qt::KeypadModifier;
  return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
         (event->modifiers() == Qt::NoModifier || keypadEnter);
}

}  // namespace

void TimersPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // Start Timer is the window's default button: Return that no control took
  // for itself (the text fields commit and pass it on) starts the timer,
  // once, wherever the keyboard is; held down, once for the press. The X
  // server repeats a held key as a release and a press at the same moment,
  // and the toolkit marks them as repeats only when it finds the press
  // already waiting behind the release, which on a busy machine it often
  // does not: a press stamped with the time of the release before it is a
  // repeat all the same. (A time of 0 is no time: events made up in-process.)
  if (isReturn(event)) {
    const bool repeat = event->isAutoRepeat() || (event->timestamp() != 0 && event->timestamp() == returnReleasedAt_);
    if (!repeat && view->startButton->isEnabled()) view->startButton->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TimersPanel::eventFilter(QObject* watched, QEvent* event) {
  // Every release of the window's keys passes here, also those a control
  // takes for itself (a text field keeps them).
  if (watched == windowHandle() && event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (isReturn(key)) returnReleasedAt_ = key->timestamp();
  }
  return QWidget::eventFilter(watched, event);
}

void TimersPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  drag_ = BackgroundDrag{event->globalPosition().toPoint(), event->globalPosition().toPoint() - pos(), false};
  event->accept();
}

void TimersPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_ || !(event->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  event->accept();
  const QPoint at = event->globalPosition().toPoint();
  if (drag_->ourselves) {
    move(at - drag_->offset);
    return;
  }
  // A drag begins once the pointer has gone the desktop's drag distance
  // with the button down: a click or a tap moves nothing.
  if ((at - drag_->pressedAt).manhattanLength() < QApplication::startDragDistance()) return;
  // The window manager's own move (_NET_WM_MOVERESIZE on X11), as when the
  // title bar is dragged, and only while the button is still down: a move
  // handled late, on a busy machine, may come after the button was let go,
  // and a move the window manager began then would wait for a release that
  // has come and gone. Where it takes no such request, the window follows
  // the pointer by itself.
  if (!(sys_.pointer->buttonsNow() & 1u)) {
    drag_.reset();
    return;
  }
  QWindow* window = windowHandle();
  if (window != nullptr && window->startSystemMove()) {
    drag_.reset();  // the window manager's now, to its release
    return;
  }
  drag_->ourselves = true;
  move(at - drag_->offset);
}

void TimersPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_ && event->button() == Qt::LeftButton) {
    drag_.reset();
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

}  // namespace mossbit
