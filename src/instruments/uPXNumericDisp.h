// The numeric display: the result of its rule as a number, with an optional caption line in
// front and a unit behind it.
#pragma once

#include "instruments/uPXClass.h"
#include "instruments/uPXInstrument.h"

class TPXNumericDisp : public TPXClass<TPXNumericDisp, TPXInstrument> {
public:
  static constexpr const char* Tag = "PXNUMERICDISP";

  explicit TPXNumericDisp(TSheet* sheet);

  /// Shows the taken value cut to Decimals (padded with FixedDecimals), with the unit when shown.
  void UpdateDisplay() override;
  /// Always back to 0, whatever the start value.
  void ResetValue() override;
  void NameChanged() override;
  void Layout() override;

  void SetDecimals(int value);
  void SetFixedDecimals(bool value);
  /// The font of the value, which the caption shares.
  TFontDesc Font() const { return FontOf(ValueLabel); }
  /// Applies the font to both labels.
  void SetFont(const TFontDesc& font);

  QLabel* ValueLabel = nullptr;
  int Decimals = 2;
  bool FixedDecimals = false;

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

protected:
  /// The read-out carries the unit.
  void InstrumentChange(TInstrumentChange kind) override {
    if (kind == TInstrumentChange::Unit) UpdateDisplay();
    TPXInstrument::InstrumentChange(kind);
  }

  /// Greyed while the channels of its rule are silent.
  QWidget* StaleView() const override;
};
