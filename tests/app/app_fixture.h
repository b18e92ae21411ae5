#pragma once
// A QApplication for the shell's tests (offscreen), made once per program.

#include <QApplication>

namespace mossbit::testing {

inline void ensureApplication() {
  static int argc = 1;
  static char arg0[] = "test_app";
  static char* argv[] = {arg0, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

}  // namespace mossbit::testing
