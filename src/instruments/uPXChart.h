// The shared pieces of the time chart and the multi time chart: the chart control with its
// curves, the sampling timer and the hand-over of its samples, page scrolling of the time
// window, the range setters, the caption line, the layout and the record keys and page rows
// both classes have.
#pragma once

#include "instruments/uChartHistory.h"
#include "instruments/uPXInstrument.h"
#include "instruments/uSampleBuffer.h"
#include "protocol/uCompareTimer.h"

#include <qcustomplot.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TChartReadout;

/// One sample: the elapsed time in seconds, the sample time after it (LastSampleTime) and the
/// value of every curve.
struct TChartSample {
  double Time = 0;
  double SampleTime = 0;
  std::array<double, 4> Values{};
};

class TPXChart : public TPXInstrument {
public:
  /// A chart of curves curves (1 to 4) with the default window 0 to 20 s and range 0 to 10.
  TPXChart(TSheet* sheet, int curves);
  /// Stops the sampling thread before anything it reads goes.
  ~TPXChart() override;

  /// Also takes every sample stored since the last refresh.
  void TakeDelivered() override;
  /// Appends the taken samples to the curves in one step, scrolls the window and replots.
  void UpdateDisplay() override;
  /// Clock back to 0, every point and pending sample gone, the configured window shown again.
  /// Waits for a sample in progress: never call it holding DecoderLock.
  void ResetValue() override;
  /// Starts sampling with the period round(dutycycle x 1000) ms.
  void StreamStart() override;
  void StreamStop() override;
  /// Caption line: name, " in " unit, " =" rule, each when shown.
  void NameChanged() override;
  void Layout() override;
  /// The element's background is also the chart's.
  void SetBackColor(int32_t color) override;

  /// Samples on clock from now on (a new sampling timer, not active): the steady clock unless a
  /// test steps one of its own.
  void SetSampleClock(TCompareTimer::TClock clock);

  /// The sampling tick (timer thread): advances LastSampleTime by dutycycle and stores the time
  /// elapsedMs / 1000 with the current value of every curve (0 before a rule delivered one).
  /// The next refresh draws it, whether or not a value arrived meanwhile.
  void TakeSample(int64_t elapsedMs);

  /// The visible range differs from the window the program last set (the user zoomed or
  /// dragged the chart).
  bool Zoomed() const;
  /// Back from a zoom to the window the program keeps, with the scrolling owed meanwhile (a
  /// double click on the chart, "Ansicht zurücksetzen").
  void ShowLiveWindow();
  /// A paused chart keeps its view where it is while sampling goes on, as if zoomed: the
  /// window's moves are owed. Resuming shows the live window.
  void SetPaused(bool paused);
  bool Paused() const { return FPaused; }

  /// The rule of curve i (0-based): its name in the legend and in an exported table.
  std::string CurveRule(int i) const { return Sampled[i]->RuleText; }
  /// The legend in the plot: each shown curve in its colour with its rule. Only the multi time
  /// chart offers it (LegendOffered).
  bool ShowLegend() const { return FShowLegend; }
  void SetShowLegend(bool shown);
  bool LegendOffered = false;

  double Dutycycle() const { return FDutycycle; }
  /// Kept within 0.01 .. 60 s; a value that is not finite is ignored. The timer takes it at
  /// the next StreamStart, LastSampleTime advances by it at once.
  void SetDutycycle(double value);
  /// The range setters never make an empty or reversed range: a new end at or beyond the other
  /// end moves the other end so that the span stays. A value that would give no finite range
  /// is ignored. The window shown becomes the configured one.
  void SetScaleTMin(double value);
  void SetScaleTMax(double value);
  void SetScaleYMin(double value);
  void SetScaleYMax(double value);
  /// Tick counts of the time and the value axis, kept within 1 .. 100.
  void SetSpacingT(int32_t value);
  void SetSpacingY(int32_t value);
  int32_t CurveBackColor() const;
  void SetCurveBackColor(int32_t color);
  /// Line and point colour of curve i (0-based).
  int32_t CurveColor(int i) const;
  void SetCurveColor(int i, int32_t color);

