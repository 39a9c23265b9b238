// The program as the tests drive it: the main window after the start-up, once per test
// program, brought back to edit mode, disconnected and the normal view before each test.
#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

class QAction;
class QMenu;
class QWidget;
class TPXElement;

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

/// The item of menu with that caption (a failure when there is none).
QAction* Item(QMenu* menu, const char* caption);
/// The instruments of the current sheet without their output sides, in sheet order.
std::vector<TPXElement*> Instruments();
/// Adds an instrument as the ribbon does: its item in the ribbon popup.
TPXElement* AddFromRibbon(QMenu* popup, const char* caption);
/// An instrument's edit overlay (what a click meets in edit mode).
QWidget* Overlay(TPXElement* e);

class AppTest : public ::testing::Test {
protected:
  void SetUp() override { StartProgram(); }
};
