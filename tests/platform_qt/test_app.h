#pragma once
// One offscreen QApplication for every test of the binary, made on first use.
#include <QApplication>

#include <cstdlib>

namespace vardex::testing {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "platform_qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *instance;
}

}  // namespace vardex::testing
