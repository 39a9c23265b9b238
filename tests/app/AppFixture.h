// The program as the tests drive it: the main window after the start-up, once per test
// program, brought back to edit mode, disconnected and the normal view before each test.
#pragma once

#include <gtest/gtest.h>

/// Creates MainForm, runs Init and creates FormAbout (first call only); then disconnects,
/// leaves any full view and selects the page "Bearbeiten".
void StartProgram();

class AppTest : public ::testing::Test {
protected:
  void SetUp() override { StartProgram(); }
};
