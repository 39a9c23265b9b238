// Shared set-up of the document tests: a run sheet form with its first sheet, the registry sets
// of sheets, settings, two real instruments (numeric display, relay) and a small stand-in, and
// the file handling.
#pragma once

#include "document/uPXControls.h"
#include "instruments/uPXInstrument.h"

#include "TestSupport.h"

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TTabLeiste;

/// A stand-in instrument for the element base's "startValue" entry and its reset to the start
/// value, which none of the real instruments uses yet; it records what it displayed.
class TTestElement : public TPXElement {
public:
  explicit TTestElement(TSheet* sheet);
  void UpdateDisplay() override;

  double Shown = -1;
  static TFLSet* FileSet;
};

/// The program's document objects, created once for the test program and reset per test.
class DocumentTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  /// A new instrument of class T on the current sheet, as the add command makes it.
  template <class T> T* AddElement(const std::string& denom, const std::string& rule) {
    T* e = As<T>(T::FileSet->Factory());
    e->SetDenom(denom);
    e->SetSource(rule);
    return e;
  }
  /// A file name in the test's own temporary directory.
  std::string Temp(const std::string& name) const { return TempDir.File(name); }
  static std::string ReadFile(const std::string& name);

  static QWidget* MainWindow;
  static QWidget* RunSheet;
  static TTabLeiste* SheetTabBar;
  std::vector<QString> Messages;
  TTempDir TempDir;
};
