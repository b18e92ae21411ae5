#pragma once
// One QApplication for the tests of this folder that need Qt's event loop or widgets.

#include <QApplication>

namespace mossbit::native {

inline void ensureQtApp() {
  static int argc = 1;
  static char name[] = "test_platform_linux";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

}  // namespace mossbit::native
