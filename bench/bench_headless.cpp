// A headless run (pexaro-cli run) of a capture of 1 000 000 messages through the demo project:
// the capture read, the messages cut and decoded, every rule of the demo recalculated, the
// charts sampled and the refresh ticked on the capture's time, the rows made.
// items_per_second = messages.
#include "Check.h"
#include "Run.h"

#include "app/uFileHandling.h"
#include "core/uCaptureFormat.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uLists.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

/// The demo's channels at a high rate: datagrams of 10 messages every 100 microseconds (100 000
/// messages a second), 100 000 of them, so ten seconds of capture and 25 refreshes.
std::string WriteCapture(const QTemporaryDir& dir) {
  const std::string name = dir.filePath(QStringLiteral("flut.txt")).toStdString();
  std::ofstream out(name, std::ios::binary);
  out << Capture::HeaderLines(0) << Capture::PortLine(1, "UDP 127.0.0.1 /15006");
  const int channels[] = {1, 2, 3, 4, 11, 12, 1, 2, 10, 0};
  std::string line, datagram;
  long long n = 0;
  for (int d = 0; d < 100000; ++d) {
    datagram.clear();
    for (const int channel : channels) {
      const double t = n++ * 1e-5;
      if (channel == 10)
        datagram += "#10SAnlage läuft;";
      else if (channel == 0)
        datagram += "#0SZyklus " + std::to_string(d) + "\\n;";
      else
        datagram += "#" + std::to_string(channel) + "F" +
                    FormatDecimals(FloatToStr(50 + 40 * std::sin(t * channel)), 2, false) + ";";
    }
    line.clear();
    Capture::AppendLine(line, d * 100LL, 1, Capture::KindDatagram, datagram);
    out << line;
  }
  return name;
}

void BM_HeadlessRun(benchmark::State& state) {
  static TTerminal& store = InitCore(); // as pexaro-cli's main does
  (void)store;
  static TCheckWorld world;
  static const bool loaded = world.Files().OpenProjectFile(PEXARO_DEMO);
  if (!loaded) {
    state.SkipWithError("the demo project could not be read");
    return;
  }
  SetDecimalSeparator(',');
  CompileAll();
  QTemporaryDir dir;
  const std::string capture = WriteCapture(dir);
  long long messages = 0, rows = 0, ticks = 0;
  for (auto _ : state) {
    Capture::TReader reader;
    if (!reader.Open(capture)) {
      state.SkipWithError(reader.Error.c_str());
      return;
    }
    THeadlessRun run([](const std::string& row) {
      benchmark::DoNotOptimize(row.data());
      return true;
    });
    if (!run.Run(reader)) {
      state.SkipWithError(run.Error.c_str());
      return;
    }
    messages += run.Messages;
    rows += run.Rows;
    ticks += run.Ticks;
  }
  state.SetItemsProcessed(messages);
  state.counters["messages"] =
      static_cast<double>(messages) / static_cast<double>(state.iterations());
  state.counters["ticks"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
  state.counters["rows"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
