// The time chart and the multi time chart: samples becoming points at their elapsed time, the
// window moving on page by page or owing the move while zoomed, the range and period setters,
// resetting, the four curves of the multi chart, and every sample of a burst arriving.
#include "InstrumentFixture.h"
#include "TestSupport.h"

#include "instruments/uPXMultiTimeChart.h"
#include "instruments/uPXTimeChart.h"
#include "propertypanel/uPropertyEditor.h"
#include "protocol/uCompile.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using TPoints = std::vector<std::pair<double, double>>;

TPoints Points(const TPXChart* chart, int curve = 0) {
  TPoints points;
  const TChartData* data = chart->History[curve]->Raw.get();
  for (auto it = data->constBegin(); it != data->constEnd(); ++it)
    points.emplace_back(it->key, it->value);
  return points;
}

/// Samples taken at 1, 2, 3 ... times the period, as the timer would pass them.
void Sample(TPXChart* chart, int count) {
  const auto start = static_cast<int64_t>(std::llround(chart->LastSampleTime * 1000));
  const auto step = static_cast<int64_t>(std::llround(chart->Dutycycle() * 1000));
  for (int i = 1; i <= count; ++i)
    chart->TakeSample(start + i * step);
}

void Refresh() {
  Terminal->RefreshTick();
}

QPoint PlotCentre(const TPXChart* chart) {
  return chart->Chart->axisRect()->rect().center();
}

