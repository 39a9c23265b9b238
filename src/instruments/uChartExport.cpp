// A chart's curves as a table for spreadsheets.
#include "instruments/uChartExport.h"

#include "protocol/uLists.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

void AppendRange(std::vector<QCPGraphData>& into, const TChartData& data, double from, double to) {
  if (!(from <= to)) return;
  into.insert(into.end(), data.findBegin(from, false), data.findEnd(to, false));
}

/// A cell as a spreadsheet reads it back: quoted where the separator or a quote would split it.
std::string Cell(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

} // namespace

std::vector<QCPGraphData> KeptPoints(const TChartHistory& history, double from, double to) {
  std::vector<QCPGraphData> points;
  const double rawFrom = history.RawFrom();
  if (from < rawFrom) AppendRange(points, *history.Envelope, from, std::min(to, rawFrom));
  // An envelope step at rawFrom itself would be a point twice.
  while (!points.empty() && points.back().key >= rawFrom)
    points.pop_back();
  AppendRange(points, *history.Raw, std::max(from, rawFrom), to);
  return points;
}

std::string ChartCsv(const std::vector<TCsvColumn>& columns) {
  std::string out = "sep=;\nZeit in s";
  for (const TCsvColumn& c : columns)
    out += ';' + Cell(c.Title);
  out += '\n';
  std::vector<size_t> next(columns.size(), 0);
  std::string number;
  for (;;) {
    double t = std::numeric_limits<double>::infinity();
    for (size_t c = 0; c < columns.size(); ++c)
      if (next[c] < columns[c].Points.size()) t = std::min(t, columns[c].Points[next[c]].key);
    if (std::isinf(t)) break;
    FloatToStrOk(t, number);
    out += number;
    for (size_t c = 0; c < columns.size(); ++c) {
      out += ';';
      const std::vector<QCPGraphData>& points = columns[c].Points;
      if (next[c] >= points.size() || points[next[c]].key != t) continue;
      const double value = points[next[c]].value;
      // An envelope step whose lowest and highest point are one is kept twice.
      while (next[c] < points.size() && points[next[c]].key == t)
        ++next[c];
      if (std::isnan(value)) continue;
      FloatToStrOk(value, number);
      out += number;
    }
    out += '\n';
  }
  return out;
}
