// The read-out of a time chart.
#include "instruments/uChartReadout.h"

#include "instruments/uPXChart.h"
#include "protocol/uLists.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Space in pixels between the box's border and its text.
constexpr int Padding = 4;
const QColor LineColor(0x40, 0x40, 0x40);

QString Number(double value, int decimals) {
  return QString::fromStdString(FormatDecimals(FloatToStr(value), decimals, true));
}
} // namespace

// The overlay is a child of the plot and ignores the mouse, so the plot still gets every event.
// The event filter sees them first, and mouse tracking delivers moves made with no button held.
TChartReadout::TChartReadout(TPXChart* chart) : QWidget(chart->Chart), FChart(chart) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFont(QFont(QStringLiteral("Arial"), 9));
  setGeometry(chart->Chart->rect());
  chart->Chart->setMouseTracking(true);
  chart->Chart->installEventFilter(this);
  // New samples or a scrolled window change the values under a cursor that stands still.
  QObject::connect(chart->Chart, &QCustomPlot::afterReplot, this, [this] {
    // Only while a cursor is shown.
    if (FCursorX >= 0) Recompute();
  });
}

void TChartReadout::Detach() {
  // Repeated calls do nothing. Removing the filter and every plot connection stops further
  // recomputes.
  if (!FChart) return;
  FChart->Chart->removeEventFilter(this);
  QObject::disconnect(FChart->Chart, nullptr, this, nullptr);
  FChart = nullptr;
  FLines.clear();
  hide();
}

QRect TChartReadout::PlotArea() const {
  // The chart's own destructor removes the plotting area before its widget hides.
  const QCustomPlot* plot = FChart->Chart;
  return plot->axisRectCount() > 0 ? plot->axisRect()->rect() : QRect();
}

// For 0.05 per pixel, -log10 is 1.3, rounded up to 2 decimals; for 20 per pixel it is -1.3,
// rounded up to -1 and clamped to 0. Zero, negative, NaN or infinite steps give 0, and at most 6
// decimals are shown.
int TChartReadout::DecimalsFor(double perPixel) {
  if (!(perPixel > 0) || !std::isfinite(perPixel)) return 0;
  return std::clamp(static_cast<int>(std::ceil(-std::log10(perPixel))), 0, 6);
}

bool TChartReadout::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FChart->Chart) return false;
  switch (event->type()) {
  case QEvent::Resize:
    setGeometry(FChart->Chart->rect());
    return false;
  case QEvent::Leave:
  case QEvent::Hide:
    Clear();
    return false;
  case QEvent::MouseButtonPress: {
    auto* e = static_cast<QMouseEvent*>(event);
    const int x = qRound(e->position().x());
    FFrozen = false;
    // Any other press shows the plain read-out, passes on to the plot and ends a frozen
    // measurement.
    if (e->button() != Qt::LeftButton || !(e->modifiers() & Qt::ShiftModifier)) {
      FAnchorX = -1;
      ShowAt(x);
      return false;
    }
    // Shift and the left button measure instead of dragging the view.
    FDragging = true;
    Measure(x, x);
    // The event is swallowed, so the plot does not pan.
    return true;
  }
  case QEvent::MouseMove: {
    auto* e = static_cast<QMouseEvent*>(event);
    const int x = qRound(e->position().x());
    if (FDragging) {
      Measure(FAnchorX, x);
      return true;
    }
    // A finished measurement stays put while the mouse moves.
    if (FFrozen) return false;
    const QRect plot = PlotArea();
    // The line leaves once the mouse leaves the plotting area.
    ShowAt(plot.contains(e->position().toPoint()) ? x : -1);
    return false;
  }
  case QEvent::MouseButtonRelease:
    if (!FDragging) return false;
    FDragging = false;
    FFrozen = true;
    // The release is swallowed, and the measurement is kept until the next press or leave.
    return true;
  default:
    return false;
  }
}

void TChartReadout::ShowAt(int x) {
  FAnchorX = -1;
  FCursorX = x;
  Recompute();
}

void TChartReadout::Measure(int from, int to) {
  FAnchorX = from;
  FCursorX = to;
  Recompute();
}

void TChartReadout::Clear() {
  FDragging = FFrozen = false;
  FAnchorX = -1;
  FCursorX = -1;
  Recompute();
}

