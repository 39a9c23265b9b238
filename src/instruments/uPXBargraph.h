// The bar graph: a number as a bar of equal segments, lit up to the value and dark above it,
// optionally glowing; in modes "out" and "inOut" the operator drags the bar to a new level, which
// is sent when the button is released. A caption line above the bar, and the values of both ends
// beside or below it.
#pragma once

#include "instruments/uGraphControl.h"
#include "instruments/uPXClass.h"
#include "instruments/uPXGraphic.h"

#include <QLabel>

class TPXBargraph;

/// The drawing of the bar graph. The face is the bar with every segment dark; a level draws
/// the part of the bar that differs from it on top (see PaintLive).
class TBargraph : public TGraphControl {
public:
  explicit TBargraph(TPXBargraph* owner);

  /// The filled part of the bar: an unchanged value does nothing; a value that is not a number
  /// counts as 0, others are clamped to [0, 1].
  void SetInFraction(double f);
  /// round(StepQty x InFraction), halves to even.
  int LitSegments() const { return RoundEven(StepQty * InFraction); }
  /// Draws the bar with lit segments lit over the background, only what lies along [from, to):
  /// blocks, segments, glows and caps in their drawing order, each mixing with what is drawn
  /// beneath it. With the whole length this is the complete picture of that level.
  void DrawBar(QPainter& p, int lit, int from, int to);
  /// Sets BarStart and BarEnd from the control's size and the margins.
  void UpdateBarEnds();

  int StepQty = 10;
  int StepClearance = 2;
  int ClearanceX = 5;
  int ClearanceY = 5;
  bool EffectA = true;
  bool EffectB = false;
  int32_t LightColor = 0x000080FF;
  int32_t DarkColor = 0x00E9E9E9;
  int32_t ScaleBckGndColor = 0x00707070;
  double InFraction = 0;
  int BarStart = 0;
  int BarEnd = 0;
  int SegmentSize = 0;

protected:
  void PaintFace(QPainter& p) override;
  void PaintLive(QPainter& p) override;
  /// Dragging the bar in modes "out" and "inOut".
  bool TakesDrags() const override;
  void DragMoved(const QPoint& pos) override { DragTo(pos); }
  /// Sends the level unless the pointer is outside across the bar (cancelled).
  void DragReleased(const QPoint& pos) override;

private:
  bool Vertical() const;
  /// The quantised fraction of a pointer position along the bar.
  double PointerFraction(const QPoint& pos);
  /// The bar follows the pointer, or returns to the element's value when the pointer is
  /// outside across the bar; true when outside.
  bool DragTo(const QPoint& pos);
  /// Where the picture of lit segments differs from the face, as [from, to) along the bar.
  TSpan ChangedRange(int lit) const;
  /// Start of segment i along the bar and its length.
  TSpan Segment(int i) const;
  TPXBargraph* FOwner;
};

class TPXBargraph : public TPXClass<TPXBargraph, TPXGraphic> {
public:
  static constexpr const char* Tag = "PXBarGraph";

  explicit TPXBargraph(TSheet* sheet);

  /// Decoding thread: in mode "out" values are ignored.
  void SetValue(double value) override;
  /// The bar at the taken value.
  void UpdateDisplay() override;
  /// Back to 0, whatever the start value.
  void ResetValue() override;
  void NameChanged() override { RebuildCaption(); }
  void SourceChanged() override { RebuildCaption(); }
  void Layout() override;

  /// Sends Denormalize(f) from the output side; the value becomes the bar graph's own value,
  /// to which a cancelled drag returns.
  TSendOutcome BarOut(double f);
  /// The caption line, then the marks and the layout.
  void RebuildCaption();
  /// Texts, sizes and positions of the two scale marks.
  void PlaceMarks();

  void SetShowMarks(bool value);
  /// 1 to 1000.
  void SetStepQty(int value);
  /// Kept within -9000 ... 9000 pixels.
  void SetStepClearance(int value);
  void SetClearanceX(int value);
  void SetClearanceY(int value);
  void SetEffectA(bool value);
  void SetEffectB(bool value);
  void SetLightColor(int32_t value);
  void SetDarkColor(int32_t value);
  void SetScaleBckGndColor(int32_t value);

  int StepQty() const { return Control->StepQty; }
  int StepClearance() const { return Control->StepClearance; }
  int ClearanceX() const { return Control->ClearanceX; }
  int ClearanceY() const { return Control->ClearanceY; }
  bool EffectA() const { return Control->EffectA; }
  bool EffectB() const { return Control->EffectB; }
  int32_t LightColor() const { return Control->LightColor; }
  int32_t DarkColor() const { return Control->DarkColor; }
  int32_t ScaleBckGndColor() const { return Control->ScaleBckGndColor; }

  TBargraph* Control = nullptr;
  QLabel* MinMarkLabel = nullptr;
  QLabel* MaxMarkLabel = nullptr;
  bool ShowMarks = false;
  int MarkLabelWidth = 0;
  int MarkLabelHeight = 0;
  int MarkWidth = 0;
  int MarkHeight = 0;

  /// The class's property table: record entries and page rows (see TPXClass).
  static void DescribeProperties(TPropertyTable& t);

protected:
  /// The element grows or shrinks by the caption line when it appears or goes; the mode is
  /// kept where the decoding thread reads it; an orientation turns the element.
  void InstrumentChange(TInstrumentChange kind) override;

private:
  /// Overlay, selection markers and, while shown, the compile state after a change of looks.
  void FollowUp();
  /// The element grows or shrinks by the caption line when it appears or goes.
  void CaptionSwitched();
  /// The element turned by a quarter for the new orientation.
  void Turn();
  /// Mode "out" refuses values; written under DecoderLock.
  bool AcceptsValues = true;

};
