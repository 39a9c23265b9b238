// A week unattended at the fastest sampling period: a multi time chart (4 curves) and a time
// chart, offscreen, fed a simulated week of samples at 0.01 s through the real sampling
// hand-over and refresh ticks. Measured: the memory the charts take (chart_mb), a replot of
// both charts with the whole week in view (replot_ms), with half a day (replot_half_day_ms) and
// with the live window (replot_live_ms), and appending one refresh of samples (append_ms).
#include "document/uSheet.h"
#include "instruments/uChartReadout.h"
#include "instruments/uPXInstrument.h"
#include "instruments/uPXMultiTimeChart.h"
#include "instruments/uPXTimeChart.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include "bench_memory.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int PerSecond = 100;
constexpr long WeekSamples = 7L * 24 * 3600 * PerSecond;
/// Samples one refresh (400 ms) brings at 100 per second.
constexpr int PerRefresh = 40;
/// While the week is filled in, one tick takes this many samples (the work per sample is the
/// same; fewer ticks only make the filling quicker).
constexpr int PerFillTick = 4000;

double Wave(long i) {
  return 50 + 40 * std::sin(i * 0.001) + (i % 7);
}

struct TWorld {
  TPXMultiTimeChart* Multi = nullptr;
  TPXTimeChart* Single = nullptr;
  long NextSample = 0;
  double ChartMb = 0;
};

/// count samples of both charts, taken as the sampling threads take them, with changing
/// values on channel 5 (all four curves of the multi chart follow it).
void Sample(TWorld& w, int count) {
  for (int k = 0; k < count; ++k, ++w.NextSample) {
    {
      const auto lock = LockDecoder();
      w.Single->SetValue(Wave(w.NextSample));
      w.Multi->SetValue(Wave(w.NextSample + 500));
    }
    const int64_t ms = (w.NextSample + 1) * 1000 / PerSecond;
    w.Single->TakeSample(ms);
    w.Multi->TakeSample(ms);
  }
}

/// The program's window with both charts filled with a week of samples, once.
TWorld& World() {
  static TWorld world = [] {
    TWorld w;
    auto* window = new QWidget; // lives until the program ends, like the main window
    window->resize(1000, 700);
    auto* runSheet = new QWidget(window);
    runSheet->setGeometry(window->rect());
    CreateFirstSheet(runSheet);
    CreateMeasureCanvas();
    InitCore();
    window->show();
    QApplication::processEvents();
    const long before = ResidentBytes();
    w.Multi = new TPXMultiTimeChart(CurrentSheet); // owned by the sheet
    w.Single = new TPXTimeChart(CurrentSheet);
    w.Single->SetSource("#5");
    for (TPXChart* c : {static_cast<TPXChart*>(w.Multi), static_cast<TPXChart*>(w.Single)}) {
      c->SetWidth(900);
      c->SetHeight(300);
      c->SetDutycycle(1.0 / PerSecond);
    }
    w.Single->move(0, 320);
    CompileAll();
    QApplication::processEvents();
    while (w.NextSample < WeekSamples) {
      Sample(w, PerFillTick);
      Terminal->RefreshTick();
    }
    QApplication::processEvents();
    w.ChartMb = double(ResidentBytes() - before) / (1 << 20);
    return w;
  }();
  return world;
}

double Ms(std::chrono::nanoseconds total, benchmark::State& state) {
  return std::chrono::duration<double, std::milli>(total).count() / state.iterations();
}

/// Both charts replotted with the last `seconds` of the history in view (0: the live
/// window); the counter name says which. detail tells what the first curve was drawn from
/// (0 every point, 1 the envelope, 2 its coarse summary).
void Replot(benchmark::State& state, double seconds, const char* counter) {
  TWorld& w = World();
  std::chrono::nanoseconds total{0};
  const double end = double(w.NextSample) / PerSecond;
  for (TPXChart* c : {static_cast<TPXChart*>(w.Multi), static_cast<TPXChart*>(w.Single)})
    c->Chart->xAxis->setRange(seconds > 0 ? QCPRange(end - seconds, end) : c->ExtentX);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    w.Multi->Chart->replot(QCustomPlot::rpImmediateRefresh);
    w.Single->Chart->replot(QCustomPlot::rpImmediateRefresh);
    total += std::chrono::steady_clock::now() - start;
  }
  state.counters["detail"] = w.Multi->CoarseCurves[0]->visible() ? 2
                             : w.Multi->Overviews[0]->visible()  ? 1
                                                                 : 0;
  for (TPXChart* c : {static_cast<TPXChart*>(w.Multi), static_cast<TPXChart*>(w.Single)})
    c->ShowLiveWindow();
  state.counters[counter] = Ms(total, state);
  state.counters["chart_mb"] = w.ChartMb;
}

