// main of the GUI test programs: one QApplication (offscreen by default) and the core started
// as the program starts it, then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "protocol/uCore.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InitCore();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
