#pragma once
// Opening an address (a web page, a new mail) with the desktop's handler,
// and learning whether anything opened it. The desktop's opener, xdg-open,
// starts at once and reports only when done: with no mail program or no
// browser it ends with a failure status after its complaint, so it is
// watched to its end rather than taken as done when it starts.

#include <QString>
#include <QUrl>

#include <functional>

class QMessageBox;
class QObject;

namespace mossbit {

class Log;

// Opens `url` and calls `done` (while `context` lives) with whether the
// handler opened it. Without xdg-open, the toolkit's own opener, which
// answers at once. The opener is never ended by us: a mail program it
// waits for lives on after we quit.
void openWithDesktop(const QUrl& url, Log* log, QObject* context, std::function<void(bool opened)> done);

// A message box, shown without waiting, telling that an address could not
// be opened: `text` as plain text (it carries outside text such as the
// address), selectable so that the address can be copied.
QMessageBox* showUnopened(const QString& text);

}  // namespace mossbit
