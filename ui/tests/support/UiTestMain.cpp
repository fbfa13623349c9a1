// Main of every ui test program: one QApplication on the offscreen platform (or the one that
// VELMORA_TEST_PLATFORM names), readied as the program readies itself, with a fresh temporary
// home.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

#include "tests/support/SanitizerDefaults.h"
#include "tests/support/TempHome.h"
#include "ui/tests/support/UiHarness.h"

int main(int argc, char** argv) {
  // Offscreen whatever the desktop says; a test may run its program on another platform.
  const QByteArray platform = qgetenv("VELMORA_TEST_PLATFORM");
  qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
  testsupport::TempHome home;  // before the application, which reads XDG_RUNTIME_DIR
  QApplication app(argc, argv);
  std::setlocale(LC_ALL, "C");
  testsupport::PrepareUiApplication();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
