// A chart's curves as a table for spreadsheets: one row per sample time, one column per curve,
// ";" between the cells and the "sep=;" line first, numbers with the locale's decimal
// separator, as the file recorder writes its csv files. No widget needed.
#pragma once

#include "instruments/uChartHistory.h"

#include <string>
#include <vector>

/// The points of one curve taken out of its history, so that the table can be written while
/// the chart goes on recording.
struct TCsvColumn {
  std::string Title;
  std::vector<QCPGraphData> Points; ///< in time order
};

/// The points history keeps from time from to time to, in time order: where the raw tier no
/// longer reaches, those of its envelope (the lowest and highest point of every step, each at
/// its own time).
std::vector<QCPGraphData> KeptPoints(const TChartHistory& history, double from, double to);

/// The table: "sep=;", the header ("Zeit in s" and the titles), then a row for every time at
/// which a column has a point. A column without a point at that time (an envelope keeps other
/// times for every curve) has an empty cell there, and so has a gap (NaN). A title with ";" or
/// '"' is quoted.
std::string ChartCsv(const std::vector<TCsvColumn>& columns);
