// A time chart holding a day of samples at 100 per second (10 000 000 points), offscreen: one
// refresh worth of samples appended through the real hand-over (append_ms), a replot of the live
// window (replot_live_ms) and of the whole history (replot_all_ms), and the memory the points
// take (bytes_per_point: the curve's storage; rss_bytes_per_point: what the process grew by).
#include "document/uSheet.h"
#include "instruments/uPXInstrument.h"
#include "instruments/uPXTimeChart.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr long PointCount = 10'000'000;
constexpr int PerSecond = 100;
/// Samples one refresh (400 ms) brings at 100 per second.
constexpr int PerRefresh = 40;

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

double Wave(long i) {
  return 50 + 40 * std::sin(i * 0.001) + (i % 7);
}

struct TWorld {
  TPXTimeChart* Chart = nullptr;
  long NextSample = 0;
  double RssPerPoint = 0;
};

/// The samples of one refresh, taken as the sampling thread takes them, with changing values.
void Sample(TWorld& w) {
  for (int k = 0; k < PerRefresh; ++k, ++w.NextSample) {
    {
      const auto lock = LockDecoder();
      w.Chart->SetValue(Wave(w.NextSample));
    }
    w.Chart->TakeSample((w.NextSample + 1) * 1000 / PerSecond);
  }
}

void Feed(TWorld& w) {
  Sample(w);
  Terminal->RefreshTick();
}

/// The program's window with one chart of channel 5 filled with a day of samples, once.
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
    w.Chart = new TPXTimeChart(CurrentSheet); // owned by the sheet
    w.Chart->SetSource("#5");
    w.Chart->SetWidth(900);
    w.Chart->SetHeight(400);
    w.Chart->SetDutycycle(1.0 / PerSecond);
    CompileAll();
    {
      const auto lock = LockDecoder();
      w.Chart->SetValue(1);
    }
    window->show();
    QApplication::processEvents();
    // Filled as the sampler and the refreshes of a day would fill it.
    const long before = ResidentBytes();
    while (w.NextSample < PointCount)
      Feed(w);
    QApplication::processEvents();
    w.RssPerPoint = double(ResidentBytes() - before) / PointCount;
    return w;
  }();
  return world;
}

double Ms(std::chrono::nanoseconds total, benchmark::State& state) {
  return std::chrono::duration<double, std::milli>(total).count() / state.iterations();
}

/// One refresh: 40 samples taken by the sampler, then the tick that appends them.
void BM_ChartAppend(benchmark::State& state) {
  TWorld& w = World();
  std::chrono::nanoseconds total{0};
  for (auto _ : state) {
    state.PauseTiming();
    Sample(w);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    Terminal->RefreshTick();
    total += std::chrono::steady_clock::now() - start;
  }
  state.counters["append_ms"] = Ms(total, state);
  state.counters["points"] = double(w.Chart->CurveData[0]->size());
}

void Replot(benchmark::State& state, bool whole, const char* counter) {
  TWorld& w = World();
  QCPAxis* x = w.Chart->Chart->xAxis;
  x->setRange(whole ? QCPRange(0, double(w.NextSample) / PerSecond) : w.Chart->ExtentX);
  std::chrono::nanoseconds total{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    w.Chart->Chart->replot(QCustomPlot::rpImmediateRefresh);
    total += std::chrono::steady_clock::now() - start;
  }
  x->setRange(w.Chart->ExtentX);
  state.counters[counter] = Ms(total, state);
}

void BM_ChartReplotLive(benchmark::State& state) {
  Replot(state, false, "replot_live_ms");
}

void BM_ChartReplotAll(benchmark::State& state) {
  Replot(state, true, "replot_all_ms");
}

void BM_ChartMemory(benchmark::State& state) {
  TWorld& w = World();
  const TChartData& points = *w.Chart->CurveData[0];
  for (auto _ : state)
    benchmark::DoNotOptimize(points.size());
  const TChartData& overview = *points.Overview;
  state.counters["bytes_per_point"] = double(points.Capacity() + overview.Capacity()) *
                                      sizeof(QCPGraphData) / double(points.size());
  state.counters["rss_bytes_per_point"] = w.RssPerPoint;
}

} // namespace

BENCHMARK(BM_ChartMemory)->Iterations(1);
BENCHMARK(BM_ChartReplotLive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartReplotAll)->Unit(benchmark::kMillisecond);
// Last, so that the replots see exactly the day's points; 1000 refreshes add 40 000 more.
BENCHMARK(BM_ChartAppend)->Unit(benchmark::kMillisecond)->Iterations(1000);
