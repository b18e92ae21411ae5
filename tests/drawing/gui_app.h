#pragma once
// Text and fonts need a Gui application; the painting tests make one once.

#include <QGuiApplication>

inline void ensureGuiApp() {
  static int argc = 1;
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}
