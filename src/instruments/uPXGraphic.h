// The shared pieces of the graphic instruments with a scale and an input and an output side
// (analog display and slider, bar graph): the output sub-element, the mode and orientation, the
// scale range with the value-to-fraction mapping, keeping the drawing control's size, the
// compile-state colouring of the sides in use and sending a value from the output side.
#pragma once

#include "instruments/uPXInstrument.h"

#include <QPoint>
#include <QSize>

#include <string>
#include <vector>

/// The modes of an instrument with two sides: which of them are in use.
constexpr int mdIn = 0;    ///< "in": shows the input rule's value
constexpr int mdOut = 1;   ///< "out": the operator sets a value that is sent
constexpr int mdInOut = 2; ///< "inOut": both
/// The orientations of a scale or a row.
constexpr int orHorz = 0;
constexpr int orVert = 1;

class TPXGraphic : public TPXInstrument {
public:
  /// Creates the element with its OutElement (output side).
  explicit TPXGraphic(TSheet* sheet);

  /// The input side is in use (mode "in" or "inOut").
  bool HasInput() const { return Mode != mdOut; }
  /// The output side is in use (mode "out" or "inOut").
  bool HasOutput() const { return Mode != mdIn; }

  // Each setter stores a new value and tells InstrumentChange (Mode, Orientation, Scale); an
  // unchanged value changes nothing. An orientation change is told while the element and its
  // drawing control still have the old geometry.
  void SetMode(int value);
  void SetOrientation(int value);
  void SetMinScale(double value);
  void SetMaxScale(double value);
  /// Both ends of the scale at once; the two setters above come here, so that the range is
  /// kept in one place. A start above the end is a reversed scale and equal ends a scale of one
  /// value: both are ranges a user may want (see Normalize).
  void SetScaleRange(double minScale, double maxScale);

  /// (v - MinScale) / (MaxScale - MinScale), unguarded: equal ends give +-inf or NaN, which
  /// the drawing controls clamp (NaN to the start).
  double Normalize(double v) const { return (v - MinScale) / (MaxScale - MinScale); }
  /// MinScale + (MaxScale - MinScale) * f.
  double Denormalize(double f) const { return MinScale + (MaxScale - MinScale) * f; }

  /// Remembers the drawing control's size before a caption or labelling change (or, with
  /// crosswise, its size turned by a quarter before an orientation change).
  void RememberGraphSize(bool crosswise = false);
  /// After Layout: unless a project is being read, resizes the element so that the drawing
  /// control gets its remembered size again (twice if the first step does not reach it); then
  /// the edit overlay and the selection markers follow.
  void KeepGraphSize();
  /// Rebuilds the captions (NameChanged) and the layout, then resizes the element so that the
  /// drawing control keeps the size it had: what a caption or mode setter calls after storing
  /// its value (e.g. from InstrumentChange).
  void RelayoutKeepingGraphSize();

  /// Outline by the compile state of the sides in use (mode): a single side tests RuleEmpty
  /// before RuleOk; with both, silver when both are empty, green when each is valid or empty.
  void ShowValiditySides();

  /// Sends value from the output side ("#" channel "F" value ";") with the feedback strip: not
  /// connected yellow, output rule invalid or value not finite red, otherwise green when a port
  /// took it. What becomes of the value (value last sent) is the caller's.
  TSendOutcome SendOut(double value) { return SendNumber(*OutElement, value); }

  /// A pointer position along the scale as a fraction clamped to [0, 1] and quantised to steps
  /// (round halves to even); steps 0 gives NaN, which the controls treat as the start.
  static double QuantizeFraction(double f, int steps);
  /// The pointer is beyond the control across the scale (a drag there is cancelled).
  static bool OutsideAcross(const QPoint& pos, const QSize& size, int orientation);

  int Mode = mdIn;
  int Orientation = orHorz;
  double MinScale = 0.0;
  double MaxScale = 100.0;
  /// The drawing control whose size KeepGraphSize keeps; set by the subclass constructor.
  QWidget* Graph = nullptr;
  int SollGraphWidth = 0;
  int SollGraphHeight = 0;

protected:
  /// The drawing control, greyed while the channels of the input rule are silent; a slider
  /// alone shows what the user set, which never goes stale.
  QWidget* StaleView() const override { return HasInput() ? Graph : nullptr; }
};

/// The properties of TPXGraphic.
namespace GraphicProps {
inline constexpr auto Mode = Prop(&TPXGraphic::Mode, &TPXGraphic::SetMode);
inline constexpr auto Orientation = Prop(&TPXGraphic::Orientation, &TPXGraphic::SetOrientation);
inline constexpr auto MinScale = Prop(&TPXGraphic::MinScale, &TPXGraphic::SetMinScale);
inline constexpr auto MaxScale = Prop(&TPXGraphic::MaxScale, &TPXGraphic::SetMaxScale);
} // namespace GraphicProps

// ---------------------------------------------------------------- table entries

namespace GraphicEntries {
/// "mode" as "in", "out", "inOut", with its row "Modus".
TPropEntry& Mode(TPropertyTable& t);
/// "orientation" as "horz", "vert" with its row "Ausrichtung", for an orientation held anywhere
/// (e.g. a switch bar's).
TPropEntry& Orientation(TPropertyTable& t,
                        TFLAccessor<int32_t> orientation = GraphicProps::Orientation);
/// "minScale" with the row "Skalenbereich" (Min, Max) and "maxScale".
void ScaleRange(TPropertyTable& t);
} // namespace GraphicEntries
