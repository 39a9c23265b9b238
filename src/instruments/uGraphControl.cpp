// The drawing control of a graphic instrument.
#include "instruments/uGraphControl.h"

#include <QPainter>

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

QColor TGraphControl::CanvasPixel(int x, int y) const {
  const qreal ratio = FCanvas.devicePixelRatio();
  const QPoint d(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
  if (!FCanvas.valid(d)) return QColor(0, 0, 0);
  return FCanvas.pixelColor(d);
}

void TGraphControl::paintEvent(QPaintEvent*) {
  if (!CacheFace) FFace.Invalidate();
  const QImage& face = FFace.Get(this, [this](QPainter& p) { PaintFace(p); });
  if (face.isNull()) return;
  // The canvas keeps its storage while the size stays: a paint allocates nothing.
  if (FCanvas.size() != face.size() || FCanvas.format() != face.format())
    FCanvas = QImage(face.size(), face.format());
  FCanvas.setDevicePixelRatio(face.devicePixelRatio());
  std::memcpy(FCanvas.bits(), face.constBits(), static_cast<size_t>(face.sizeInBytes()));
  {
    QPainter live(&FCanvas);
    PaintLive(live);
  }
  QPainter p(this);
  p.drawImage(0, 0, FCanvas);
}
