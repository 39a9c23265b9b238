// Test fixture of the property panel: a main-window stand-in with the panel host and one form,
// and a plain target object whose accessors the listings bind.
#pragma once

#include "propertypanel/uPropertyEditor.h"
#include "propertypanel/uPropertyForm.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

/// The object the panel edits in these tests.
struct TTarget {
  explicit TTarget(std::string text = {}) : Text(std::move(text)) {}
  std::string Text;
  bool On = false;
  int32_t A = 0, B = 0;
  double X = 0, Y = 0;
  int32_t Color = 0;
  int32_t Colors[10] = {};
  TFontDesc Font;
  int32_t Choice = 0;
};
inline TTarget* Tg(TFLObject o) {
  return static_cast<TTarget*>(o);
}

/// One window for the whole program: listings live as long as the form, as in the program.
QWidget* PanelWindow();

/// Accepts the next modal dialog after prepare has filled it in (run before the click that
/// opens it). Bounded: a dialog that does not close after the accept fails the test and is
/// closed.
void AcceptNextDialog(std::function<void(QDialog*)> prepare);

class PanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    PanelWindow();
    TPropertyEditor::HidePanel();
    TPropertyEditor::ShowMessage = [this](const QString& t) { Messages += t.toStdString(); };
  }
  /// Makes the window active so that focus changes send focus events.
  void Activate();
  std::string Messages;
};
