#include "app/consent_dialog.h"

#include <QAbstractButton>
#include <QPushButton>

#include "platform/accessibility.h"
#include "platform/defaults.h"
#include "platform/log.h"

namespace mossbit {

ConsentDialog::ConsentDialog(const QString& name, QWidget* parent) : QMessageBox(parent) {
  setWindowTitle(QStringLiteral("Mossbit"));
  setIcon(QMessageBox::Question);
  setTextFormat(Qt::PlainText);
  setText(QStringLiteral("Allow Mossbit to move other apps' windows?"));
  setInformativeText(
      QStringLiteral("When a timer goes off, %1 can shake the window he stands on or bump the one above him, and a "
                     "few of his gags nudge a window. Mossbit moves only ordinary windows, puts them back where they "
                     "were, and never looks inside them.")
          .arg(name));
  allow_ = addButton(QStringLiteral("Allow"), QMessageBox::AcceptRole);
  refuse_ = addButton(QStringLiteral("Don't Allow"), QMessageBox::RejectRole);
  setDefaultButton(static_cast<QPushButton*>(allow_));
  setEscapeButton(refuse_);
}

bool ConsentDialog::apply(Defaults& defaults, Log& log) const {
  if (clickedButton() != allow_) return false;
  defaults.set(kAllowMovingWindowsKey, true);
  log.write("consent: he may move other apps' windows");
  return true;
}

bool ConsentDialog::ask(Defaults& defaults, Log& log, QWidget* parent, const QString& name) {
  ConsentDialog dialog(name, parent);
  dialog.exec();
  return dialog.apply(defaults, log);
}

}  // namespace mossbit
