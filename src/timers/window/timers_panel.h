#pragma once
// The Timers window: a small titled window that stays above ordinary
// windows while it is open. One per process, made on first use and kept:
// closing it only hides it, and the next show() brings back the same window
// with the same choices where it was left.
//
//   TimersPanel panel(store, notifier, sys, [&] { askForConsent(); });
//   panel.show();   // to the front, keyboard in the time field
//
// While it is open a one-second timer redraws the running timers' time
// left; while it is closed there is no timer at all.

#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "platform/run_loop.h"
#include "timers/timers_model.h"

namespace mossbit {

class TimersView;

class TimersPanel : public QWidget {
 public:
  // `requestConsent` asks the user to allow moving other applications'
  // windows (the same question wherever it is asked).
  TimersPanel(TimerStore& store, Notifier& notifier, Facilities& sys, std::function<void()> requestConsent);
  ~TimersPanel() override;

  // Brings the window to the front on the current desktop with the keyboard
  // in the time field, and (re)starts the one-second refresh.
  void show();
  // The window was closed: the refresh stops.
  void closed();

  TimersModel model;
  TimersView* view = nullptr;
  // The one-second refresh; 0 while the window is closed.
  TimerId refresh = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Sees the window's key releases before any control does.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // A press on the window's background (its margins, its texts: anywhere
  // no control takes the press) and a drag move the window, as dragging its
  // title bar does.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Facilities& sys_;
  // The X server's time of the last release of Return (or Enter); 0 for none.
  unsigned long long returnReleasedAt_ = 0;
  // A press on the background, until it is let go or the window manager
  // takes the drag over.
  struct BackgroundDrag {
    QPoint pressedAt;  // on the screen
    QPoint offset;     // of the pointer from the window's corner
    bool ourselves;    // moving the window by ourselves (no window manager's move)
  };
  std::optional<BackgroundDrag> drag_;
};

}  // namespace mossbit
