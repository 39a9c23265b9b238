// The file recorder under load: values decoded from a loopback UDP flood and written to its
// file (values per second, and how many of those sent are not in the file), and the write of
// one refresh tick's worth of values on its own.
#include "uBenchSheet.h"
#include "uSimFlood.h"

#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "instruments/uPXFileRec.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

/// A recorder of channel 5 into dir, numbered; csv: with time stamps in the csv form.
TPXFileRec* NewRecorder(const QTemporaryDir& dir, bool csv) {
  BenchRunSheet();
  auto* r = new TPXFileRec(CurrentSheet); // owned by the sheet
  r->SetSource("#5");
  r->SetFileName(dir.path().toStdString() + "/record.dat");
  r->SetTimestamp(csv);
  r->SetCsvFile(csv);
  CompileAll();
  return r;
}

/// The value lines in the recorder's file: those that start with their number.
long long ValueLines(const TPXFileRec& r) {
  QFile f(QString::fromStdString(r.RecordPath()));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QByteArray all = f.readAll();
  long long lines = 0;
  bool lineStart = true;
  for (const char c : all) {
    if (lineStart && c >= '0' && c <= '9') ++lines;
    lineStart = c == '\n';
  }
  return lines;
}

/// A flood of 2 000 000 values, range(0) per datagram, decoded and written as the program
/// does: a refresh tick every 400 ms writes what arrived since the last one.
void BM_RecorderUdpFlood(benchmark::State& state) {
  const long long count = 2000000;
  for (auto _ : state) {
    TTerminal& terminal = InitCore();
    QTemporaryDir dir;
    TPXFileRec* r = NewRecorder(dir, state.range(1) != 0);
    r->StreamStart();
    Clock::time_point lastTick = Clock::now();
    const TFloodResult flood = Flood(
        {"--count", std::to_string(count), "--batch", std::to_string(state.range(0))},
        [&] {
          std::lock_guard<std::mutex> lock(terminal.DecoderLock);
          return static_cast<long long>(r->Value);
        },
        [&] {
          if (Clock::now() - lastTick < std::chrono::milliseconds(400)) return;
          terminal.RefreshTick();
          lastTick = Clock::now();
        });
    // What arrived after the last tick is written when the link closes.
    const Clock::time_point stop = Clock::now();
    r->StreamStop();
    const double rest = std::chrono::duration<double>(Clock::now() - stop).count();
    const long long lines = ValueLines(*r);
    state.SetIterationTime(flood.Seconds + rest);
    state.SetItemsProcessed(lines);
    state.counters["lost"] = static_cast<double>(count - lines);
    DestroyElement(r);
  }
}
BENCHMARK(BM_RecorderUdpFlood)
    ->ArgNames({"batch", "csv"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({100, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// One refresh tick writing range(0) values that arrived since the last one.
void BM_RecorderWrite(benchmark::State& state) {
  InitCore();
  QTemporaryDir dir;
  TPXFileRec* r = NewRecorder(dir, state.range(1) != 0);
  r->StreamStart();
  const int perTick = static_cast<int>(state.range(0));
  double value = 12.3;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < perTick; ++i)
      r->SetValue(value += 0.125);
    state.ResumeTiming();
    r->UpdateDisplay();
  }
  state.SetItemsProcessed(state.iterations() * perTick);
  r->StreamStop();
  DestroyElement(r);
}
BENCHMARK(BM_RecorderWrite)
    ->ArgNames({"values", "csv"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunWidgetBenchmarks(argc, argv);
}
