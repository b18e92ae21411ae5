#pragma once
// The user's consent to let Mossbit move other applications' windows, which
// the alarm needs to shake the window he rattles. Any X11 program may move
// any window, so the program asks first: the answer is stored under
// kAllowMovingWindowsKey and read wherever windows would be moved.
//
// One question for the whole program, asked from wherever the consent is
// missing (the Timers window's "Allow…", the Settings window):
//
//   ConsentDialog consent(defaults);
//   consent.request(timersWindow);   // shown over that window; no answer waited for
//
// Nothing is asked when the consent is already given; a question already on
// screen is brought to the front rather than asked twice.

#include <QMessageBox>
#include <QPointer>

class QWidget;

namespace mossbit {

class Defaults;

class ConsentDialog {
 public:
  explicit ConsentDialog(Defaults& defaults);
  ~ConsentDialog();
  ConsentDialog(const ConsentDialog&) = delete;
  ConsentDialog& operator=(const ConsentDialog&) = delete;

  // Asks, over `over` when given; "Allow" stores the consent, "Don't Allow"
  // leaves it as it was.
  void request(QWidget* over = nullptr);

  // The question while it is on screen, else null.
  QMessageBox* question() const { return box_; }

 private:
  Defaults& defaults_;
  QPointer<QMessageBox> box_;
};

}  // namespace mossbit