void TChartReadout::Recompute() {
  if (!FChart) return;
  // The area covered before the change is saved, so the repaint at the end clears the old line and
  // box along with the new ones.
  const QRect before = Covered();
  FLines.clear();
  FBox = QRect();
  QCustomPlot* plot = FChart->Chart;
  const QRect area = PlotArea();
  if (FCursorX >= 0 && area.width() > 0 && area.height() > 0) {
    // The cursor and anchor are clamped into the plotting area, so a press on an axis still reads
    // the nearest edge.
    FCursorX = std::clamp(FCursorX, area.left(), area.right());
    if (FAnchorX >= 0) FAnchorX = std::clamp(FAnchorX, area.left(), area.right());
    const bool measuring = FAnchorX >= 0;
    const double t = plot->xAxis->pixelToCoord(FCursorX);
    const double t0 = measuring ? plot->xAxis->pixelToCoord(FAnchorX) : 0;
    // For example, 60 s over 600 pixels is 0.1 s a pixel, which gives 1 decimal.
    const int timeDecimals = DecimalsFor(plot->xAxis->range().size() / area.width());
    const int valueDecimals = DecimalsFor(plot->yAxis->range().size() / area.height());
    const QString seconds = QStringLiteral(" s");
    FLines.push_back({measuring ? QStringLiteral("Δt = ") + Number(t - t0, timeDecimals) + seconds
                                : QStringLiteral("t = ") + Number(t, timeDecimals) + seconds,
                      Qt::black});
    const QString unit = FChart->UnitText.empty()
                             ? QString()
                             : QLatin1Char(' ') + QString::fromStdString(FChart->UnitText);
    for (size_t i = 0; i < FChart->Curves.size(); ++i) {
      if (!FChart->CurveShown[i]) continue;
      QCPGraphData at, from;
      // A curve with an empty history gets no line.
      if (!FChart->History[i]->Nearest(t, at)) continue;
      QString text;
      // A difference is shown only when the anchor also finds a point; otherwise the plain value
      // is shown.
      if (measuring && FChart->History[i]->Nearest(t0, from))
        text = QStringLiteral("Δ = ") + Number(at.value - from.value, valueDecimals);
      else
        text = Number(at.value, valueDecimals);
      FLines.push_back({text + unit, FChart->Curves[i]->pen().color()});
    }
    const QFontMetrics metrics(font());
    int width = 0;
    for (const TLine& line : FLines)
      width = std::max(width, metrics.horizontalAdvance(line.Text));
    const QSize size(width + 2 * Padding, int(FLines.size()) * metrics.height() + 2 * Padding);
    // Right of the line, or left of it where the plot ends.
    int left = FCursorX + 6;
    // The box flips to the left of the line when it would pass the area's right edge, then is held
    // to its left edge. With the cursor at 790, the box 100 wide and the right edge at 799, left
    // becomes 684.
    if (left + size.width() > area.right()) left = FCursorX - 6 - size.width();
    FBox = QRect(QPoint(std::max(left, area.left()), area.top() + 4), size);
  } else {
    FCursorX = FAnchorX = -1; // nothing to point at
  }
  // Hidden while it shows nothing, so that a chart's repaints never pass through it.
  setVisible(FCursorX >= 0);
  // The repaint covers both the old area and the new one.
  update(before | Covered());
}

QRect TChartReadout::Covered() const {
  if (FCursorX < 0) return QRect();
  const QRect area = PlotArea();
  // The line's 3-pixel strip and the box grown by one pixel cover everything paintEvent draws.
  QRect r = QRect(FCursorX - 1, area.top(), 3, area.height()) | FBox.adjusted(-1, -1, 1, 1);
  if (FAnchorX >= 0) r |= QRect(FAnchorX - 1, area.top(), 3, area.height());
  return r;
}

void TChartReadout::paintEvent(QPaintEvent*) {
  if (FCursorX < 0) return;
  QPainter painter(this);
  const QRect area = PlotArea();
  painter.setPen(QPen(LineColor, 1, Qt::SolidLine));
  painter.drawLine(FCursorX, area.top(), FCursorX, area.bottom());
  if (FAnchorX >= 0) {
    painter.setPen(QPen(LineColor, 1, Qt::DashLine));
    painter.drawLine(FAnchorX, area.top(), FAnchorX, area.bottom());
  }
  painter.setPen(QPen(QColor(0x80, 0x80, 0x80)));
  painter.setBrush(QColor(255, 255, 255, 235));
  // The border is drawn one pixel in from the right and bottom so that it stays inside FBox.
  painter.drawRect(FBox.adjusted(0, 0, -1, -1));
  const QFontMetrics metrics(font());
  int y = FBox.top() + Padding;
  for (const TLine& line : FLines) {
    painter.setPen(line.Color);
    painter.drawText(QRect(FBox.left() + Padding, y, FBox.width() - 2 * Padding, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, line.Text);
    y += metrics.height();
  }
}
