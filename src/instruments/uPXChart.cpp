// The shared pieces of the time chart and the multi time chart.
#include "instruments/uPXChart.h"

#include "instruments/uChartMenu.h"
#include "instruments/uChartPlot.h"
#include "instruments/uChartReadout.h"
#include "instruments/uChartTicker.h"
#include "protocol/uDebugLog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

// ---------------------------------------------------------------- ranges

namespace {

/// Sets one end of [lo, hi] to m; when the other end would not lie beyond it, that end moves
/// so that span stays. False, and nothing changed, when the result would be no usable range.
bool SetRangeEnd(double m, bool lower, double& lo, double& hi, double& span) {
  if (!std::isfinite(m)) return false;
  double newLo = lo, newHi = hi;
  if (lower) {
    newLo = m;
    if (newHi <= m) newHi = m + span;
  } else {
    newHi = m;
    if (newLo >= m) newLo = m - span;
  }
  if (!QCPRange::validRange(newLo, newHi) || !std::isfinite(newHi - newLo)) return false;
  lo = newLo;
  hi = newHi;
  span = hi - lo;
  return true;
}

QPen CurvePen(int32_t color) {
  return QPen(ColorToQColor(color), 0, Qt::SolidLine);
}

void StyleAxis(QCPAxis* axis, int32_t spacing) {
  axis->setTickLabelFont(QFont(QStringLiteral("Arial"), 10));
  axis->grid()->setPen(QPen(QColor(0x80, 0x80, 0x80), 0, Qt::SolidLine));
  axis->grid()->setZeroLinePen(Qt::NoPen); // the line at 0 is a grid line like the others
  // Zoomed views get round steps near the count; views of the window's span its intervals.
  auto ticker = QSharedPointer<TChartTicker>::create();
  ticker->setTickStepStrategy(QCPAxisTicker::tssMeetTickCount);
  ticker->setTickCount(spacing);
  axis->setTicker(ticker);
}

} // namespace

// ---------------------------------------------------------------- the chart

TPXChart::TPXChart(TSheet* sheet, int curves) : TPXInstrument(sheet) {
  RuleKind = rkNumber;
  resize(300, 200);
  Frame->SetBrushColor(0x00F0F0F0);
  NameLabel = MakeLabel(this, Qt::AlignLeft | Qt::AlignVCenter, 0);
  NameLabel->hide();

  Chart = new TChartPlot(this);
  Chart->show(); // the element is shown already, and a child added later is not
  Chart->setBackground(ColorToQColor(0x00F0F0F0));
  Chart->axisRect()->setBackground(Qt::white);
  Chart->setNotAntialiasedElements(QCP::aeAll);
  Chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  StyleAxis(Chart->xAxis, SpacingT);
  StyleAxis(Chart->yAxis, SpacingY);
  // The legend names each curve once: the graphs of its envelopes stay out of it.
  Chart->setAutoAddPlottableToLegend(false);
  Chart->legend->setFont(QFont(QStringLiteral("Arial"), 9));
  Chart->legend->setBorderPen(QPen(QColor(0x80, 0x80, 0x80)));
  Chart->legend->setVisible(false);
  const auto addCurve = [this](std::vector<QCPGraph*>& graphs,
                               const QSharedPointer<TChartData>& points) {
    QCPGraph* curve = Chart->addGraph();
    curve->setData(points.staticCast<QCPGraphDataContainer>());
    curve->setLineStyle(QCPGraph::lsLine);
    graphs.push_back(curve);
  };
  for (int i = 0; i < curves; ++i) {
    History.push_back(std::make_unique<TChartHistory>());
    addCurve(Curves, History.back()->Raw);
    addCurve(Overviews, History.back()->Envelope);
    addCurve(CoarseCurves, History.back()->Coarse);
    CurveShown.push_back(true);
    SetCurveColor(i, DefaultCurveColor);
  }
  ChooseDetail();
  QObject::connect(Chart, &QCustomPlot::beforeReplot, Chart, [this] { ChooseDetail(); });
  // The edit overlay's picture shows the chart as last drawn: a replot that was put off (while
  // a project loads) may come after the picture was taken, so every replot asks for a new one.
  QObject::connect(Chart, &QCustomPlot::afterReplot, Chart, [this] { SyncEditComp(); });
  QObject::connect(Chart, &QCustomPlot::mouseDoubleClick, Chart, [this] { ShowLiveWindow(); });
  Chart->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(Chart, &QWidget::customContextMenuRequested, Chart,
                   [this](const QPoint& at) { OpenChartMenu(this, Chart->mapToGlobal(at)); });
  Readout = new TChartReadout(this);
  ApplyExtent();

  SetSampleClock(TCompareTimer::NowMs);
  Streaming = true;
  TimedRefresh = true;
  HiddenAtRun = false;
}

