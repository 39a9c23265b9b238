// The numeric output: a number typed into an edit field is sent to the output channel as a
// number message, from the send button or with Enter.
#pragma once

#include "instruments/uPXClass.h"
#include "instruments/uPXInstrument.h"

#include <QLineEdit>

class TPXNumericOut : public TPXClass<TPXNumericOut, TPXInstrument> {
public:
  static constexpr const char* Tag = "PXNUMERICOUT";

  explicit TPXNumericOut(TSheet* sheet);

  /// Value back to 0; the edit field keeps its text.
  void ResetValue() override;
  void NameChanged() override;
  void Layout() override;

  /// Sends "#" channel "F" the field's text as typed ";" and flashes the outcome.
  TSendOutcome SendValue();
  /// The key filter: true when the character may be typed. Enter is handled before it.
  static bool KeyAccepted(QChar c, bool intOnly);
  /// The width the edit field needs to show its text whole (at least four digits' worth, so
  /// that there is room to type).
  int EditRoom() const;

  void SetIntOnly(bool value);
  /// The font of the edit field, which both labels share.
  TFontDesc Font() const { return FontOf(ValueEdit); }
  /// Applies the font to the edit field and both labels.
  void SetFont(const TFontDesc& font);

  QLabel* UnitLabel = nullptr;
  QLineEdit* ValueEdit = nullptr;
  TSendButton* SendButton = nullptr;
  int UnitWidth = 0;
  bool IntOnly = false;

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

protected:
  /// The caption carries the unit.
  void InstrumentChange(TInstrumentChange) override { NameChanged(); }
  bool eventFilter(QObject* watched, QEvent* event) override;
};
