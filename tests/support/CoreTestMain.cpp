// main of the core test programs: the core is started as the program starts it.
#include <gtest/gtest.h>

#include "protocol/uCore.h"

int main(int argc, char** argv) {
  InitCore();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