/// One notch of the mouse wheel over the plotting area.
void Wheel(TPXChart* chart) {
  const QPointF at = PlotCentre(chart);
  QWheelEvent event(at, chart->Chart->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(chart->Chart, &event);
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

} // namespace

class TimeChartTest : public InstrumentTest {
protected:
  /// A time chart of channel 5 that has received its first value, so refreshes draw.
  TPXTimeChart* Receiving(double dutycycle = 0.25) {
    auto* c = Add<TPXTimeChart>();
    c->SetSource("#5");
    c->SetDutycycle(dutycycle);
    CompileAll();
    Decode("#5F1;");
    return c;
  }
};

// Every sample reaches the chart at the next refresh, also before the rule delivered a value
// (a silent channel, an empty or faulty rule): it then carries the value shown, 0. Nothing
// waits, so nothing piles up for the first value to append at once.
TEST_F(TimeChartTest, SamplesBecomePointsAtTheNextRefreshWhetherOrNotAValueArrived) {
  auto* c = Add<TPXTimeChart>();
  c->SetSource("#5");
  CompileAll();
  // The ticks of a 1000 ms timer run 2.5 s, stopped for 10 s and run again for 1 s.
  c->TakeSample(1000);
  Refresh();
  EXPECT_EQ(Points(c), (TPoints{{1, 0}})) << "drawn before the first value, at 0";
  Decode("#5F12,3;");
  c->TakeSample(2000);
  Decode("#5F4;");
  c->TakeSample(3500);
  Refresh();
  EXPECT_EQ(Points(c), (TPoints{{1, 0}, {2, 12.3}, {3.5, 4}}));
  EXPECT_DOUBLE_EQ(c->LastSampleTime, 3 * 0.2);
  Refresh();
  EXPECT_EQ(Points(c).size(), 3u) << "nothing is appended twice";
  for (const char* rule : {"", "#5+", "#6"}) {
    auto* silent = Add<TPXTimeChart>();
    silent->SetSource(rule);
    CompileAll();
    silent->TakeSample(200);
    Refresh();
    EXPECT_EQ(Points(silent), (TPoints{{0.2, 0}})) << "rule '" << rule << "'";
  }
}

TEST_F(TimeChartTest, WindowMovesOnByWholeWindowsPastItsRightEdge) {
  struct TCase {
    double TMin, TMax;
    int Samples; // of 0.25 s each, drawn in one refresh
    double From, To;
  };
  const TCase cases[] = {
      {0, 20, 80, 0, 20},   // 20 s is still inside
      {0, 20, 81, 20, 40},  // 20.25 s is past the edge: one window on
      {0, 20, 161, 40, 60}, // a late refresh catches up by whole windows
      {0, 2, 41, 10, 12},   // a window shorter than a refresh keeps up with the time too
      {5, 10, 81, 20, 25},  // windows stay on the grid of the configured one
      {-10, 0, 1, 0, 10},   // a window ending at 0 moves as soon as time runs
  };
  for (const auto& c : cases) {
    auto* chart = Receiving();
    chart->SetScaleTMin(c.TMin);
    chart->SetScaleTMax(c.TMax);
    Sample(chart, c.Samples);
    Refresh();
    EXPECT_EQ(chart->ExtentX, QCPRange(c.From, c.To))
        << c.TMin << ".." << c.TMax << " " << c.Samples;
    EXPECT_EQ(chart->Chart->xAxis->range(), chart->ExtentX) << "the view follows";
    EXPECT_EQ(chart->Chart->yAxis->range(), QCPRange(0, 10));
    EXPECT_FALSE(chart->Zoomed());
  }
}

TEST_F(TimeChartTest, WhileZoomedTheMoveIsOwedUntilADoubleClickReturns) {
  auto* c = Receiving();
  QApplication::processEvents();
  Sample(c, 40); // 10 s
  Refresh();
  Wheel(c);
  ASSERT_TRUE(c->Zoomed());
  const QCPRange view = c->Chart->xAxis->range();
  EXPECT_LT(view.size(), 20);

  Sample(c, 41); // 20.25 s
  Refresh();
  EXPECT_EQ(c->PendingShift, 20);
  EXPECT_EQ(c->ExtentX, QCPRange(0, 20));
  EXPECT_EQ(c->Chart->xAxis->range(), view) << "the zoomed view stays where the user put it";
  Sample(c, 80); // 40.25 s
  Refresh();
  EXPECT_EQ(c->PendingShift, 40);

  QTest::mouseDClick(c->Chart, Qt::LeftButton, Qt::NoModifier, PlotCentre(c));
  EXPECT_FALSE(c->Zoomed());
  EXPECT_EQ(c->PendingShift, 0);
  EXPECT_EQ(c->Chart->xAxis->range(), QCPRange(40, 60));
  EXPECT_EQ(Points(c).size(), 161u) << "zooming keeps every point";
}

TEST_F(TimeChartTest, RangeSettersNeverMakeAnEmptyOrReversedRange) {
  struct TCase {
    char Axis;  // 'T' time, 'Y' value
    bool Lower; // the setter of the lower end
    double Value;
    double Min, Max; // what the range becomes from 0..20 (T) or 0..10 (Y)
  };
  const TCase cases[] = {
      {'T', true, 5, 5, 20},     {'T', true, 20, 20, 40},  {'T', true, 25, 25, 45},
      {'T', false, 50, 0, 50},   {'T', false, 0, -20, 0},  {'T', false, -5, -25, -5},
      {'Y', true, -3, -3, 10},   {'Y', true, 12, 12, 22},  {'Y', false, -1, -11, -1},
      {'T', true, NaN, 0, 20},   {'T', false, Inf, 0, 20}, {'Y', false, -Inf, 0, 10},
      {'T', true, 1e300, 0, 20}, // 1e300 + 20 is 1e300 again: no range, ignored
  };
  for (const auto& c : cases) {
    auto* chart = Add<TPXTimeChart>();
    const bool t = c.Axis == 'T';
    if (t)
      c.Lower ? chart->SetScaleTMin(c.Value) : chart->SetScaleTMax(c.Value);
    else
      c.Lower ? chart->SetScaleYMin(c.Value) : chart->SetScaleYMax(c.Value);
    const double min = t ? chart->ScaleTMin : chart->ScaleYMin;
    const double max = t ? chart->ScaleTMax : chart->ScaleYMax;
    const double span = t ? chart->TimeSpan : chart->ValueSpan;
    EXPECT_EQ(min, c.Min) << c.Axis << c.Lower << " " << c.Value;
    EXPECT_EQ(max, c.Max) << c.Axis << c.Lower << " " << c.Value;
    EXPECT_EQ(span, c.Max - c.Min);
    EXPECT_EQ((t ? chart->Chart->xAxis : chart->Chart->yAxis)->range(), QCPRange(c.Min, c.Max));
  }
}

TEST_F(TimeChartTest, SamplingPeriodIsKeptWithinItsBoundsAndTakenAtConnect) {
  struct TCase {
    double Set, Kept;
    int64_t Interval;
  };
  const TCase cases[] = {
      {0.001, 0.01, 10}, {120, 60, 60000}, {0.5, 0.5, 500}, {NaN, 0.2, 200}, {-Inf, 0.2, 200},
  };
  for (const auto& c : cases) {
    auto* chart = Add<TPXTimeChart>();
    chart->SetDutycycle(c.Set);
    EXPECT_EQ(chart->Dutycycle(), c.Kept) << c.Set;
    chart->StreamStart();
    EXPECT_EQ(chart->SampleTimer->Interval, c.Interval) << c.Set;
    EXPECT_TRUE(chart->SampleTimer->Active());
    chart->StreamStop();
    EXPECT_FALSE(chart->SampleTimer->Active());
  }
  // A new period counts for the sample time at once.
  auto* chart = Receiving(0.2);
  chart->TakeSample(200);
  chart->SetDutycycle(0.5);
  chart->TakeSample(400);
  Refresh();
  EXPECT_DOUBLE_EQ(chart->LastSampleTime, 0.7);
}

TEST_F(TimeChartTest, ResetEmptiesTheChartAndStartsAgainAtZero) {
  auto* c = Receiving();
  QApplication::processEvents();
  Sample(c, 81);
  Refresh();
  Wheel(c);
  Sample(c, 80);
  Refresh();
  ASSERT_EQ(c->PendingShift, 20);
  Sample(c, 3); // still waiting for the next refresh

  c->ResetValue();
  EXPECT_TRUE(Points(c).empty());
  EXPECT_EQ(c->History[0]->Bytes(), 0u) << "the memory of the points is given back";
  EXPECT_EQ(c->LastSampleTime, 0);
  EXPECT_EQ(c->PendingShift, 0);
  EXPECT_FALSE(c->Zoomed());
  EXPECT_EQ(c->Chart->xAxis->range(), QCPRange(0, 20));

  c->TakeSample(250);
  Refresh();
  EXPECT_EQ(Points(c), (TPoints{{0.25, 1}}));
  EXPECT_EQ(c->LastSampleTime, 0.25);
}

TEST_F(TimeChartTest, CaptionLineAndLayout) {
  struct TCase {
    bool Multi, Name, Unit, Source;
    const char* Caption; // empty: hidden
  };
  const TCase cases[] = {
      {false, false, false, false, ""},
      {false, true, false, false, "Ofen"},
      {false, true, true, true, "Ofen in °C =#5*2"},
      {false, false, false, true, " =#5*2"},
      {true, true, true, false, "Ofen in °C"},
      {true, false, true, false, " in °C"},
  };
  for (const auto& c : cases) {
    TPXChart* chart =
        c.Multi ? static_cast<TPXChart*>(Add<TPXMultiTimeChart>()) : Add<TPXTimeChart>();
    chart->SetDenom("Ofen");
    chart->SetSource("#5*2");
    chart->SetUnitText("°C");
    chart->SetShowName(c.Name);
    chart->SetShowUnit(c.Unit);
    if (!c.Multi) chart->SetShowSource(c.Source);
    chart->SetFrameWidth(4);
    const bool shown = *c.Caption != 0;
    EXPECT_EQ(chart->NameLabel->isVisible(), shown) << c.Caption;
    EXPECT_EQ(chart->NameLabel->text().toStdString(), c.Caption);
    const int h = chart->CaptionHeight;
    EXPECT_EQ(h > 0, shown);
    EXPECT_EQ(chart->NameLabel->geometry(), QRect(10, 7, 286, h));
    EXPECT_EQ(chart->Chart->geometry(),
              shown ? QRect(4, 4 + h + 5, 292, 200 - 8 - h - 6) : QRect(4, 4, 292, 192))
        << c.Caption;
  }
}

TEST_F(TimeChartTest, ChartIsConfiguredAsItsPropertiesSay) {
  auto* c = Add<TPXTimeChart>();
  QCustomPlot* plot = c->Chart;
  EXPECT_EQ(plot->geometry(), QRect(6, 6, 288, 188));
  for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
    EXPECT_EQ(axis->tickLabelFont().family(), "Arial");
    EXPECT_EQ(axis->tickLabelFont().pointSize(), 10);
    EXPECT_EQ(axis->grid()->pen(), QPen(QColor(128, 128, 128), 0, Qt::SolidLine));
    EXPECT_EQ(axis->ticker()->tickCount(), 5);
  }
  EXPECT_EQ(plot->xAxis->range(), QCPRange(0, 20));
  EXPECT_EQ(plot->yAxis->range(), QCPRange(0, 10));
  const QCPScatterStyle points = c->Curves[0]->scatterStyle();
  EXPECT_EQ(points.shape(), QCPScatterStyle::ssSquare);
  EXPECT_EQ(points.size(), 2);
  EXPECT_EQ(points.pen().style(), Qt::NoPen);
  EXPECT_EQ(c->CurveColor(0), 0x001C46F0);
  EXPECT_EQ(points.brush().color(), QColor(0xF0, 0x46, 0x1C));
  EXPECT_EQ(c->Curves[0]->lineStyle(), QCPGraph::lsLine);
  EXPECT_EQ(c->CurveBackColor(), 0x00FFFFFF);
  EXPECT_EQ(c->GetBackColor(), 0x00F0F0F0);

  c->SetSpacingT(8);
  c->SetSpacingY(0);
  EXPECT_EQ(plot->xAxis->ticker()->tickCount(), 8);
  EXPECT_EQ(c->SpacingY, 1) << "at least one interval";
  c->SetBackColor(0x00102030);
  c->SetCurveBackColor(0x00405060);
  c->SetCurveColor(0, 0x00FF0000);
  plot->replot();
  // The instrument's picture, as the sheet shows it: the chart is drawn in it.
  const QImage pixels = c->grab().toImage();
  const QPoint at = plot->pos();
  EXPECT_EQ(pixels.pixelColor(at + QPoint(1, 1)), QColor(0x30, 0x20, 0x10))
      << "the chart's own colour";
  EXPECT_EQ(pixels.pixelColor(at + PlotCentre(c) + QPoint(7, 7)), QColor(0x60, 0x50, 0x40))
      << "the plotting area";
  EXPECT_EQ(c->CurveBackColor(), 0x00405060);
  EXPECT_EQ(c->Curves[0]->scatterStyle().brush().color(), QColor(0, 0, 0xFF));
}