TPXChart::~TPXChart() {
  SampleTimer.reset(); // joins the thread, which reads this chart and its sub-elements
  Readout->Detach();
}

void TPXChart::SetSampleClock(TCompareTimer::TClock clock) {
  SampleTimer = std::make_unique<TCompareTimer>(std::move(clock));
  SampleTimer->Interval = std::llround(Dutycycle() * 1000);
  SampleTimer->OnTick = [this](int64_t elapsed) { TakeSample(elapsed); };
}

void TPXChart::TakeSample(int64_t elapsedMs) {
  TChartSample s;
  s.Time = elapsedMs / 1000.0;
  // The values and Dirty belong to the decoding thread. The sample is stored under the same
  // lock, so the refresh that sees Dirty also finds the sample.
  const auto decoder = LockDecoder();
  for (size_t i = 0; i < Sampled.size(); ++i)
    s.Values[i] = Sampled[i]->Value;
  {
    std::lock_guard<std::mutex> lock(FSamplerLock);
    FSamplerTime += FDutycycle;
    s.SampleTime = FSamplerTime;
    FSamples.Add(s);
  }
  // Drawn at the next refresh whether or not a rule delivered a value: no sample waits.
  Dirty = true;
}

void TPXChart::TakeDelivered() {
  TPXInstrument::TakeDelivered();
  FSamples.Take(FTaken);
}

void TPXChart::TraceDropped() {
  const uint64_t dropped = FSamples.Dropped();
  if (dropped == FDroppedTraced) return;
  DebugTrace("Zeitdiagramm: " + std::to_string(dropped - FDroppedTraced) +
             " Abtastwerte verworfen, die Anzeige nahm zu lange keine ab");
  FDroppedTraced = dropped;
}

void TPXChart::UpdateDisplay() {
  TraceDropped();
  if (FTaken.empty()) return;
  for (size_t c = 0; c < Curves.size(); ++c) {
    FPoints.resize(FTaken.size());
    for (size_t k = 0; k < FTaken.size(); ++k)
      FPoints[k] = QCPGraphData(FTaken[k].Time, FTaken[k].Values[c]);
    History[c]->Append(FPoints.data(), static_cast<qsizetype>(FPoints.size()));
  }
  LastSampleTime = FTaken.back().SampleTime;
  FTaken.clear();
  Scroll();
  Chart->replot(QCustomPlot::rpQueuedReplot);
}

void TPXChart::Scroll() {
  const double edge = ExtentX.upper + PendingShift;
  const double behind = LastSampleTime > edge ? std::ceil((LastSampleTime - edge) / TimeSpan) : 0;
  if (Zoomed() || FPaused) {
    PendingShift += behind * TimeSpan;
    return;
  }
  const double shift = PendingShift + behind * TimeSpan;
  PendingShift = 0;
  if (shift <= 0) return;
  ExtentX += shift;
  ApplyExtent();
}

