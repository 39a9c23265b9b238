// The chart control of the time charts: the chart package's plot, drawing into a buffer that
// holds only the part of a large chart that is shown, so a chart of the largest size an element
// may have costs the memory of what the screen shows of it.
#pragma once

#include <qcustomplot.h>

/// A paint buffer for the part of the plot that is shown. Up to TCachedFace::WholePixels
/// device pixels it holds the whole plot, as the package's own buffer does.
class TShownPartBuffer : public QCPAbstractPaintBuffer {
public:
  TShownPartBuffer(QWidget* plot, const QSize& size, double ratio);

  QCPPainter* startPainting() override;
  void draw(QCPPainter* painter) const override;
  /// Every replot starts here: the buffer takes on the part shown now.
  void clear(const QColor& color) override;
  /// The part of the plot the buffer holds (logical coordinates).
  QRect Part() const { return FPart; }

protected:
  void reallocateBuffer() override;

private:
  QWidget* FPlot;
  QRect FPart;
  QImage FBuffer;
};

class TChartPlot : public QCustomPlot {
public:
  /// The plot's layers share one buffer (the package's selection overlay gets none of its own:
  /// the charts select nothing), and that buffer holds the part shown.
  explicit TChartPlot(QWidget* parent);

  /// The part of the plot its buffer holds.
  QRect BufferedPart() const;

protected:
  /// A part of the plot that came into view (shown, scrolled to) is drawn into the buffer
  /// before it is shown.
  void paintEvent(QPaintEvent* event) override;
};
