/*
 * Asks once for leave to move other programs' windows and stores a yes in the defaults. A request
 * ends early when the consent is stored, or raises the question already open; otherwise it opens a
 * new box and returns without waiting, and the button handler writes the answer later.
 */
#include "app/consent_dialog.h"

#include <QMessageBox>
#include <QPushButton>

#include "platform/accessibility.h"
#include "platform/defaults.h"
#include "widgets/front_windows.h"

namespace mossbit {

ConsentDialog::ConsentDialog(Defaults& defaults) : defaults_(defaults) {}

// The button handler holds `this`, so an open question must not outlive this object. After a close
// the pointer is null and the delete does nothing.
ConsentDialog::~ConsentDialog() { delete box_.data(); }

void ConsentDialog::request(QWidget* over) {
  if (defaults_.boolValue(kAllowMovingWindowsKey)) return;
  if (box_) {
    box_->raise();
    box_->activateWindow();
    return;
  }
  auto* box = new QMessageBox(over);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(QMessageBox::Question);
  box->setWindowTitle(QStringLiteral("Mossbit"));
  box->setTextFormat(Qt::PlainText);
  box->setText(QStringLiteral("Allow Mossbit to move other apps' windows?"));
  box->setInformativeText(
      QStringLiteral("When a timer goes off, he can shake the window he's on, or head-butt the one above, "
                     "until you click him. He moves only ordinary windows, only to shake them, and puts each "
                     "one back where it was when the alarm stops."));
  QPushButton* allow = box->addButton(QStringLiteral("Allow"), QMessageBox::AcceptRole);
  box->addButton(QStringLiteral("Don't Allow"), QMessageBox::RejectRole);
  box->setDefaultButton(allow);
  QObject::connect(box, &QMessageBox::buttonClicked, box, [this, allow](QAbstractButton* b) {
    // Only Allow writes anything; after any other ending the next request asks again.
    if (b == allow) defaults_.set(kAllowMovingWindowsKey, true);
  });
  keepMessageInFront(box);
  box_ = box;
  // Not waited for: he keeps living while the question is up.
  box->open();
}

}  // namespace mossbit
