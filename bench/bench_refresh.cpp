// The refresh tick on a real sheet (offscreen): how long it holds DecoderLock (lock_ms) and how
// long the whole tick takes (refresh_ms) with 200 dirty instruments of one class; and for the
// graphic instruments the tick with the sheet painted into an image, with and without the cached
// faces of their drawings.
// The LED is not refreshed by the tick: its case delivers a burst of values to 200 LEDs under the
// lock and then lets the GUI thread run the queued colour changes. A chart's tick appends the
// samples its sampling thread took and queues the replot, which the event loop runs afterwards.
#include "document/uSheet.h"
#include "instruments/uPXAnalogDisp.h"
#include "instruments/uPXBargraph.h"
#include "instruments/uPXButton.h"
#include "instruments/uPXFileRec.h"
#include "instruments/uPXInstrument.h"
#include "instruments/uPXMultiTimeChart.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXPicture.h"
#include "instruments/uPXRemoteLabel.h"
#include "instruments/uPXSwitch.h"
#include "instruments/uPXTimeChart.h"
#include "instruments/uPXled.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int InstrumentCount = 200;

/// The program's window with its run sheet and first sheet, once for all cases.
QWidget* RunSheet() {
  static QWidget* window = [] {
    auto* w = new QWidget; // lives until the program ends, like the main window
    w->resize(1600, 1000);
    auto* runSheet = new QWidget(w);
    runSheet->setGeometry(w->rect());
    CreateFirstSheet(runSheet);
    CreateMeasureCanvas();
    w->show();
    return w;
  }();
  return window;
}

/// What a receive thread delivers to an instrument: a number or a text.
enum class TFeed { Number, Text };

/// Times the refresh ticks of the instruments on the sheet: before each tick (not timed) deliver
/// gives them new values under DecoderLock as a receive thread would, and sample (if any) runs
/// after it, outside the lock, as a sampling thread would; the tick and then paint (if any) are
/// timed as a whole (refresh_ms) and the tick's locked part (lock_ms). The sheet is emptied
/// afterwards.
void TimeTicks(benchmark::State& state, TTerminal& terminal, const std::function<void()>& deliver,
               const std::function<void()>& paint, const std::function<void()>& sample = {}) {
  CompileAll(); // builds the refresh list
  std::chrono::nanoseconds locked{0}, whole{0};
  for (auto _ : state) {
    state.PauseTiming();
    {
      std::lock_guard<std::mutex> lock(terminal.DecoderLock);
      deliver();
    }
    if (sample) sample();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    terminal.RefreshTick();
    if (paint) paint();
    whole += std::chrono::steady_clock::now() - start;
    locked += terminal.RefreshLockHeld;
  }
  const auto ms = [&](std::chrono::nanoseconds total) {
    return benchmark::Counter(std::chrono::duration<double, std::milli>(total).count(),
                              benchmark::Counter::kAvgIterations);
  };
  state.counters["lock_ms"] = ms(locked);
  state.counters["refresh_ms"] = ms(whole);
  CurrentSheet->ClearElements();
  RefreshList.Clear();
}

/// 200 instruments of class T on the sheet, all given the same new value or text before every
/// tick.
template <class T> void BM_Refresh(benchmark::State& state, TFeed feed) {
  RunSheet();
  TTerminal& terminal = InitCore();
  std::vector<T*> instruments;
  for (int i = 0; i < InstrumentCount; ++i) {
    auto* e = new T(CurrentSheet); // owned by the sheet
    e->move((i % 10) * 150, (i / 10) * 45);
    e->SetSource("#" + std::to_string(i + 1));
    instruments.push_back(e);
  }
  double value = 0;
  TimeTicks(
      state, terminal,
      [&] {
        value += 1.25;
        const std::string text = "Wert " + std::to_string(value);
        for (T* e : instruments)
          feed == TFeed::Number ? e->SetValue(value) : e->SetText(text);
      },
      nullptr);
}

/// 200 charts of class T, each given a new value and then one sample before every tick; the tick
/// and the replot it queued, which the event loop runs, are timed together.
template <class T> void BM_RefreshChart(benchmark::State& state) {
  RunSheet();
  TTerminal& terminal = InitCore();
  std::vector<T*> charts;
  for (int i = 0; i < InstrumentCount; ++i) {
    auto* e = new T(CurrentSheet); // owned by the sheet
    e->move((i % 10) * 150, (i / 10) * 45);
    e->SetSource("#" + std::to_string(i + 1));
    charts.push_back(e);
  }
  double value = 0;
  int64_t elapsedMs = 0;
  TimeTicks(
      state, terminal,
      [&] {
        value += 1.25;
        for (T* e : charts)
          e->SetValue(value);
      },
      [] { QCoreApplication::processEvents(); },
      [&] {
        elapsedMs += 200;
        for (T* e : charts)
          e->TakeSample(elapsedMs);
      });
}

