// Shared set-up of the document tests: a run sheet form with its first sheet, the registry sets
// of sheets, settings and a small test instrument, and the file handling.
#pragma once

#include "document/uPXControls.h"

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TTabLeiste;

/// A test instrument with an output sub-element; it records what it displayed.
class TTestElement : public TPXElement {
public:
  explicit TTestElement(TSheet* sheet);
  void UpdateDisplay() override;
  void NameChanged() override { ++NameChanges; }

  TPXElement* OutElement;
  double Shown = -1;
  int NameChanges = 0;
  static TFLSet* Set;
};

/// The program's document objects, created once for the test program and reset per test.
class DocumentTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  /// A new test instrument on the current sheet, as the add command would make it.
  TTestElement* AddElement(const std::string& denom, const std::string& rule);
  static std::string Temp(const std::string& name);
  static std::string ReadFile(const std::string& name);

  static QWidget* MainWindow;
  static QWidget* RunSheet;
  static TTabLeiste* SheetTabBar;
  std::vector<QString> Messages;
};