  QCustomPlot* Chart = nullptr;
  /// The cursor line and the box with the values under the mouse, over the chart.
  TChartReadout* Readout = nullptr;
  /// The curves drawn from the raw tiers of their histories.
  std::vector<QCPGraph*> Curves;
  /// The history of every curve (both tiers bounded, see TChartHistory).
  std::vector<std::unique_ptr<TChartHistory>> History;
  /// The same curves drawn from their envelopes, shown instead of them while the view holds
  /// more than OverviewFrom points or reaches back before the raw tier; and from their coarse
  /// envelopes while the envelope too holds more than OverviewFrom points in view.
  std::vector<QCPGraph*> Overviews;
  std::vector<QCPGraph*> CoarseCurves;
  std::vector<bool> CurveShown; ///< a curve may be hidden (multi time chart)
  static constexpr int OverviewFrom = 4096 * TChartHistory::EnvelopeStep;
  std::unique_ptr<TCompareTimer> SampleTimer;

  double LastSampleTime = 0; ///< of the last sample drawn
  double ScaleTMin = 0, ScaleTMax = 20, TimeSpan = 20;
  double PendingShift = 0;
  double ScaleYMin = 0, ScaleYMax = 10, ValueSpan = 10;
  int32_t SpacingT = 5, SpacingY = 5;
  /// The window the program shows (time) and the value range; the view differs while zoomed.
  QCPRange ExtentX{0, 20}, ExtentY{0, 10};

  static constexpr int32_t DefaultCurveColor = 0x001C46F0;

protected:
  /// The elements sampled for curves 1, 2, ... (this and the input sub-elements).
  std::vector<const TElementBase*> Sampled;

  /// The caption line carries the unit.
  void InstrumentChange(TInstrumentChange) override { NameChanged(); }
  /// Redraws the chart after a setting changed: at once when it is shown (so that the edit
  /// overlay's snapshot has the change), later while a project is read or before it is shown.
  void Replot();

  /// Shows curve i (or its overview) or hides both.
  void SetCurveShown(int i, bool shown);
  /// The legend's entries after a curve was shown, hidden or renamed.
  void UpdateLegend();

private:
  /// One end (lower or upper) of the time window (time) or of the value range.
  void SetScaleEnd(double value, bool lower, bool time);
  void ApplyExtent();
  /// Before every replot: the overviews when the view holds many points, else the curves.
  void ChooseDetail();
  /// Moves the time window forward by whole windows until LastSampleTime lies in it, or owes
  /// that move while zoomed.
  void Scroll();
  /// Says in the debug log how many samples the hand-over dropped since the last time.
  void TraceDropped();

  bool FPaused = false;
  bool FShowLegend = false;
  std::atomic<double> FDutycycle{0.2};
  std::mutex FSamplerLock; ///< the sampler's running LastSampleTime
  double FSamplerTime = 0;
  /// Samples waiting for the refresh: at most what the raw tier holds (2.9 hours at 0.01 s).
  TSampleBuffer<TChartSample> FSamples{TChartHistory::RawPoints};
  uint64_t FDroppedTraced = 0;
  std::vector<TChartSample> FTaken;
  std::vector<QCPGraphData> FPoints;
};

/// The properties of the shared chart pieces.
namespace ChartProps {
inline constexpr auto Dutycycle = Prop(&TPXChart::Dutycycle, &TPXChart::SetDutycycle);
inline constexpr auto ScaleTMin = Prop(&TPXChart::ScaleTMin, &TPXChart::SetScaleTMin);
inline constexpr auto ScaleTMax = Prop(&TPXChart::ScaleTMax, &TPXChart::SetScaleTMax);
inline constexpr auto ScaleYMin = Prop(&TPXChart::ScaleYMin, &TPXChart::SetScaleYMin);
inline constexpr auto ScaleYMax = Prop(&TPXChart::ScaleYMax, &TPXChart::SetScaleYMax);
inline constexpr auto SpacingT = Prop(&TPXChart::SpacingT, &TPXChart::SetSpacingT);
inline constexpr auto SpacingY = Prop(&TPXChart::SpacingY, &TPXChart::SetSpacingY);
inline constexpr auto CurveBackColor =
    Prop(&TPXChart::CurveBackColor, &TPXChart::SetCurveBackColor);
/// Line and point colour of curve i (0-based).
TFLAccessor<int32_t> CurveColor(int i);
} // namespace ChartProps

namespace ChartEntries {
/// "dutycycle", "scaleTMin", "scaleTMax", "scaleYMin", "scaleYMax", "spacing" with their rows
/// from "Abtastperiode/Sek" to "Skalenteilung", each group after a line, then the line before
/// the colours.
void Scale(TPropertyTable& t);
/// "bckGndColor" and "curveBackColor" ("Hintergrundfarbe", "Kurvenhintergrund").
void Back(TPropertyTable& t);
} // namespace ChartEntries