/// 100 analog displays and 100 bar graphs, every one with a new value of its own before each
/// tick (most bars change their lit segments); the tick and the painting of the whole sheet
/// into an image are timed together, with the drawings' faces cached or painted every time.
void BM_RefreshPainted(benchmark::State& state, bool cacheFace) {
  RunSheet();
  TTerminal& terminal = InitCore();
  std::vector<TPXElement*> instruments;
  for (int i = 0; i < InstrumentCount / 2; ++i) {
    auto* a = new TPXAnalogDisp(CurrentSheet); // owned by the sheet
    a->move((i % 8) * 200, (i / 8) * 42);
    a->Control->CacheFace = cacheFace;
    instruments.push_back(a);
    auto* b = new TPXBargraph(CurrentSheet);
    b->move((i % 32) * 50, 550 + (i / 32) * 100);
    b->Control->CacheFace = cacheFace;
    instruments.push_back(b);
  }
  for (size_t i = 0; i < instruments.size(); ++i)
    instruments[i]->SetSource("#" + std::to_string(i + 1));
  QWidget* client = CurrentSheet->Client();
  QImage image(client->size(), QImage::Format_ARGB32_Premultiplied);
  double step = 0;
  TimeTicks(
      state, terminal,
      [&] {
        step += 13.7;
        for (size_t i = 0; i < instruments.size(); ++i)
          instruments[i]->SetValue(std::fmod(step + 3.1 * static_cast<double>(i), 100.0));
      },
      [&] { client->render(&image); });
}

/// 200 LEDs each receive ValuesPerLed values under DecoderLock (lock_ms, as receive threads
/// would deliver them between two events of the GUI thread); then the GUI thread handles its
/// events, which shows the colours (refresh_ms). posts counts the colour changes handed over
/// per round (one per LED, however many values it received), calls the queued calls (one for
/// all of them).
void BM_LedBurst(benchmark::State& state) {
  constexpr int ValuesPerLed = 10;
  RunSheet();
  TTerminal& terminal = InitCore();
  std::vector<TPXled*> leds;
  for (int i = 0; i < InstrumentCount; ++i) {
    auto* e = new TPXled(CurrentSheet); // owned by the sheet
    e->move((i % 20) * 60, (i / 20) * 60);
    e->SetColorQty(10);
    leds.push_back(e);
  }
  QCoreApplication::processEvents();
  double value = 0;
  long posts = 0;
  const long callsBefore = TPXled::QueuedCalls();
  std::chrono::nanoseconds locked{0}, whole{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      std::lock_guard<std::mutex> lock(terminal.DecoderLock);
      for (int k = 0; k < ValuesPerLed; ++k) {
        value = value >= 10 ? 0 : value + 1;
        for (TPXled* e : leds)
          e->SetValue(value);
      }
    }
    const auto delivered = std::chrono::steady_clock::now();
    QCoreApplication::processEvents();
    locked += delivered - start;
    whole += std::chrono::steady_clock::now() - delivered;
  }
  for (TPXled* e : leds)
    posts += e->ColorPosts;
  const auto ms = [&](std::chrono::nanoseconds total) {
    return benchmark::Counter(std::chrono::duration<double, std::milli>(total).count(),
                              benchmark::Counter::kAvgIterations);
  };
  state.counters["lock_ms"] = ms(locked);
  state.counters["refresh_ms"] = ms(whole);
  state.counters["posts"] =
      benchmark::Counter(static_cast<double>(posts), benchmark::Counter::kAvgIterations);
  state.counters["calls"] = benchmark::Counter(
      static_cast<double>(TPXled::QueuedCalls() - callsBefore), benchmark::Counter::kAvgIterations);
  CurrentSheet->ClearElements();
}

template <class T> void Register(const char* name, TFeed feed) {
  benchmark::RegisterBenchmark((std::string("BM_Refresh/") + name).c_str(), BM_Refresh<T>, feed)
      ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // One line per instrument class.
  Register<TPXNumericDisp>("NumericDisp", TFeed::Number);
  benchmark::RegisterBenchmark("BM_Refresh/TimeChart", BM_RefreshChart<TPXTimeChart>)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Refresh/MultiTimeChart", BM_RefreshChart<TPXMultiTimeChart>)
      ->Unit(benchmark::kMillisecond);
  Register<TPXRemoteLabel>("RemoteLabel", TFeed::Text);
  Register<TPXAnalogDisp>("AnalogDisp", TFeed::Number);
  Register<TPXButton>("Button", TFeed::Number); // output only: nothing to refresh
  benchmark::RegisterBenchmark("BM_Refresh/Led", BM_LedBurst)->Unit(benchmark::kMillisecond);
  Register<TPXFileRec>("FileRec", TFeed::Number); // not connected: takes the values, no file
  Register<TPXPicture>("Picture", TFeed::Number);
  Register<TPXSwitch>("Switch", TFeed::Number); // output only: nothing to refresh
  Register<TPXBargraph>("Bargraph", TFeed::Number);
  // A sheet of graphic instruments painted at every tick.
  for (const bool cache : {true, false})
    benchmark::RegisterBenchmark(cache ? "BM_RefreshPainted/AnalogAndBar"
                                       : "BM_RefreshPainted/AnalogAndBar/NoFaceCache",
                                 BM_RefreshPainted, cache)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