void BM_ChartWeekReplotAll(benchmark::State& state) {
  Replot(state, double(WeekSamples) / PerSecond, "replot_ms");
}

/// Half a day: the most envelope points a view draws before it takes the coarse summary.
void BM_ChartWeekReplotHalfDay(benchmark::State& state) {
  Replot(state, 12 * 3600, "replot_half_day_ms");
}

void BM_ChartWeekReplotLive(benchmark::State& state) {
  Replot(state, 0, "replot_live_ms");
}

/// One refresh: 40 samples of each chart taken by the samplers, then the tick that appends
/// them (the replots it queues run afterwards, from the event loop).
void BM_ChartWeekAppend(benchmark::State& state) {
  TWorld& w = World();
  std::chrono::nanoseconds total{0};
  for (auto _ : state) {
    state.PauseTiming();
    Sample(w, PerRefresh);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    Terminal->RefreshTick();
    total += std::chrono::steady_clock::now() - start;
  }
  state.counters["append_ms"] = Ms(total, state);
  state.counters["chart_mb"] = w.ChartMb;
  const TChartHistory& history = *w.Multi->History[0];
  state.counters["raw_points"] = double(history.Raw->size());
  state.counters["envelope_points"] = double(history.Envelope->size());
  state.counters["history_mb"] = double(history.Bytes()) * 5 / (1 << 20);
}

/// Mouse moves over the plot of the multi chart, the legend shown and the view over the last
/// `seconds` (0: the live window), each move followed by the repaint it asks for. With shift,
/// a Shift drag from the plot's left edge measures.
void MouseMoves(benchmark::State& state, double seconds, bool shift, const char* counter) {
  TWorld& w = World();
  TPXChart* c = w.Multi;
  c->SetShowLegend(true);
  const double end = double(w.NextSample) / PerSecond;
  c->Chart->xAxis->setRange(seconds > 0 ? QCPRange(end - seconds, end) : c->ExtentX);
  c->Chart->replot(QCustomPlot::rpImmediateRefresh);
  QApplication::processEvents();
  const QRect plot = c->Chart->axisRect()->rect();
  const int y = plot.center().y();
  const auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(x, y), c->Chart->mapToGlobal(QPointF(x, y)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  shift ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(c->Chart, &e);
  };
  if (shift) send(QEvent::MouseButtonPress, plot.left() + 5, Qt::LeftButton);
  std::chrono::nanoseconds total{0};
  int k = 0;
  for (auto _ : state) {
    // Back and forth over the plot, a few pixels a move as a hand moves the mouse.
    const int x = plot.left() + 10 + (k++ * 7) % (plot.width() - 20);
    const auto start = std::chrono::steady_clock::now();
    send(QEvent::MouseMove, x, shift ? Qt::LeftButton : Qt::NoButton);
    QApplication::processEvents(); // the repaint of the line and the box
    total += std::chrono::steady_clock::now() - start;
  }
  state.counters["lines"] = double(c->Readout->Lines().size()); // the time and four curves
  if (shift) send(QEvent::MouseButtonRelease, plot.left() + 5, Qt::NoButton);
  c->Readout->Clear();
  state.counters[counter] = Ms(total, state);
  c->SetShowLegend(false);
  c->ShowLiveWindow();
}

void BM_ChartWeekReadoutLive(benchmark::State& state) {
  MouseMoves(state, 0, false, "readout_ms");
}

void BM_ChartWeekReadoutWeek(benchmark::State& state) {
  MouseMoves(state, double(WeekSamples) / PerSecond, false, "readout_ms");
}

void BM_ChartWeekMeasureWeek(benchmark::State& state) {
  MouseMoves(state, double(WeekSamples) / PerSecond, true, "measure_ms");
}

} // namespace

BENCHMARK(BM_ChartWeekReplotAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartWeekReplotHalfDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartWeekReplotLive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartWeekReadoutLive)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_ChartWeekReadoutWeek)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_ChartWeekMeasureWeek)->Unit(benchmark::kMicrosecond)->Iterations(2000);
// Last, so that the replots see exactly the week; 1000 refreshes add 400 seconds more.
BENCHMARK(BM_ChartWeekAppend)->Unit(benchmark::kMillisecond)->Iterations(1000);
