// Shared set-up of the edit-mode tests: a main-window stand-in with run sheet, property panel
// host and channel list host, a test instrument class with a record and a listing.
#pragma once

#include "document/uPXControls.h"
#include "editing/uEditMode.h"

#include <QPoint>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

class TEEListing;

/// A test instrument with an output sub-element, a registry set and a property page.
class TEditElement : public TPXElement {
public:
  explicit TEditElement(TSheet* sheet);
  TEEListing* GetListing() override { return Listing; }
  static TFLSet* Set;
  static TEEListing* Listing;
};

class EditTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  /// A new test instrument at (left, top) on the current sheet.
  TEditElement* Add(int left, int top, const std::string& rule = "");
  static TEditComp* Overlay(TPXElement* e) { return static_cast<TEditComp*>(e->EditComp.data()); }
  /// Mouse press, moves and release on an overlay, in layer coordinates, without waiting.
  static void Press(TPXElement* e, QPoint at, Qt::MouseButton b = Qt::LeftButton,
                    Qt::KeyboardModifiers m = Qt::NoModifier);
  static void MoveTo(TPXElement* e, QPoint at);
  static void Release(TPXElement* e, QPoint at, Qt::MouseButton b = Qt::LeftButton);
  /// A left click in the middle of the instrument's overlay.
  static void Click(TPXElement* e, Qt::KeyboardModifiers m = Qt::NoModifier);
  static void Key(int key, Qt::KeyboardModifiers m = Qt::NoModifier);
  static int ElementCount();

  static QWidget* Window;
  static QWidget* RunSheet;
  static QWidget* PanelProperties;
  static QWidget* PanelChannelArea;
  QPoint ElementMenuAt{-1, -1};
  QPoint BackgroundMenuAt{-1, -1};
};
