// A small graphic instrument made only of the shared pieces, for their tests: a caption line
// above a drawing control whose face is a white scale with a tick at each end and whose moving
// part is a one-pixel marker at the value; in modes "out" and "inOut" a click sends the value
// under the pointer from the output side.
#pragma once

#include "instruments/uGraphControl.h"
#include "instruments/uPXClass.h"
#include "instruments/uPXGraphic.h"

class TTestGaugeControl : public TGraphControl {
public:
  using TGraphControl::TGraphControl;
  /// Marker position as a fraction of the width; NaN counts as 0, clamped to [0, 1].
  void SetFraction(double f);
  double Fraction = 0;
  /// Face paints so far (each run of PaintFace).
  int FacePaints = 0;
  /// The colour the marker's top pixel was blended from (CanvasPixel beneath it).
  QColor Beneath;
  int32_t MarkerColor = 0x000000FF; ///< red

protected:
  void PaintFace(QPainter& p) override;
  void PaintLive(QPainter& p) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class TPXTestGauge : public TPXClass<TPXTestGauge, TPXGraphic> {
public:
  static constexpr const char* Tag = "PXTESTGAUGE";

  explicit TPXTestGauge(TSheet* sheet);

  /// Marker at the value taken from the decoding thread.
  void UpdateDisplay() override;
  void NameChanged() override;
  void SourceChanged() override { NameChanged(); }
  void Layout() override;
  void ShowValidity() override { ShowValiditySides(); }

  /// Sends Denormalize(f) from the output side; it becomes OutElement's Value (last sent).
  TSendOutcome LineOut(double f);
  /// The marker's colour ($00BBGGRR).
  int32_t MarkerColor() const { return Control->MarkerColor; }
  void SetMarkerColor(int32_t color);

  TTestGaugeControl* Control = nullptr;

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

protected:
  /// Caption switches keep the drawing control's size; the unit is in the caption; the marker
  /// follows the scale.
  void InstrumentChange(TInstrumentChange kind) override {
    switch (kind) {
    case TInstrumentChange::Caption:
      RelayoutKeepingGraphSize();
      return;
    case TInstrumentChange::Unit:
      NameChanged();
      return;
    case TInstrumentChange::Scale:
      UpdateDisplay();
      return;
    case TInstrumentChange::Mode:
    case TInstrumentChange::Orientation:
      return;
    }
  }
};
