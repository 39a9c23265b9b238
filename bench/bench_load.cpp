// Loading projects of many sheets through the file handling, as pexaro-cli check does: sheets
// loaded per second at growing counts, with the fitted complexity (it must stay linear).
// Projects of one instrument with an extreme number (1e308, -1e308, 2e9, -2e9, NaN) under one
// key, for every real and integer key of every class: the slowest and the most memory-hungry
// open, refresh, paint and save.
#include "app/uFileHandling.h"
#include "core/uFileLoader.h"
#include "document/uPXControls.h"
#include "document/uSheet.h"
#include "protocol/uCore.h"
#include "protocol/uLists.h"
#include "protocol/uTerminal.h"

#include "pexaro-cli/Check.h"

#include "bench_memory.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

/// A project of n sheets, each with one numeric display; written once per count.
std::string ProjectOfSheets(const QTemporaryDir& dir, int n) {
  const std::string file = dir.filePath(QString("sheets-%1.pexa").arg(n)).toStdString();
  std::ofstream out(file, std::ios::binary);
  for (int i = 1; i <= n; ++i)
    out << "PXSHEET\nname \"S" << i << "\"\nPXNUMERICDISP\ndenom \"d" << i << "\"\nsource \"#1\"\n";
  return file;
}

void BM_LoadSheets(benchmark::State& state) {
  InitDecimalSeparator();
  static QTemporaryDir dir;
  static TCheckWorld world;
  const int n = static_cast<int>(state.range(0));
  const std::string file = ProjectOfSheets(dir, n);
  for (auto _ : state) {
    if (!world.Files().OpenProjectFile(file) || SheetList.Count() != n)
      state.SkipWithError("project not loaded");
    state.PauseTiming();
    world.Files().NewProject();
    QCoreApplication::removePostedEvents(nullptr);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}
BENCHMARK(BM_LoadSheets)
    ->Arg(400)
    ->Arg(800)
    ->Arg(1600)
    ->Arg(3200)
    ->Arg(6400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

/// The peak resident memory of the process since the last reset, in bytes; the reset.
long PeakBytes() {
  long kb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
    std::fclose(f);
  }
  return kb * 1024;
}
void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

void BM_ExtremeNumbers(benchmark::State& state) {
  InitDecimalSeparator();
  static QTemporaryDir dir;
  static TCheckWorld world;
  if (!Terminal) InitCore(); // the refresh needs the channel store
  const char* const extremes[] = {"1e308", "-1e308", "2000000000", "-2000000000", "NaN"};
  const std::string file = dir.filePath("extreme.pexa").toStdString();
  const std::string saved = dir.filePath("saved.pexa").toStdString();
  for (auto _ : state) {
    double slowestMs = 0, mostMb = 0;
    std::string slowest, hungriest;
    int cases = 0;
    for (const auto& set : FileLoad.SetList) {
      if (set->Tag == "PXGENERAL" || set->Tag == "PXSHEET") continue;
      for (const TPropEntry* entry : set->Entries) {
        const bool pair = entry->Kind == TEntryKind::IntXY;
        if (!pair && entry->Kind != TEntryKind::Integer && entry->Kind != TEntryKind::Real)
          continue;
        for (const char* x : extremes) {
          std::ofstream(file, std::ios::binary)
              << "PXSHEET\nname \"S\"\n"
              << set->Tag << "\n"
              << entry->Key << " " << (pair ? std::string("x=") + x + " y=" + x : x) << "\n";
          const long before = ResidentBytes();
          ResetPeak();
          const auto start = std::chrono::steady_clock::now();
          if (!world.Files().OpenProjectFile(file)) state.SkipWithError("not opened");
          ForAllElements([](TPXElement* e) {
            const auto lock = LockDecoder();
            e->SetValue(42.5);
          });
          Terminal->RefreshTick();
          ForAllElements([](TPXElement* e) { e->grab(); });
          if (!world.Files().SaveProjectAsFile(saved)) state.SkipWithError("not saved");
          const double ms =
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
          const double mb = double(PeakBytes() - before) / (1 << 20);
          const std::string name = set->Tag + " " + entry->Key + " " + x;
          if (ms > slowestMs) slowestMs = ms, slowest = name;
          if (mb > mostMb) mostMb = mb, hungriest = name;
          world.Files().NewProject();
          QCoreApplication::removePostedEvents(nullptr);
          ++cases;
        }
      }
    }
    state.counters["cases"] = cases;
    state.counters["slowest_ms"] = slowestMs;
    state.counters["most_mb"] = mostMb;
    state.SetLabel("slowest: " + slowest + ", most memory: " + hungriest);
  }
}
BENCHMARK(BM_ExtremeNumbers)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
