// The drawing control of a graphic instrument.
#include "instruments/uGraphControl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

TGraphControl::TGraphControl(QWidget* parent) : QWidget(parent) {
  // Every pixel is painted from the canvas: nothing to erase underneath.
  setAttribute(Qt::WA_OpaquePaintEvent);
  show(); // the instrument may already be visible: its later children are not shown with it
}

void TGraphControl::InvalidateFace() {
  FFace.Invalidate();
  update();
}

int TGraphControl::RoundEven(double value) {
  return static_cast<int>(std::nearbyint(value)); // the default rounding mode: halves to even
}

TGraphControl::TSpan TGraphControl::LineSpan(int from, int to) {
  return to >= from ? TSpan{from, to - from} : TSpan{to + 1, from - to};
}

void TGraphControl::FillSpans(QPainter& p, bool vertical, TSpan along, TSpan across,
                              const QColor& c) {
  if (along.Count <= 0 || across.Count <= 0) return;
  const QPoint at = ScalePoint(vertical, along.First, across.First);
  const QSize size = vertical ? QSize(across.Count, along.Count) : QSize(along.Count, across.Count);
  p.fillRect(QRect(at, size), c);
}

void TGraphControl::LineAcross(QPainter& p, bool vertical, int along, int from, int to, int width,
                               const QColor& c) {
  width = std::max(width, 1);
  FillSpans(p, vertical, {along - width / 2, width}, LineSpan(from, to), c);
}

namespace {
/// The device pixel of image at the logical point at.
QPoint DevicePoint(const QImage& image, QPointF at) {
  const qreal ratio = image.devicePixelRatio();
  return QPoint(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio));
}

/// The pixel of image at the logical point at; black outside it.
QColor PixelOf(const QImage& image, QPointF at) {
  const QPoint d = DevicePoint(image, at);
  if (!image.valid(d)) return QColor(0, 0, 0);
  return image.pixelColor(d);
}
} // namespace

QColor TGraphControl::CanvasPixel(int x, int y) {
  const QPointF at = QPointF(x, y) - FFace.Origin();
  if (FCanvas.valid(DevicePoint(FCanvas, at)) || !rect().contains(x, y))
    return PixelOf(FCanvas, at);
  // A large control keeps only the part it shows: the face beneath a point outside that part
  // is painted for that one point.
  QImage point(1, 1, QImage::Format_ARGB32_Premultiplied);
  point.fill(Qt::transparent);
  QPainter p(&point);
  p.translate(-x, -y);
  PaintFace(p);
  p.end();
  return point.pixelColor(0, 0);
}

QColor TGraphControl::PixelBeneath(const QPainter& p, int x, int y) {
  const QPaintDevice* device = p.device();
  if (!device || device->devType() != QInternal::Image) return QColor(0, 0, 0);
  // The painter may draw a part of the control only: its transform says where (x, y) lies.
  return PixelOf(*static_cast<const QImage*>(device), p.worldTransform().map(QPointF(x, y)));
}

void TGraphControl::paintEvent(QPaintEvent* event) {
  if (!CacheFace) FFace.Invalidate();
  // A large control keeps only the part it shows (see TCachedFace), and so does the canvas.
  const QImage& face = FFace.Get(this, event->rect(), [this](QPainter& p) { PaintFace(p); });
  if (face.isNull()) return;
  // The canvas keeps its storage while the size stays: a paint allocates nothing.
  if (FCanvas.size() != face.size() || FCanvas.format() != face.format())
    FCanvas = QImage(face.size(), face.format());
  FCanvas.setDevicePixelRatio(face.devicePixelRatio());
  std::memcpy(FCanvas.bits(), face.constBits(), static_cast<size_t>(face.sizeInBytes()));
  {
    QPainter live(&FCanvas);
    live.translate(-FFace.Origin());
    PaintLive(live);
  }
  QPainter p(this);
  p.drawImage(FFace.Origin(), FCanvas);
}

void TGraphControl::mousePressEvent(QMouseEvent* event) {
  if (!TakesDrags()) return;
  Dragging = event->button() == Qt::LeftButton;
  if (Dragging) DragMoved(event->pos());
}

void TGraphControl::mouseMoveEvent(QMouseEvent* event) {
  if (TakesDrags() && Dragging) DragMoved(event->pos());
}

void TGraphControl::mouseReleaseEvent(QMouseEvent* event) {
  if (!TakesDrags() || !Dragging) return;
  Dragging = false;
  DragReleased(event->pos());
}
