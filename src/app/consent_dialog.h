#pragma once
// The user's consent to let Mossbit move other applications' windows (to
// shake the one he rattles when a timer rings, and for a few of his gags).
// The desktop has no permission of its own for this, so this dialog is
// where it is given; the answer is kept in the settings
// (kAllowMovingWindowsKey). Every "Allow…" of the program opens it.
//
//   if (ConsentDialog::ask(defaults, log, parentWindow, name)) ...

#include <QMessageBox>

class QAbstractButton;

namespace mossbit {

class Defaults;
class Log;

class ConsentDialog : public QMessageBox {
  Q_OBJECT
 public:
  // `name`: his name for the texts ("he" when he has none).
  ConsentDialog(const QString& name, QWidget* parent = nullptr);
  QAbstractButton* allowButton() const { return allow_; }
  QAbstractButton* refuseButton() const { return refuse_; }
  // Stores the consent when "Allow" was chosen; true then.
  bool apply(Defaults& defaults, Log& log) const;

  // Shows the dialog modally over `parent` and keeps the answer.
  static bool ask(Defaults& defaults, Log& log, QWidget* parent, const QString& name);

 private:
  QAbstractButton* allow_;
  QAbstractButton* refuse_;
};

}  // namespace mossbit