void TPXChart::ChooseDetail() {
  // All curves share their times: the first one's history decides for all.
  const QCPRange view = Chart->xAxis->range();
  const TChartHistory::TDetail detail = History[0]->DetailFor(view.lower, view.upper, OverviewFrom);
  for (size_t i = 0; i < Curves.size(); ++i) {
    Curves[i]->setVisible(CurveShown[i] && detail == TChartHistory::dtRaw);
    Overviews[i]->setVisible(CurveShown[i] && detail == TChartHistory::dtEnvelope);
    CoarseCurves[i]->setVisible(CurveShown[i] && detail == TChartHistory::dtCoarse);
  }
}

void TPXChart::SetCurveShown(int i, bool shown) {
  CurveShown[i] = shown;
  ChooseDetail();
  UpdateLegend();
}

void TPXChart::SetPaused(bool paused) {
  if (paused == FPaused) return;
  FPaused = paused;
  if (!paused) ShowLiveWindow();
}

void TPXChart::SetShowLegend(bool shown) {
  if (shown == FShowLegend) return;
  FShowLegend = shown;
  UpdateLegend();
}

void TPXChart::UpdateLegend() {
  QCPLegend* legend = Chart->legend;
  legend->clearItems();
  legend->setVisible(FShowLegend);
  if (FShowLegend)
    for (size_t i = 0; i < Curves.size(); ++i) {
      if (!CurveShown[i]) continue;
      Curves[i]->setName(QString::fromStdString(CurveRule(static_cast<int>(i))));
      Curves[i]->addToLegend(legend);
    }
  Replot();
}

bool TPXChart::Zoomed() const {
  return Chart->xAxis->range() != ExtentX || Chart->yAxis->range() != ExtentY;
}

void TPXChart::ShowLiveWindow() {
  ExtentX += PendingShift;
  PendingShift = 0;
  ApplyExtent();
  Chart->replot(QCustomPlot::rpQueuedReplot);
}

void TPXChart::ApplyExtent() {
  for (QCPAxis* axis : {Chart->xAxis, Chart->yAxis})
    static_cast<TChartTicker*>(axis->ticker().data())
        ->SetWindow(axis == Chart->xAxis ? ExtentX : ExtentY);
  Chart->xAxis->setRange(ExtentX);
  Chart->yAxis->setRange(ExtentY);
}

void TPXChart::Replot() {
  const bool now = isVisible() && !FileLoad.Loading;
  Chart->replot(now ? QCustomPlot::rpRefreshHint : QCustomPlot::rpQueuedReplot);
  SyncEditComp();
}

void TPXChart::ResetValue() {
  SampleTimer->Reset(); // no sample of the old clock follows
  {
    std::lock_guard<std::mutex> lock(FSamplerLock);
    FSamplerTime = 0;
    FSamples.Clear();
  }
  FTaken.clear();
  for (const auto& history : History)
    history->Clear();
  LastSampleTime = 0;
  PendingShift = 0;
  ExtentX = QCPRange(ScaleTMin, ScaleTMax);
  ExtentY = QCPRange(ScaleYMin, ScaleYMax);
  ApplyExtent();
  Chart->replot(QCustomPlot::rpQueuedReplot);
}

void TPXChart::StreamStart() {
  SampleTimer->Interval = std::llround(Dutycycle() * 1000);
  SampleTimer->SetActive(true);
}

void TPXChart::StreamStop() {
  SampleTimer->SetActive(false);
}

void TPXChart::NameChanged() {
  SetCaptionLine(CaptionLineText(true), ShowName || ShowSource || ShowUnit);
  Layout();
  if (FShowLegend) UpdateLegend(); // a rule changed
}

void TPXChart::Layout() {
  if (!Chart) return; // resize events during construction
  const int f = FrameWidth, w = std::max(width() - 2 * f, 0);
  PlaceCaptionLine();
  if (CaptionHeight > 0)
    Chart->setGeometry(f, CaptionAreaTop(), w, std::max(height() - 2 * f - CaptionHeight - 6, 0));
  else
    Chart->setGeometry(f, f, w, std::max(height() - 2 * f, 0));
}

