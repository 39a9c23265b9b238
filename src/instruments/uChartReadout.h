// The read-out of a time chart: while the mouse is over the plot, a line follows it and a box
// shows the time and each shown curve's value at the sample nearest to it, in the curve's
// colour; dragging with Shift held measures the time and value differences between two points.
// It lies over the chart as a widget of its own, so a mouse move repaints only the line and
// the box, never the plot.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

class TPXChart;

class TChartReadout : public QWidget {
public:
  explicit TChartReadout(TPXChart* chart);

  /// One line of the box and its colour.
  struct TLine {
    QString Text;
    QColor Color;
  };
  /// What the box shows now (empty while nothing is shown).
  const std::vector<TLine>& Lines() const { return FLines; }
  /// The cursor's x in the chart (-1: none) and, while measuring, the x where the drag began.
  int CursorX() const { return FCursorX; }
  int AnchorX() const { return FAnchorX; }
  /// The box in the chart's coordinates.
  QRect Box() const { return FBox; }

  /// The line and the box for the mouse at x of the chart (-1 hides them).
  void ShowAt(int x);
  /// Measures from the chart's x from to x to.
  void Measure(int from, int to);
  /// Hides the line, the box and a measurement.
  void Clear();
  /// Called by the chart's destructor: the read-out, a child of the plot, outlives the chart's
  /// own parts for a moment and must no longer look at them (a hiding plot would clear it).
  void Detach();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  /// The values at the cursor (and the anchor) for the lines of the box, its place, and a
  /// repaint of what changed.
  void Recompute();
  /// The plotting area in the chart's coordinates (empty while the chart is destroyed).
  QRect PlotArea() const;
  /// The part of the overlay the line(s) and the box cover.
  QRect Covered() const;
  /// Decimals that show what one pixel of an axis is worth: no more, no fewer.
  static int DecimalsFor(double perPixel);

  TPXChart* FChart; ///< nullptr once detached
  int FCursorX = -1, FAnchorX = -1;
  bool FDragging = false; ///< Shift held when the left button went down
  bool FFrozen = false;   ///< a finished measurement stays until the next press or leave
  std::vector<TLine> FLines;
  QRect FBox;
};
