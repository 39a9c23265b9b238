// The analog display and slider: a number on a linear scale with a needle (mode "in"), a slider
// knob on the same scale whose value is sent when the button is released (mode "out"), or both
// (mode "inOut"); up to two caption lines with read-outs above the scale and scale numbers along
// it.
#pragma once

#include "instruments/uGraphControl.h"
#include "instruments/uPXClass.h"
#include "instruments/uPXGraphic.h"

#include <QLabel>

#include <vector>

class TPXAnalogDisp;

/// The drawing of the analog display: the scale with its ticks is the cached face, the needle
/// and the slider knob are drawn on top; the mouse moves the knob.
class TAnalogDisp : public TGraphControl {
public:
  explicit TAnalogDisp(TPXAnalogDisp* owner);

  /// Needle and knob positions as fractions of the scale: unchanged values do nothing; a value
  /// that is not a number counts as 0, others are clamped to [0, 1].
  void SetInFraction(double f);
  void SetOutFraction(double f);
  /// The along position of a fraction: from ScaleStart rightwards on a horizontal scale, from
  /// ScaleEnd upwards on a vertical one.
  int FractionPos(double f) const;
  /// Sets the scale ends along the control (from the element's Layout).
  void SetScaleEnds(int start, int end);

  int Spacing = 4;
  int Subspacing = 5;
  double Thickness = 3.0;
  double SubThickness = 2.0;
  int SlideSpacing = 20;
  int32_t ScaleBckGndColor = 0x00FFFFFF;
  int32_t ScaleColor = 0x00000000;
  int32_t NeedleColor = 0x000000FF;
  double InFraction = 0;
  double OutFraction = 0;
  /// The scale ends along the control (SetScaleEnds).
  int ScaleStart = 0;
  int ScaleEnd = 0;

protected:
  void PaintFace(QPainter& p) override;
  void PaintLive(QPainter& p) override;
  /// The slider in modes "out" and "inOut".
  bool TakesDrags() const override;
  /// The knob follows the pointer, or goes back to the value last sent when the pointer is
  /// outside across the scale; the read-out follows.
  void DragMoved(const QPoint& pos) override;
  /// Sends the knob's value unless the pointer is outside across the scale (cancelled).
  void DragReleased(const QPoint& pos) override;

private:
  bool Vertical() const;
  /// Extent across the scale.
  int Across() const;
  /// The quantised fraction of a pointer position along the scale.
  double PointerFraction(const QPoint& pos) const;
  /// Moves the knob to the pointer, or back to the value last sent when the pointer is outside
  /// across the scale; true when outside.
  bool DragTo(const QPoint& pos);
  TPXAnalogDisp* FOwner;
};

class TPXAnalogDisp : public TPXClass<TPXAnalogDisp, TPXGraphic> {
public:
  static constexpr const char* Tag = "PXANALOGDISP";

  explicit TPXAnalogDisp(TSheet* sheet);

  /// Needle at the taken value; the input read-out follows.
  void UpdateDisplay() override;
  /// Back to 0, whatever the start value.
  void ResetValue() override;
  void NameChanged() override;
  void SourceChanged() override { NameChanged(); }
  void Layout() override;
  void ShowValidity() override { ShowValiditySides(); }

  /// Sends Denormalize(f) from the output side; it becomes the value last sent (OutElement's
  /// Value) also when nothing is sent.
  TSendOutcome LineOut(double f);
  /// Caption texts, read-outs, label heights and visibility.
  void UpdateLabels();
  /// Creates the scale-number labels for the current spacing (the first one is kept).
  void RebuildScaleLabels();
  /// Shows value in the output read-out (while the knob moves), when read-outs are on.
  void ShowOutReadout(double value);
  /// The first and second caption line's texts (empty for a line the mode leaves out).
  std::string InCaptionText() const;
  std::string OutCaptionText() const;

  void SetShowOutName(bool value);
  void SetShowOutSource(bool value);
  void SetShowNumeric(bool value);
  void SetScaleLabeling(bool value);
  /// Kept within 0 ... 20.
  void SetDecimal(int value);
  /// Below 1 counts as 1; the scale gets a number label per division, so at most 1000.
  void SetSpacing(int value);
  /// 1 to 1000.
  void SetSubspacing(int value);
  /// Pen widths in pixels, kept within 0 ... MaxThickness; not a number is ignored.
  void SetThickness(double value);
  void SetSubThickness(double value);
  static constexpr double MaxThickness = 1000;
  void SetSlideSpacing(int value);
  void SetScaleBckGndColor(int32_t value);
  void SetScaleColor(int32_t value);
  void SetNeedleColor(int32_t value);
  /// The caption font (of the first caption line).
  TFontDesc Font() const { return FontOf(InCaptionLabel); }
  /// Copies the font to the caption lines, read-outs and scale numbers.
  void SetFont(const TFontDesc& font);

  int Spacing() const { return Control->Spacing; }
  int Subspacing() const { return Control->Subspacing; }
  double Thickness() const { return Control->Thickness; }
  double SubThickness() const { return Control->SubThickness; }
  int SlideSpacing() const { return Control->SlideSpacing; }
  int32_t ScaleBckGndColor() const { return Control->ScaleBckGndColor; }
  int32_t ScaleColor() const { return Control->ScaleColor; }
  int32_t NeedleColor() const { return Control->NeedleColor; }

  TAnalogDisp* Control = nullptr;
  QLabel* InCaptionLabel = nullptr;
  QLabel* OutCaptionLabel = nullptr;
  QLabel* InValueLabel = nullptr;
  QLabel* OutValueLabel = nullptr;
  /// spacing + 1 scale numbers, minScale first.
  std::vector<QLabel*> ScaleLabels;

  bool ShowOutName = false;
  bool ShowOutSource = false;
  bool ShowNumeric = false;
  bool ScaleLabeling = false;
  int Decimal = 2;
  int LabelBlockHeight = 0;
  int ScaleLabelHeight = 0;
  int MarkWidth = 0;
  int ScaleLabelTop = 0;
  int ScaleLabelLeft = 0;

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

protected:
  /// Captions, unit and mode relayout keeping the drawing control's size (a mode change also
  /// shows the page's rows of the sides in use); an orientation turns it; a scale change shows
  /// the value on the new scale.
  void InstrumentChange(TInstrumentChange kind) override;

private:
  /// The element turned by a quarter for the new orientation, keeping the drawing control.
  void Turn();
  /// The read-out text of value, cut to Decimal digits, with the unit when shown.
  std::string Readout(double value) const;
  /// Shows value in the read-out label (InValueLabel or OutValueLabel).
  void ShowReadout(QLabel* label, double value);
  /// The two caption lines, each with its read-out at the right end.
  void PlaceCaptionLines();
  /// Places the scale numbers along the scale of a control at controlTop whose scale ends are
  /// set, and computes MarkWidth.
  void PlaceScaleLabels(int controlTop);
  /// Text of a scale number.
  std::string ScaleText(double value) const;

};