void TPXChart::SetBackColor(int32_t color) {
  Chart->setBackground(ColorToQColor(color));
  TPXInstrument::SetBackColor(color);
  Replot();
}

void TPXChart::SetDutycycle(double value) {
  if (!std::isfinite(value)) return;
  FDutycycle = std::clamp(value, 0.01, 60.0);
  SyncEditComp();
}

void TPXChart::SetScaleEnd(double value, bool lower, bool time) {
  double& lo = time ? ScaleTMin : ScaleYMin;
  double& hi = time ? ScaleTMax : ScaleYMax;
  if (!SetRangeEnd(value, lower, lo, hi, time ? TimeSpan : ValueSpan)) return;
  (time ? ExtentX : ExtentY) = QCPRange(lo, hi);
  ApplyExtent();
  Replot();
}

void TPXChart::SetScaleTMin(double value) {
  SetScaleEnd(value, true, true);
}

void TPXChart::SetScaleTMax(double value) {
  SetScaleEnd(value, false, true);
}

void TPXChart::SetScaleYMin(double value) {
  SetScaleEnd(value, true, false);
}

void TPXChart::SetScaleYMax(double value) {
  SetScaleEnd(value, false, false);
}

void TPXChart::SetSpacingT(int32_t value) {
  SpacingT = std::clamp(value, 1, 100);
  Chart->xAxis->ticker()->setTickCount(SpacingT);
  Replot();
}

void TPXChart::SetSpacingY(int32_t value) {
  SpacingY = std::clamp(value, 1, 100);
  Chart->yAxis->ticker()->setTickCount(SpacingY);
  Replot();
}

int32_t TPXChart::CurveBackColor() const {
  return QColorToColor(Chart->axisRect()->backgroundBrush().color());
}

void TPXChart::SetCurveBackColor(int32_t color) {
  Chart->axisRect()->setBackground(ColorToQColor(color));
  Replot();
}

int32_t TPXChart::CurveColor(int i) const {
  return QColorToColor(Curves[i]->pen().color());
}

void TPXChart::SetCurveColor(int i, int32_t color) {
  // Filled squares without an outline (a pen set explicitly: an unset one means the line's).
  QCPScatterStyle points(QCPScatterStyle::ssSquare, 2);
  points.setPen(Qt::NoPen);
  points.setBrush(ColorToQColor(color));
  for (QCPGraph* graph : {Curves[i], Overviews[i], CoarseCurves[i]}) {
    graph->setPen(CurvePen(color));
    graph->setScatterStyle(points);
  }
  Replot();
}

// ---------------------------------------------------------------- records and rows

TFLAccessor<int32_t> ChartProps::CurveColor(int i) {
  return {[i](TFLObject o) { return As<TPXChart>(o)->CurveColor(i); },
          [i](TFLObject o, int32_t color) { As<TPXChart>(o)->SetCurveColor(i, color); }};
}

namespace ChartEntries {

void Scale(TPropertyTable& t) {
  using namespace ChartProps;
  t.Line();
  t.Real("dutycycle", Dutycycle).Row(NumberRow("Abtastperiode/Sek"));
  t.Line();
  t.Real("scaleTMin", ScaleTMin).Row(PairRow("Zeitskala X", "Min", "Max", ScaleTMax));
  t.Real("scaleTMax", ScaleTMax);
  t.Real("scaleYMin", ScaleYMin).Row(PairRow("Werteskala Y", "Min", "Max", ScaleYMax));
  t.Real("scaleYMax", ScaleYMax);
  t.Line();
  t.IntXY("spacing", SpacingT, SpacingY).Row(PairRow("Skalenteilung", "Zeit X", "Wert Y"));
  t.Line();
}

void Back(TPropertyTable& t) {
  ElementEntries::BackColor(t);
  t.Color("curveBackColor", ChartProps::CurveBackColor).Row(ColorRow("Kurvenhintergrund"));
}

} // namespace ChartEntries
