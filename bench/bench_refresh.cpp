// The refresh tick on a real sheet (offscreen): how long it holds DecoderLock (lock_ms) and how
// long the whole tick takes (refresh_ms) with 200 dirty instruments of one class.
#include "document/uSheet.h"
#include "instruments/uPXButton.h"
#include "instruments/uPXFileRec.h"
#include "instruments/uPXInstrument.h"
#include "instruments/uPXNumericDisp.h"
#include "instruments/uPXRemoteLabel.h"
#include "instruments/uPXSwitch.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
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

/// 200 instruments of class T on the sheet, each marked dirty before every tick as a receive
/// thread would (not timed); the tick is timed as a whole and for its locked part.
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
  CompileAll(); // builds the refresh list
  double value = 0;
  std::chrono::nanoseconds locked{0}, whole{0};
  for (auto _ : state) {
    state.PauseTiming();
    {
      std::lock_guard<std::mutex> lock(terminal.DecoderLock);
      value += 1.25;
      const std::string text = "Wert " + std::to_string(value);
      for (T* e : instruments)
        feed == TFeed::Number ? e->SetValue(value) : e->SetText(text);
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    terminal.RefreshTick();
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
  Register<TPXRemoteLabel>("RemoteLabel", TFeed::Text);
  Register<TPXButton>("Button", TFeed::Number);   // output only: nothing to refresh
  Register<TPXFileRec>("FileRec", TFeed::Number); // not connected: takes the values, no file
  Register<TPXSwitch>("Switch", TFeed::Number);   // output only: nothing to refresh
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