TEST_F(TimeChartTest, EverySampleOfABurstReachesTheChartWhateverTheRefreshDelay) {
  TSteppedClock clock;
  auto* c = Receiving(0.01);
  c->SetSampleClock(clock.Clock());
  c->StreamStart();
  // Refreshes come late (up to 1.5 s, 150 samples) and at uneven times: the clock moves on by
  // each delay, and the refresh follows once the timer has taken every sample due by then
  // (one look at the clock per sample, then two that take none).
  size_t largestStep = 0, before = 0;
  int64_t now = 0;
  for (int delay : {40, 1500, 5, 300, 0, 700}) {
    now += delay;
    clock.Set(now);
    const int64_t reads = clock.Reads();
    ASSERT_TRUE(WaitFor([&] { return clock.Reads() >= reads + delay / 10 + 2; })) << now;
    Refresh();
    largestStep = std::max(largestStep, Points(c).size() - before);
    before = Points(c).size();
  }
  c->StreamStop();
  Refresh();
  const TPoints points = Points(c);
  ASSERT_EQ(points.size(), 254u) << "one point for every 10 ms of 2545 ms";
  EXPECT_EQ(largestStep, 150u) << "one refresh drew the 150 samples of 1.5 s";
  EXPECT_NEAR(c->LastSampleTime, 2.54, 1e-6) << "one point per sample";
  for (size_t k = 0; k < points.size(); ++k) {
    // Tick k + 1 fires at k + 1 intervals or later (catching up), never earlier.
    ASSERT_GE(points[k].first, 0.01 * (k + 1) - 1e-9) << k;
    if (k > 0) {
      ASSERT_GE(points[k].first, points[k - 1].first) << k;
    }
    ASSERT_EQ(points[k].second, 1);
  }
}

