#include "app/url_opener.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

#include "platform/log.h"
#include "widgets/front_windows.h"

namespace mossbit {

void openWithDesktop(const QUrl& url, Log* log, QObject* context, std::function<void(bool opened)> done) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) {
    done(QDesktopServices::openUrl(url));
    return;
  }
  // No parent: a process object that is destroyed ends its process.
  auto* process = new QProcess();
  process->setProgram(opener);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  // Its complaint goes where it always went, our standard error; not read
  // into a pipe of ours, which a mail program started by it would inherit
  // and find closed once we quit.
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const std::string shown = url.toDisplayString(QUrl::RemoveQuery).toStdString();
  auto answered = std::make_shared<bool>(false);
  auto answer = [log, shown, done, answered](bool ok, const std::string& why) {
    if (*answered) return;
    *answered = true;
    if (!ok && log) log->write("open: xdg-open did not open " + shown + " (" + why + ")");
    done(ok);
  };
  QObject::connect(process, &QProcess::finished, context, [answer](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit) return answer(false, "it crashed");
    answer(code == 0, "status " + std::to_string(code));
  });
  QObject::connect(process, &QProcess::errorOccurred, context, [answer](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) answer(false, "it could not start");
  });
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) process->deleteLater();
  });
  process->start();
}

QMessageBox* showUnopened(const QString& text) {
  auto* box = new QMessageBox();
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setIcon(QMessageBox::Warning);
  box->setWindowTitle(QStringLiteral("Mossbit"));
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box->setStandardButtons(QMessageBox::Ok);
  keepMessageInFront(box);
  // Not waited for: he keeps living while it is up.
  box->open();
  return box;
}

}  // namespace mossbit
