#pragma once
// One QApplication for the tests of this folder that need Qt's event loop or widgets.

#include <QApplication>
#include <QElapsedTimer>

namespace mossbit::native {

inline void ensureQtApp() {
  static int argc = 1;
  static char name[] = "test_platform_linux";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Processes events until `done` or 5 s have passed; whether it is done.
template <typename F>
bool runUntil(F done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Processes events for `ms` milliseconds.
inline void runFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace mossbit::native
