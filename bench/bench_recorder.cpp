// The file recorder under load: values decoded from a loopback UDP flood and written to its
// file (values per second, and how many of those sent are not in the file, split into those
// the port never received and those decoded but not written), and the write of one refresh
// tick's worth of values on its own.
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "instruments/uPXFileRec.h"
#include "instruments/uPXInstrument.h"
#include "ports/uUDPPort.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uTerminal.h"

#include "bench_sim.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <string>

namespace {

using bench::Clock;

/// A recorder of channel 5 into dir, numbered; csv: with time stamps in the csv form. It lies on
/// the first sheet of a run sheet form, as in the program.
TPXFileRec* NewRecorder(const QTemporaryDir& dir, bool csv) {
  if (!CurrentSheet) {
    CreateFirstSheet(new QWidget); // lives until the program ends, like the run sheet form
    CreateMeasureCanvas();
  }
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
    // Counts what was decoded, so that a datagram the socket dropped is told apart from a value
    // the recorder lost.
    bench::TCountingElement counter(terminal);
    TUDPPort* port = bench::ReceivingPort();
    r->StreamStart();
    const auto decoded = [&] {
      std::lock_guard<std::mutex> lock(terminal.DecoderLock);
      return static_cast<long long>(r->Value);
    };
    const Clock::time_point start = Clock::now();
    Clock::time_point lastTick = start, last;
    {
      bench::TSimFlood sim(port->BoundPort(), {"--count", std::to_string(count), "--batch",
                                               std::to_string(state.range(0))});
      last = bench::UntilQuiet(
          [&] {
            if (Clock::now() - lastTick >= std::chrono::milliseconds(400)) {
              terminal.RefreshTick();
              lastTick = Clock::now();
            }
            return sim.Running();
          },
          decoded);
    }
    PortList.Remove(port);
    // What arrived after the last tick is written when the link closes.
    const Clock::time_point stop = Clock::now();
    r->StreamStop();
    r->Flush();
    const double rest = std::chrono::duration<double>(Clock::now() - stop).count();
    const long long lines = ValueLines(*r);
    state.SetIterationTime(std::chrono::duration<double>(last - start).count() + rest);
    state.SetItemsProcessed(lines);
    state.counters["lost"] = static_cast<double>(count - lines);
    state.counters["not_received"] = static_cast<double>(count - counter.Stored);
    state.counters["not_written"] = static_cast<double>(counter.Stored - lines);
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

/// One refresh tick handing range(0) values that arrived since the last one to the writer
/// thread: the time the window spends on them (the writer writes them meanwhile).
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
  r->Flush();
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
