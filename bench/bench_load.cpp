// Loading projects of many sheets through the file handling, as pexaro-cli check does: sheets
// loaded per second at growing counts, with the fitted complexity (it must stay linear).
#include "app/uFileHandling.h"
#include "document/uSheet.h"
#include "protocol/uLists.h"

#include "pexaro-cli/Check.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

} // namespace
