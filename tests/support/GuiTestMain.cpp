// main of the GUI test programs: one QApplication (offscreen by default), then GoogleTest.
#include <QApplication>
#include <gtest/gtest.h>

#include "protocol/uLists.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InitDecimalSeparator();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
