// The terminal page under a raw stream: one flush of a full 1000-byte buffer into a terminal
// box already at its row limit, plus the repaint. At 100 kB/s the 10 ms connection loop hands
// over one full buffer per pass, so this is the GUI thread's cost per pass.
#include "monitor/uTermBox.h"
#include "monitor/uTermSheet.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <string>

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

} // namespace

// The main window's terminal page at its start size, and at a full-HD window.
BENCHMARK(BM_FlushFullBufferAtLimits)
    ->ArgNames({"width", "height"})
    ->Args({954, 389})
    ->Args({1920, 960})
    ->Unit(benchmark::kMicrosecond);
