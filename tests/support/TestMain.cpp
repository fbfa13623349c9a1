// Shared main of every test program: the tests run with a fresh temporary home.
#include <gtest/gtest.h>

#include <clocale>

#include "tests/support/SanitizerDefaults.h"
#include "tests/support/TempHome.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C");
  testsupport::TempHome home;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
