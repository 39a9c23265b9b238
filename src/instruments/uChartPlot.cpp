// The chart control of the time charts and its buffer for the part shown.
#include "instruments/uChartPlot.h"

#include "widgets/uCachedFace.h"

#include <QPaintEvent>

TShownPartBuffer::TShownPartBuffer(QWidget* plot, const QSize& size, double ratio)
    : QCPAbstractPaintBuffer(size, ratio), FPlot(plot) {
  // Sets up the first image for the part visible now.
  TShownPartBuffer::reallocateBuffer();
}

QCPPainter* TShownPartBuffer::startPainting() {
  auto* painter = new QCPPainter(&FBuffer);
  // The layers draw in the plot's coordinates; the buffer starts at the part's corner.
  painter->translate(-FPart.topLeft());
  return painter;
}

void TShownPartBuffer::draw(QCPPainter* painter) const {
  if (painter && painter->isActive() && !FBuffer.isNull())
    painter->drawImage(FPart.topLeft(), FBuffer);
}

void TShownPartBuffer::clear(const QColor& color) {
  const QRect part = TCachedFace::PartToKeep(mSize, mDevicePixelRatio, QRect(),
                                             FPlot->visibleRegion().boundingRect());
  // The part is worked out again at every replot. The image is rebuilt only when the part moved or
  // changed size; otherwise it is reused.
  if (part != FPart) reallocateBuffer();
  FBuffer.fill(color);
}

void TShownPartBuffer::reallocateBuffer() {
  setInvalidated();
  FPart = TCachedFace::PartToKeep(mSize, mDevicePixelRatio, QRect(),
                                  FPlot->visibleRegion().boundingRect());
  if (FPart.isEmpty()) {
    FBuffer = QImage();
    return;
  }
  // The image is sized in device pixels: an 800x600 part at ratio 1.5 makes 1200x900.
  FBuffer = QImage(FPart.size() * mDevicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  FBuffer.setDevicePixelRatio(mDevicePixelRatio);
}

TChartPlot::TChartPlot(QWidget* parent) : QCustomPlot(parent) {
  if (QCPLayer* overlay = layer(QStringLiteral("overlay"))) overlay->setMode(QCPLayer::lmLogical);
  // The package's own buffers are dropped for a single part buffer at the viewport's size.
  mPaintBuffers.clear();
  mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(
      new TShownPartBuffer(this, viewport().size(), devicePixelRatioF())));
}

QRect TChartPlot::BufferedPart() const {
  if (mPaintBuffers.isEmpty()) return QRect();
  const auto* buffer = dynamic_cast<const TShownPartBuffer*>(mPaintBuffers.first().data());
  // A buffer of another type holds the whole plot.
  return buffer ? buffer->Part() : rect();
}

void TChartPlot::paintEvent(QPaintEvent* event) {
  const QRect part = BufferedPart();
  // An exposed area outside the buffered part queues a replot so the buffer moves to it. The base
  // class paints what the buffer holds now.
  if (!part.contains(event->rect() & rect()) && !(event->rect() & rect()).isEmpty())
    replot(rpQueuedRefresh);
  QCustomPlot::paintEvent(event);
}
