// The terminal page under a raw stream: one flush of a full 1000-byte buffer into a terminal
// box already at its row limit, plus the repaint. At 100 kB/s the 10 ms connection loop hands
// over one full buffer per pass, so this is the GUI thread's cost per pass.
// The console page under a flood of channel 0 messages: how long a call queued to the GUI
// thread waits once the flood is over, and how much the memory grew.
#include "app/uGuiProbe.h"
#include "monitor/uConsoleSheet.h"
#include "monitor/uTermBox.h"
#include "monitor/uTermSheet.h"
#include "protocol/uTerminal.h"

#include "bench_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

/// What a device typically sends: numbered messages ending with a line break.
std::string StreamBytes(size_t size) {
  std::string bytes;
  for (int i = 0; bytes.size() < size; ++i)
    bytes += "#" + std::to_string(i % 1000) + "F" + std::to_string(i * 37 % 100000) + ".5;\r\n";
  bytes.resize(size);
  return bytes;
}

void Log(TTerm& term, const std::string& bytes) {
  for (char c : bytes)
    term.LogChar(c);
}

/// Terminal page of the given size, its box filled to the 200-row limit.
void BM_FlushFullBufferAtLimits(benchmark::State& state) {
  TTerminalSheet sheet;
  sheet.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  sheet.show();
  QApplication::processEvents();
  TTerm term(&sheet, nullptr, nullptr);
  const std::string chunk = StreamBytes(TTerm::RawBufferSize);
  while (sheet.TermBox->LineQty() < TTermBox::MaxRows) {
    Log(term, chunk);
    term.Flush();
  }
  // The view shows the newest rows, where the work is.
  sheet.TermBox->ScrollBar->setValue(sheet.TermBox->ScrollBar->maximum());
  sheet.TermBox->Area->repaint();

  for (auto _ : state) {
    state.PauseTiming();
    Log(term, chunk); // the receive threads' part
    state.ResumeTiming();
    term.Flush();
    sheet.TermBox->Area->repaint();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * TTerm::RawBufferSize);
  state.counters["cells/row"] = sheet.TermBox->CellsPerRow();
  state.counters["chars held"] = sheet.TermBox->CharCount();
}

/// 100 000 channel 0 messages a second for 10 s, decoded on a thread of their own as a port's
/// thread would (nine in ten are lines, one in ten a progress dot without a line break), while
/// the GUI thread runs its event loop with the console page shown. Then a call is queued to the
/// GUI thread: gui_wait_ms is how long it waited; gui_wait_during_ms the longest wait of a call
/// queued every 10 ms during the flood; growth_mb what the process grew by.
void BM_ConsoleFlood(benchmark::State& state) {
  constexpr int PerSecond = 100000, Seconds = 10, PerSlice = PerSecond / 100;
  for (auto _ : state) {
    TConsoleSheet sheet;
    sheet.resize(954, 389);
    sheet.show();
    auto* cons = new TCons(&sheet); // owned by the sheet
    cons->SetActive(true);
    TTerminal store;
    store.Console = cons;
    QApplication::processEvents();
    const long before = ResidentBytes();
    std::atomic<bool> done{false};
    std::atomic<long long> queuedAt{0};
    QElapsedTimer clock;
    clock.start();
    double waitMs = -1;
    double duringMs = 0;
    {
      std::FILE* quiet = std::fopen("/dev/null", "w");
      TGuiProbe probe(&sheet, 10, 3600 * 1000, quiet);
      std::thread device([&] {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        long n = 0;
        std::string msg;
        for (int slice = 0; slice < Seconds * 100; ++slice) {
          std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * slice));
          std::lock_guard<std::mutex> lock(store.DecoderLock);
          for (int k = 0; k < PerSlice; ++k, ++n) {
            msg = n % 10 == 9 ? "#0S.;" : "#0SMesswert " + std::to_string(n) + ": 12,5\r\n;";
            store.Decode(msg, nullptr);
          }
        }
        queuedAt = clock.nsecsElapsed();
        QMetaObject::invokeMethod(
            &sheet, [&] { waitMs = (clock.nsecsElapsed() - queuedAt) / 1e6; },
            Qt::QueuedConnection);
        done = true;
      });
      while (!done || waitMs < 0)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
      device.join();
      duringMs = probe.MaxWaitMs();
      std::fclose(quiet);
    }
    QApplication::processEvents();
    state.counters["gui_wait_ms"] = waitMs;
    state.counters["gui_wait_during_ms"] = duringMs;
    state.counters["growth_mb"] = double(ResidentBytes() - before) / (1 << 20);
    state.counters["messages"] = double(PerSecond) * Seconds;
  }
}

} // namespace

BENCHMARK(BM_ConsoleFlood)->Unit(benchmark::kSecond)->Iterations(1);

// The main window's terminal page at its start size, and at a full-HD window.
BENCHMARK(BM_FlushFullBufferAtLimits)
    ->ArgNames({"width", "height"})
    ->Args({954, 389})
    ->Args({1920, 960})
    ->Unit(benchmark::kMicrosecond);
