// The ticks of a time chart's axes.
#include "instruments/uChartTicker.h"

#include <cmath>

bool TChartTicker::SameSpan(const QCPRange& range) const {
  const double span = FWindow.size();
  return span > 0 && std::abs(range.size() - span) <= span * 1e-9;
}

double TChartTicker::getTickStep(const QCPRange& range) {
  if (!SameSpan(range)) return QCPAxisTicker::getTickStep(range);
  return FWindow.size() / std::max(tickCount(), 1);
}

QVector<double> TChartTicker::createTickVector(double tickStep, const QCPRange& range) {
  if (!SameSpan(range)) return QCPAxisTicker::createTickVector(tickStep, range);
  // Counted from the window's start, so that the window's ends (and those of every window
  // scrolled on by whole spans) are ticks; one tick beyond each end of the view gives the
  // sub ticks at the edges.
  const double origin = FWindow.lower;
  const double first = std::floor((range.lower - origin) / tickStep + 1e-9) - 1;
  const double last = std::ceil((range.upper - origin) / tickStep - 1e-9) + 1;
  QVector<double> ticks;
  if (!std::isfinite(first) || !std::isfinite(last) || last - first > 1000) return ticks;
  ticks.reserve(static_cast<int>(last - first) + 1);
  for (double k = first; k <= last; ++k) {
    double tick = origin + k * tickStep;
    // The sum of steps misses round values by a rounding error: 0 would read 5.55e-17, and
    // the view's ends would fall just outside it and lose their labels.
    if (std::abs(tick) < tickStep * 1e-9) tick = 0;
    if (std::abs(tick - range.lower) < tickStep * 1e-9) tick = range.lower;
    if (std::abs(tick - range.upper) < tickStep * 1e-9) tick = range.upper;
    ticks.push_back(tick);
  }
  return ticks;
}