// The real sampling timer on a stepped clock: a period of 1 s, connected for 2.5 s,
// disconnected for 10 s and connected again for 1 s gives samples at 1, 2 and 3.5 s.
TEST_F(TimeChartTest, TimeAxisContinuesAcrossDisconnectAndConnect) {
  TSteppedClock clock;
  auto* c = Receiving(1.0);
  c->SetSampleClock(clock.Clock());
  // Moves the clock to ms and waits until the chart drew count points and the timer has
  // looked at the clock twice more without a further tick.
  const auto stepTo = [&](int64_t ms, size_t count) {
    clock.Set(ms);
    c->SampleTimer->Wake(); // the timer sleeps until a tick is due by the steady clock
    ASSERT_TRUE(WaitFor([&] {
      Refresh();
      return Points(c).size() >= count;
    })) << "at "
        << ms;
    const int64_t reads = clock.Reads();
    ASSERT_TRUE(WaitFor([&] {
      c->SampleTimer->Wake();
      return clock.Reads() >= reads + 2;
    })) << "at "
        << ms;
    Refresh();
    ASSERT_EQ(Points(c).size(), count) << "at " << ms;
  };
  c->StreamStart();
  stepTo(1000, 1);
  stepTo(2000, 2);
  stepTo(2500, 2);
  c->StreamStop();
  clock.Set(12500);
  Decode("#5F7;");
  c->StreamStart();
  stepTo(13000, 2);
  stepTo(13500, 3);
  c->StreamStop();
  EXPECT_EQ(Points(c), (TPoints{{1, 1}, {2, 1}, {3.5, 7}}));
  EXPECT_DOUBLE_EQ(c->LastSampleTime, 3.0) << "three periods of 1 s";
}

