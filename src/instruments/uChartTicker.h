// The ticks of a time chart's axes: the tick count is the number of intervals of the window the
// program shows, so both of its ends carry a label.
#pragma once

#include <qcustomplot.h>

class TChartTicker : public QCPAxisTicker {
public:
  /// Ticks for the axis range window, the window the program shows on that axis: a view of
  /// the same span (the window itself, scrolled on, or dragged by the user) is divided into
  /// tickCount() intervals from the window's start on, a view the user zoomed gets round steps.
  void SetWindow(const QCPRange& window) { FWindow = window; }
  QCPRange Window() const { return FWindow; }

protected:
  double getTickStep(const QCPRange& range) override;
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

private:
  /// The view has the window's span, so the window's intervals divide it.
  bool SameSpan(const QCPRange& range) const;

  QCPRange FWindow{0, 10};
};
