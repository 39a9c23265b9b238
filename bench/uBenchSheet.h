// The program's window with its run sheet and first sheet, and the main of the benchmarks of
// instruments.
#pragma once

class QWidget;

/// Creates the window, its run sheet form with the first sheet and the measuring canvas on the
/// first call (offscreen unless QT_QPA_PLATFORM says otherwise); they live until the program
/// ends. Needs the QApplication of the benchmark's main.
QWidget* BenchRunSheet();

/// The main of a benchmark program with widgets: creates the QApplication (offscreen unless
/// QT_QPA_PLATFORM says otherwise) and runs the registered benchmarks.
int RunWidgetBenchmarks(int argc, char** argv);
