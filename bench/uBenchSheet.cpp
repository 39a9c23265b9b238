// The program's window with its run sheet and first sheet, for the benchmarks of instruments.
#include "uBenchSheet.h"

#include "document/uSheet.h"
#include "instruments/uPXInstrument.h"

#include <QWidget>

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
