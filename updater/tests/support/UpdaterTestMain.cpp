// Main of every updater test program: one QApplication on the offscreen platform, with a fresh
// temporary home.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

#include "tests/support/SanitizerDefaults.h"
#include "tests/support/TempHome.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  testsupport::TempHome home;  // before the application, which reads XDG_RUNTIME_DIR
  QApplication app(argc, argv);
  std::setlocale(LC_ALL, "C");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
