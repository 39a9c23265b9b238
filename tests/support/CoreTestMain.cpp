// main of the core test programs: the locale's decimal separator is read as at start-up.
#include <gtest/gtest.h>

#include "protocol/uLists.h"

int main(int argc, char** argv) {
  InitDecimalSeparator();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