// ---------------------------------------------------------------- the multi time chart

TEST_F(TimeChartTest, MultiChartDrawsItsFourCurvesWhetherOrNotCurveOneReceives) {
  struct TCase {
    const char* Rule1;
    double Values[4];
  };
  const TCase cases[] = {
      {"#5", {3, 5, 7, 9}},
      {"#6", {0, 5, 7, 9}}, // curve 1 receives nothing: the others are drawn all the same
  };
  for (const auto& c : cases) {
    auto* m = Add<TPXMultiTimeChart>();
    EXPECT_EQ(m->CurveSource(1), "#5+2");
    m->SetCurveSource(0, c.Rule1);
    m->SetDutycycle(0.01);
    CompileAll();
    Decode("#5F3;");
    Connect();
    m->StreamStart();
    ASSERT_TRUE(WaitFor([&] {
      Decode("#5F3;");
      Refresh();
      return Points(m, 3).size() >= 10;
    })) << c.Rule1;
    m->StreamStop();
    Refresh();
    for (int i = 0; i < 4; ++i) {
      const TPoints points = Points(m, i);
      EXPECT_EQ(points.size(), Points(m, 0).size()) << "curve " << i + 1;
      for (const auto& p : points)
        ASSERT_EQ(p.second, c.Values[i]) << c.Rule1 << " curve " << i + 1;
    }
  }
}

TEST_F(TimeChartTest, MultiChartActiveSwitchHidesACurveThatGoesOnRecording) {
  auto* m = Add<TPXMultiTimeChart>();
  CompileAll();
  Decode("#5F1;");
  m->SetCurveActive(2, false);
  EXPECT_FALSE(m->Curves[2]->visible());
  EXPECT_TRUE(m->Curves[1]->visible());
  m->TakeSample(200);
  Refresh();
  EXPECT_EQ(Points(m, 2), (TPoints{{0.2, 5}})) << "a hidden curve is still sampled";
  m->SetCurveActive(2, true);
  EXPECT_TRUE(m->Curves[2]->visible());
}

