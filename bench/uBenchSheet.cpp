// The program's window with its run sheet and first sheet, and the main of the benchmarks of
// instruments.
#include "uBenchSheet.h"

#include "document/uSheet.h"
#include "instruments/uPXInstrument.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

QWidget* BenchRunSheet() {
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

int RunWidgetBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
