// main of the GUI test programs: one QApplication (offscreen by default) and the core started
// as the program starts it, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "protocol/uCore.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // ctest lists the cases before every run: no window system needed for that.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InitCore();
  return RUN_ALL_TESTS();
}
