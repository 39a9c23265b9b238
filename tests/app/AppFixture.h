// The program as the tests drive it: the main window after the start-up, once per test
// program, brought back to edit mode, disconnected and the normal view before each test.
#pragma once

#include <QString>
#include <gtest/gtest.h>

#include <ostream>

/// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

/// Creates MainForm, runs Init and creates FormAbout (first call only); then starts a new
/// project (disconnected, page "Bearbeiten") and leaves any full view.
void StartProgram();

class AppTest : public ::testing::Test {
protected:
  void SetUp() override { StartProgram(); }
};
