// What a user does with a running time chart from its context menu: pause it, go back to the
// live window, export its curves as a table for spreadsheets, save it as a picture, and show
// the legend of a multi time chart.
#pragma once

#include "core/uFileIO.h"

#include <QPoint>

#include <functional>
#include <string>

class QMenu;
class TPXChart;

/// The menu of chart, opened at globalPos; nothing in edit mode. Its items are named for
/// tests and screenshots: "ChartPause", "ChartLive", "ChartCsv", "ChartImage", "ChartLegend".
QMenu* OpenChartMenu(TPXChart* chart, const QPoint& globalPos);

/// Writes the shown curves of chart (the visible time range, or the whole history kept) as a
/// table to fileName. The points are taken now; the table is written off the GUI thread, which
/// done receives the outcome on (unless the chart is gone by then).
void ExportChartCsv(TPXChart* chart, const std::string& fileName, bool whole,
                    std::function<void(TFileResult)> done);

/// The chart as drawn, at its size, as a PNG picture or (a name ending in ".pdf") a PDF page.
TFileResult SaveChartImage(TPXChart* chart, const std::string& fileName);
