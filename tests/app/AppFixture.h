// The program as the tests drive it: the main window after the start-up, once per test
// program, brought back to edit mode, disconnected and the normal view before each test.
#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

/// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

/// What the program looked like right after the start-up (before any test changed it).
struct TStartupState {
  int Page = -1;
  QString Status;
  QString Caption;
  QStringList SheetTabs;
  int SheetCount = 0;
  int PortCount = 0;
  bool PropertyPanelHidden = false;
  bool AliveHidden = false;
};
extern TStartupState StartupState;

/// Creates MainForm, runs Init and creates FormAbout (first call only); then starts a new
/// project (disconnected, page "Bearbeiten") and leaves any full view.
void StartProgram();

class AppTest : public ::testing::Test {
protected:
  void SetUp() override { StartProgram(); }
};
