#pragma once
// One offscreen QApplication for every test of the binary, made on first use. Closing the last
// window never quits it: the tray utility's windows come and go under test.
#include <QApplication>

#include <cstdlib>

namespace vardex::testing {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "vardex_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* instance = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* app = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
  }();
  return *instance;
}

}  // namespace vardex::testing