TEST_F(TimeChartTest, MultiChartCompileStateOverItsFourRules) {
  for (const auto& c : FourRulesCases) {
    auto* m = Add<TPXMultiTimeChart>();
    for (int i = 0; i < 4; ++i)
      m->SetCurveSource(i, c.Rules[i]);
    CompileAll();
    m->ShowValidity();
    EXPECT_EQ(m->Frame->PenColor(), c.Color) << c.Rules[0] << "|" << c.Rules[2];
  }
}

TEST_F(TimeChartTest, MultiChartPageSwitchesCurvesAndKeepsTheTimeSpan) {
  auto* m = Add<TPXMultiTimeChart>();
  TPropertyEditor::ShowListing(m->GetListing(), m->AsObject());
  const auto& rows = TPXMultiTimeChart::Listing->Entries;
  auto* rule3 = dynamic_cast<TEEEEingangUAuswahl*>(rows[5]);
  auto* time = dynamic_cast<TEEERealPaar*>(rows[14]);
  ASSERT_TRUE(rule3 && time);
  EXPECT_EQ(rule3->Edit->text(), "#5+4");
  EXPECT_TRUE(rule3->Switch->isChecked());
  rule3->Switch->click();
  EXPECT_FALSE(m->Curves[2]->visible()) << "hidden at once";
  EXPECT_FALSE(m->Active[2]);

  time->Edit2->clear();
  QTest::keyClicks(time->Edit2, QString::fromStdString(Loc("-2,5")));
  QTest::keyClick(time->Edit2, Qt::Key_Return);
  EXPECT_EQ(m->ScaleTMin, -22.5) << "Max below Min moves Min so that the span stays";
  EXPECT_EQ(time->Edit1->text().toStdString(), Loc("-22,5")) << "the page shows it";
  TPropertyEditor::HidePanel();
}

// Zooming into the raw tier shows every point; a view that holds more points than it has
// pixels for, or reaches back before the raw tier, shows the envelope.
TEST_F(TimeChartTest, ViewsWideOrBeforeTheRawTierDrawTheEnvelope) {
  auto* c = Add<TPXTimeChart>();
  TChartHistory& history = *c->History[0];
  // A quarter more than the raw tier holds: the first quarter lives on in the envelope only.
  std::vector<QCPGraphData> points(TChartHistory::RawPoints + TChartHistory::RawPoints / 4);
  for (size_t k = 0; k < points.size(); ++k)
    points[k] = QCPGraphData(k * 0.01, static_cast<double>(k % 100));
  history.Append(points.data(), static_cast<qsizetype>(points.size()));
  const double rawFrom = history.RawFrom(), end = points.back().key;
  ASSERT_EQ(rawFrom, points[TChartHistory::RawPoints / 4].key);
  struct TCase {
    const char* Name;
    double From, To;
    bool Envelope;
  };
  const TCase cases[] = {
      {"within the raw tier", rawFrom, rawFrom + 20, false},
      {"the live window", end - 20, end, false},
      {"reaching back before the raw tier", rawFrom - 20, rawFrom + 20, true},
      {"long before it", 0, 20, true},
      {"more points than pixels", rawFrom, end, true},
  };
  for (const TCase& v : cases) {
    c->Chart->xAxis->setRange(v.From, v.To);
    c->Chart->replot();
    EXPECT_EQ(c->Overviews[0]->visible(), v.Envelope) << v.Name;
    EXPECT_EQ(c->Curves[0]->visible(), !v.Envelope) << v.Name;
  }
  c->ResetValue();
  EXPECT_TRUE(history.Envelope->isEmpty());
  EXPECT_TRUE(history.Raw->isEmpty());
  EXPECT_EQ(history.RawFrom(), -Inf) << "a new history keeps every point again";
}
