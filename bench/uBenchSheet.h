// The program's window with its run sheet and first sheet, for the benchmarks of instruments.
#pragma once

class QWidget;

/// Creates the window, its run sheet form with the first sheet and the measuring canvas on the
/// first call (offscreen unless QT_QPA_PLATFORM says otherwise); they live until the program
/// ends. Needs the QApplication of the benchmark's main.
QWidget* BenchRunSheet();
